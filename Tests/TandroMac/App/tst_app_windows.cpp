// The app's own windows after a class, in one process as the app runs: Settings, the recording
// player and the Schedule meeting window each open twice with their content shown, on the one
// view engine the meeting used too, and no view reports an error on the way.
#include "AppMeeting.h"
#include "XvfbMain.h"

#include "PgRecPlayer.h"
#include "PgRecRow.h"
#include "PgScheduleWindow.h"
#include "ShCommands.h"
#include "StWindowController.h"
#include "TdxViewEngine.h"
#include "UiDriver.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

namespace {

// Every warning the views print, from the first window on.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Collects a message only if it is above debug and info level and its text contains "qml" in any
// letter case, or "module" or "type registration" exactly as written. Other messages are only
// passed on, so they cannot fail a round.
void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (text.contains(QStringLiteral("qml"), Qt::CaseInsensitive) || text.contains(QStringLiteral("module")) ||
         text.contains(QStringLiteral("type registration"))))
        g_warnings.append(text);
    if (g_previous)
        g_previous(type, context, text);
}

QQmlEngine *engineOf(QQuickWindow *window)
{
    // A QQuickView built in C++ has no QML context of its own, so qmlEngine() would give null for
    // it; the view is asked directly instead.
    if (auto *view = qobject_cast<QQuickView *>(window))
        return view->engine();
    return window ? qmlEngine(window) : nullptr;
}

} // namespace

class TestAppWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed before the app starts, and the old handler is kept both for forwarding and for
        // cleanupTestCase() to put back.
        g_previous = qInstallMessageHandler(keepWarnings);
        QVERIFY(m_app.start());
        m_app.openWindows();
        MeetingSession *teacher = m_app.teacherOpens(AppMeeting::hostJoin());
        QVERIFY(teacher);
        QVERIFY(TestEnv::waitFor([&] { return teacher->inRoom(); }, 20000));
        // The meeting has to be joined and left before any row runs, since the rows check windows
        // opened after it in the same process.
        QVERIFY(AppMeeting::leave());
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    // The window key picks the branch in both lambdas of the test. An unknown key falls through to
    // the schedule window, so a new row needs a branch in each.
    void opensTwiceWithContent_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("content");
        QTest::newRow("Settings") << "settings" << QStringList{"nav:General", "settingsSearch"};
        QTest::newRow("recording player") << "player" << QStringList{"recPlayerTitle", "recStage"};
        QTest::newRow("Schedule meeting") << "schedule" << QStringList{"topicField", "startDatePill"};
    }

    void opensTwiceWithContent()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, content);
        PgRecRow row;
        row.id = QStringLiteral("rec-after-class");
        row.topic = QStringLiteral("Test class");
        const auto open = [&] {
            if (window == u"settings")
                ShCommands::shared().settings();
            else if (window == u"player")
                PgRecPlayer::shared().open(row);
            else
                PgScheduleWindow::open(std::nullopt, std::nullopt);
        };
        const auto current = [&]() -> QQuickWindow * {
            if (window == u"settings")
                return StWindowController::shared().window();
            if (window == u"player")
                return PgRecPlayer::shared().window(row.id);
            return PgScheduleWindow::window();
        };
        for (int round = 1; round <= 2; ++round) {
            g_warnings.clear();
            open();
            QQuickWindow *shown = nullptr;
            // The lambda stores the window as it polls; a null or not yet exposed window keeps the
            // wait going, for up to 10 seconds.
            QVERIFY2(TestEnv::waitFor([&] { return (shown = current()) && shown->isExposed(); }, 10000),
                     qPrintable(QStringLiteral("round %1: no window").arg(round)));
            // Compares pointers, so a window that brought an engine of its own fails here even if
            // it looks right.
            QCOMPARE(engineOf(shown), TdxViewEngine::engine());
            UiDriver ui;
            for (const QString &name : std::as_const(content))
                QVERIFY2(ui.reachable(name, 10000, shown->contentItem()),
                         qPrintable(QStringLiteral("round %1: %2 - %3").arg(round).arg(ui.error(), g_warnings.join(u'\n'))));
            // Checked after the content was reached, so warnings raised while it loaded count too.
            QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
            shown->close();
            // Round 2 must not start until the owner reports no window, or current() could return
            // the one from round 1 and nothing would have been reopened.
            QVERIFY(TestEnv::waitFor([&] { return !current(); }, 10000));
        }
    }

private:
    AppMeeting m_app;
};

int main(int argc, char *argv[])
{
    // Set before the runner starts, so code that reads the environment during start-up already
    // finds it.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return runOnXvfb<TestAppWindows>(argc, argv);
}

#include "tst_app_windows.moc"
