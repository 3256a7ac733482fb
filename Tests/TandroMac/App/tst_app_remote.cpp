#include "MeetingWorld.h"
#include "AppWindows.h"
#include "XvfbMain.h"

#include "QmlWarnings.h"
#include "QuickFind.h"
#include "RmHost.h"
#include "Pasteboard.h"
#include "RmViewer.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ScShareBar.h"
#include "ShareController.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "ScreenCapture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QTest>

#include <cstdio>
#include <optional>

namespace {

const QRect kTargetFrame(700, 300, 400, 200);

// A text window in a process of its own on the presenter's screen: it prints each click and
// each typed character, so the test reads what arrived.
class TextTarget : public QRasterWindow
{
public:
    TextTarget()
    {
        setTitle(QStringLiteral("Remote target: text"));
        setFlag(Qt::FramelessWindowHint);
        setGeometry(kTargetFrame);
    }

protected:
    void exposeEvent(QExposeEvent *e) override
    {
        QRasterWindow::exposeEvent(e);
        if (isExposed() && !m_ready) {
            m_ready = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), Qt::white);
        p.drawText(QRect(QPoint(), size()), Qt::AlignCenter, m_text);
    }
    // A click is reported once the window holds the keyboard: the focus change reaches the X
    // server on the target's own connection, so keys injected right after could still go to the
    // window that had it.
    void mousePressEvent(QMouseEvent *e) override
    {
        m_click = QByteArray("click ") + QByteArray::number(int(e->globalPosition().x())) + ' '
                  + QByteArray::number(int(e->globalPosition().y()));
        if (isActive())
            reportClick();
        else
            requestActivate();
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QRasterWindow::focusInEvent(e);
        reportClick();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->text().isEmpty())
            return;
        m_text += e->text();
        update();
        std::printf("text %s\n", m_text.toUtf8().constData());
        std::fflush(stdout);
    }

private:
    void reportClick()
    {
        if (m_click.isEmpty())
            return;
        std::printf("%s\n", m_click.constData());
        std::fflush(stdout);
        m_click.clear();
    }

    QString m_text;
    QByteArray m_click;
    bool m_ready = false;
};

} // namespace

// Remote control as the app wires it, under a private X server with real XTest injection: the
// teacher shares the whole screen from the meeting window; a second seat asks, the teacher
// grants, the second seat clicks into a text window on the teacher's screen and types, and the
// teacher takes control back, after which nothing more arrives.
class TestAppRemote : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    QProcess m_target;
    QByteArray m_seen;
    std::unique_ptr<MeetingSession> m_viewer;

    static QQuickWindow *windowTitled(const QString &title)
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->title() == title && w->isVisible())
                return qobject_cast<QQuickWindow *>(w);
        return nullptr;
    }

    // Clicks the middle of a named item of a window, as the presenter's hand would.
    static bool clickItem(QQuickWindow *window, const char *name)
    {
        auto *item = window ? window->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
        if (!item || !item->isVisible())
            return false;
        clickMiddle(window, item);
        return true;
    }

    bool seen(const QByteArray &line)
    {
        return TestEnv::waitFor(
            [&] {
                m_seen += m_target.readAllStandardOutput();
                return m_seen.contains(line + '\n');
            },
            10000)
               || (qWarning("the target printed: %s", m_seen.constData()), false);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(startAppWindows(m_world, m_engine, m_maker, m_windows));
        QVERIFY(!m_world->signInTeacher().isEmpty());
    }

    void cleanupTestCase()
    {
        if (m_target.state() != QProcess::NotRunning) {
            m_target.kill();
            m_target.waitForFinished(5000);
        }
        m_viewer.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
        ShLive::shared().setWindows(nullptr);
    }

    void askGrantTypeRevoke()
    {
        m_target.setProgram(QCoreApplication::applicationFilePath());
        m_target.setArguments({QStringLiteral("--target-text")});
        m_target.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_target.start();
        QVERIFY(seen("ready"));

        MeetingSession *session = opensInRoom(openMeetingJoin(QStringLiteral("Ada"), true));
        QVERIFY(session);
        // The meeting window keeps to the left half, clear of the target.
        QQuickWindow *meetingWindow = ShLive::shared().window();
        QVERIFY(meetingWindow);
        meetingWindow->setGeometry(0, 0, 600, 500);
        QTRY_VERIFY(!meetingWindow->geometry().intersects(kTargetFrame));

        MeetingWorld::signOut();
        m_viewer = m_world->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        m_viewer->start();
        QVERIFY(TestEnv::waitFor([this] { return m_viewer->inRoom() && connected(*m_viewer); }, 10000));

        auto *share = qobject_cast<ShareController *>(session->shareController());
        QVERIFY(share);
        RmHost *host = share->remote();
        QVERIFY(host->injector().refusal().isEmpty());
        const auto sources = ScreenCapture::shared().sources(false);
        QVERIFY(!sources.isEmpty());
        ScPickerChoice choice;
        choice.source = sources.first();
        // The presenter starts the share from the meeting window, which has the keyboard.
        meetingWindow->requestActivate();
        QTRY_VERIFY(meetingWindow->isActive());
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        // The bar takes the keyboard from the meeting window as the share starts, before anyone
        // controls the screen; later it leaves the keyboard where the controller's click put it.
        QQuickWindow *bar = nullptr;
        QTRY_VERIFY((bar = windowTitled(QStringLiteral("Tandro - sharing"))));
        QTRY_COMPARE(host->injector().keyboardWindow(), std::optional<quint64>(bar->winId()));

        RmViewer *viewer = RmViewer::shared(m_viewer->features()->dataChannel, Pasteboard::shared());
        const QString tile = session->room()->localParticipant().identity() + QStringLiteral("|screen");
        viewer->viewed(tile, true);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->canOffer(tile), 10000);
        QmlWarnings::install();
        viewer->request(tile);
        QTRY_COMPARE(host->askName(), QStringLiteral("Bea"));
        // The ask window over the shared screen: the presenter approves with the keyboard.
        QQuickWindow *ask = nullptr;
        QTRY_VERIFY((ask = windowTitled(QStringLiteral("Tandro - remote control request"))));
        QCOMPARE(ask->position(), QPoint(440, 170));
        QVERIFY(QmlWarnings::grabIfAsked(ask, QStringLiteral("remote-ask-window")));
        QVERIFY(clickItem(ask, "approve"));
        QTRY_COMPARE(viewer->state(), 2);
        QVERIFY(viewer->keys());
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro - remote control request")));
        // The share bar shows who controls the screen in place of its tab.
        QTRY_VERIFY(share->bar()->controlled());
        QTRY_VERIFY(bar->findChild<QQuickItem *>(QStringLiteral("stopRemote")));
        QVERIFY(QmlWarnings::grabIfAsked(bar, QStringLiteral("remote-control-tab")));
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());

        // The viewer's surface at the picture's size: its points are the presenter's pixels.
        const QSizeF surface(1280, 720);
        const QPointF aim(900, 400);
        QVERIFY(viewer->press(0, aim, surface));
        viewer->release(0, aim, surface);
        // 900 of 1280 lands on pixel 900 * 1279 / 1280, as the last pixel column is 1279.
        QVERIFY(seen("click 899 399"));
        for (int k : {Qt::Key_H, Qt::Key_I}) {
            QVERIFY(viewer->key(k, true, false, false));
            QVERIFY(viewer->key(k, false, false, false));
        }
        if (!seen("text hi")) {
            // Which window X gives the keys to, to tell a refused key from a lost one.
            const std::optional<quint64> focus = host->injector().keyboardWindow();
            QString owner = QStringLiteral("another program");
            for (QWindow *w : QGuiApplication::allWindows())
                if (focus && w->handle() && quint64(w->winId()) == *focus)
                    owner = QStringLiteral("the app's \"%1\"").arg(w->title());
            QFAIL(qPrintable(QStringLiteral("the keys were not typed; X gives the keyboard to window %1 (%2); the app "
                                            "holds it in %3")
                                 .arg(focus ? QString::number(*focus) : QStringLiteral("?"), owner,
                                      QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title()
                                                                     : QStringLiteral("no window"))));
        }

        // The tab's Stop on the share bar takes control back.
        QVERIFY(clickItem(bar, "stopRemote"));
        QVERIFY(host->controllerId().isEmpty());
        QTRY_COMPARE(viewer->state(), 0);
        // A key the viewer would still send arrives after the revoke and is not typed.
        const int refused = host->refusedPackets();
        m_viewer->features()->dataChannel->sendRoomData(
            QStringLiteral("rc_input"), {{QStringLiteral("k"), QStringLiteral("key")}, {QStringLiteral("vk"), 88}},
            {session->room()->localParticipant().identity()});
        QTRY_COMPARE(host->refusedPackets(), refused + 1);
        m_seen += m_target.readAllStandardOutput();
        QVERIFY(!m_seen.contains("text hix"));
        share->stop();
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppRemote, TextTarget>(argc, argv, "--target-text");
}

#include "tst_app_remote.moc"
