// Team chat between two signed-in apps under a private X server, each with the app's own wiring:
// this process is the owner's app, a second process of this program is the teacher's. They
// chat in a channel and a direct message; the owner's desktop notifications go to a fake
// notification service on the test's own session bus, which records them and clicks one; read
// marks move the badges on both sides; a storm of 1,000 messages gives one notification.
#include "XvfbMain.h"

#include "Api.h"
#include "AppState.h"
#include "PgChatKeys.h"
#include "PgChatListFocus.h"
#include "PgChatModel.h"
#include "PgChatToasts.h"
#include "QmlWarnings.h"
#include "ShAppWiring.h"
#include "ShAreaEvents.h"
#include "ShHomeModel.h"
#include "ShMenuGate.h"
#include "StShortcutCenter.h"
#include "TdxShortcuts.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "TdxUser.h"
#include "QuickFind.h"
#include "TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>


namespace {

const QString kPage = QStringLiteral("qrc:/qt/qml/Tandro/Chat/qml/ChatPageView.qml");

// The chat page in `view` at the size the page is tried at.
void showPage(QQuickView &view)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(900, 600);
    view.setSource(QUrl(kPage));
    view.show();
}

// What a desktop's notification server would be asked; it shows nothing.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        uint id;
        uint replaces;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(app);
        Q_UNUSED(icon);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        const uint id = replaces != 0 ? replaces : uint(calls.size() + 1);
        calls.append({id, replaces, summary, body, actions});
        return id;
    }
    void CloseNotification(uint id) { Q_UNUSED(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// The teacher's app: signs in against the service the test names, shows the chat page and acts
// on the test's commands on its standard input, one line each, answering on its output.
class TeacherApp
{
public:
    void show()
    {
        Api::setBase(qEnvironmentVariable("CHAT_TEST_API"));
        const Api::Result r =
            QCoro::waitFor(Api::call(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                                     QJsonObject{{QStringLiteral("email"), QStringLiteral("teacher@northfield.test")},
                                                 {QStringLiteral("password"), QStringLiteral("teacher-demo-2026")}},
                                     QString()));
        m_token =
            QJsonDocument::fromJson(r ? *r : QByteArray()).object().value(QStringLiteral("accessToken")).toString();
        AppState::shared().setUser(TdxUser{QStringLiteral("u-teacher1"),
                                           QStringLiteral("Daniel Okafor"),
                                           QStringLiteral("teacher@northfield.test"),
                                           {}});
        AppState::shared().setToken(m_token);
        AppState::shared().setRoute(AppRoute::home());
        ShAppWiring::install();
        showPage(m_view);
        m_in = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &m_view);
        QObject::connect(m_in, &QSocketNotifier::activated, &m_view, [this] { readCommand(); });
        PgChatModel &m = PgChatModel::shared();
        TestEnv::waitFor([&] { return m.contextOk() && !m.listBusy(); }, 15000);
        say(QStringLiteral("ready"));
    }

private:
    static void say(const QString &line)
    {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }

    void readCommand()
    {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        m_pending += QByteArray(buffer, int(n));
        while (m_pending.contains('\n')) {
            const qsizetype end = m_pending.indexOf('\n');
            const QStringList words = QString::fromUtf8(m_pending.left(end)).split(u' ');
            m_pending.remove(0, end + 1);
            run(words);
        }
    }

    void run(const QStringList &words)
    {
        PgChatModel &m = PgChatModel::shared();
        const QString text = words.mid(3).join(u' ');
        if (words.value(0) == QLatin1String("dm")) {
            QCoro::waitFor(m.openDm(words.value(1)));
            m.setComposeText(words.mid(2).join(u' '));
            QCoro::waitFor(m.send());
            say(QStringLiteral("sent ") + m.selId());
        } else if (words.value(0) == QLatin1String("say")) {
            m.open(words.value(1).toInt(), words.value(2), false);
            m.setComposeText(text);
            QCoro::waitFor(m.send());
            say(QStringLiteral("sent ") + m.sendError());
        } else if (words.value(0) == QLatin1String("storm")) {
            const QString path =
                QStringLiteral("/orgs/org-northfield/chat/channels/") + words.value(1) + QStringLiteral("/messages");
            for (int i = 0; i < words.value(2).toInt(); ++i)
                QCoro::waitFor(Api::call(QStringLiteral("POST"), path,
                                         QJsonObject{{QStringLiteral("text"), QStringLiteral("Storm %1").arg(i)}},
                                         m_token));
            say(QStringLiteral("stormed"));
        } else if (words.value(0) == QLatin1String("hide")) {
            // Off the chat page: nothing more is reported read.
            m.onHide();
            say(QStringLiteral("hidden"));
        } else if (words.value(0) == QLatin1String("badge")) {
            TestEnv::waitFor([&] { return !m.listBusy(); });
            QCoro::waitFor(m.loadList());
            say(QStringLiteral("badge ") + m.railBadgeText());
        }
    }

    QQuickView m_view;
    QSocketNotifier *m_in = nullptr;
    QByteArray m_pending;
    QString m_token;
};

} // namespace

class TestAppChat : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    QProcess m_teacher;
    QTemporaryDir m_teacherHome;
    QByteArray m_heard;
    std::unique_ptr<ShellService> m_shell;
    FakeNotifications m_notifications;
    QString m_general;
    QString m_dm;

    bool heard(const QByteArray &start, QByteArray *line = nullptr)
    {
        return TestEnv::waitFor(
            [&] {
                m_heard += m_teacher.readAllStandardOutput();
                for (const QByteArray &l : m_heard.split('\n'))
                    if (l.startsWith(start)) {
                        if (line)
                            *line = l;
                        m_heard.remove(0, m_heard.indexOf(l) + l.size());
                        return true;
                    }
                return false;
            },
            30000);
    }

    void tell(const QString &command)
    {
        m_teacher.write(command.toUtf8() + '\n');
        m_teacher.waitForBytesWritten(2000);
    }

    // One background poll of the owner's app, after any that runs.
    void poll()
    {
        QVERIFY(
            TestEnv::waitFor([] { return !PgChatToasts::shared().polling() && !PgChatModel::shared().listBusy(); }));
        QCoro::waitFor(PgChatToasts::shared().poll());
    }

    static void stop(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The test's own session bus, with the fake notification server on it.
        m_bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(TestEnv::waitFor([&] { return m_bus.canReadLine(); }, 5000));
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QDBusConnection server =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-notify"));
        QVERIFY(server.isConnected());
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_notifications,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

        m_shell = std::make_unique<ShellService>();
        QVERIFY(m_shell->start());
        TandroService &s = m_shell->service();
        // Both start with everything the seed holds read.
        QVERIFY(
            s.db().exec(QStringLiteral("INSERT OR REPLACE INTO team_chat_reads (convId, userId, seq, at) SELECT v.id, "
                                       "u.id, v.lastSeq, v.lastAt FROM team_chat_convs v, users u WHERE u.id IN "
                                       "('u-owner', 'u-teacher1')")));
        m_general = s.db().scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE name = 'General'"))->toString();
        QVERIFY(!m_shell->signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
        ShAppWiring::install();
        // The launch's part: the shell shows the chat page when asked.
        ShAreaEvents::shared().start();
        // The owner's app has no window yet: what arrives goes to the desktop.
        poll();
        QVERIFY(PgChatModel::shared().contextOk());
        QCOMPARE(PgChatModel::shared().railBadgeText(), QString());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *dir : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(dir), m_teacherHome.path() + u'/' + QString::fromLatin1(dir));
        env.insert(QStringLiteral("CHAT_TEST_API"), s.baseUrl());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_teacher.setProcessEnvironment(env);
        m_teacher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_teacher.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_teacher.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--teacher-app")});
        QVERIFY(heard("ready"));
    }

    void cleanupTestCase()
    {
        stop(m_teacher);
        stop(m_bus);
    }

    void aChannelAndADirectMessage()
    {
        tell(QStringLiteral("say 1 ") + m_general + QStringLiteral(" Hello staff, <i>room 4</i> is free"));
        QVERIFY(heard("sent"));
        tell(QStringLiteral("dm u-owner Hi Alex"));
        QByteArray line;
        QVERIFY(heard("sent ", &line));
        m_dm = QString::fromUtf8(line.mid(5));
        QVERIFY(!m_dm.isEmpty());
        poll();
        QCOMPARE(PgChatModel::shared().railBadgeText(), QStringLiteral("2"));
        QTRY_COMPARE(m_notifications.calls.size(), 2);
        QSet<QString> shown;
        for (const auto &c : std::as_const(m_notifications.calls))
            shown << c.summary + u'|' + c.body;
        QCOMPARE(shown,
                 (QSet<QString>{QStringLiteral("General|Daniel Okafor: Hello staff, &lt;i&gt;room 4&lt;/i&gt; is free"),
                                QStringLiteral("Daniel Okafor|Hi Alex")}));
    }

    void aClickOpensTheConversationAndReadingDropsTheBadges()
    {
        QQuickView page;
        showPage(page);
        page.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        uint dmNote = 0;
        for (const auto &c : std::as_const(m_notifications.calls))
            if (c.summary == QLatin1String("Daniel Okafor"))
                dmNote = c.id;
        QVERIFY(dmNote != 0);
        QDBusConnection server(QStringLiteral("fake-notify"));
        QDBusMessage click = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.Notifications"),
                                                        QStringLiteral("ActionInvoked"));
        click << dmNote << QStringLiteral("default");
        QVERIFY(server.send(click));
        PgChatModel &m = PgChatModel::shared();
        QTRY_COMPARE(m.selId(), m_dm);
        QTRY_COMPARE(ShHomeModel::shared().page(), ShHomeModel::kChat);
        // The open direct message is read on this side: only the channel is left.
        QTRY_COMPARE(m.railBadgeText(), QStringLiteral("1"));
        // The new-chat shortcut is bound to the page and opens its picker.
        QCOMPARE(ShMenuGate::whyNot(TdxShortcuts::Id::chatNew), QString());
        QSignalSpy picker(m.keys(), &PgChatKeys::dmPickerRequested);
        QVERIFY(m.keys()->run(QStringLiteral("chatNew")));
        QCOMPARE(picker.count(), 1);
        // The owner answers from the composer; the teacher's rail shows it.
        tell(QStringLiteral("hide"));
        QVERIFY(heard("hidden"));
        m.setComposeText(QStringLiteral("Thanks Daniel"));
        QCoro::waitFor(m.send());
        QCOMPARE(m.sendError(), QString());
        tell(QStringLiteral("badge"));
        QByteArray line;
        QVERIFY(heard("badge ", &line));
        QCOMPARE(line, QByteArray("badge 1"));
        m.onHide();
    }

    void aStormGivesOneNotification()
    {
        const qsizetype before = m_notifications.calls.size();
        uint generalNote = 0;
        for (const auto &c : std::as_const(m_notifications.calls))
            if (c.summary == QLatin1String("General"))
                generalNote = c.id;
        tell(QStringLiteral("storm ") + m_general + QStringLiteral(" 1000"));
        QVERIFY(heard("stormed"));
        poll();
        QTRY_COMPARE(m_notifications.calls.size(), before + 1);
        const auto &last = m_notifications.calls.last();
        // It replaces the channel's earlier notification and shows the newest message.
        QCOMPARE(last.replaces, generalNote);
        QVERIFY2(last.body.startsWith(QStringLiteral("Daniel Okafor: Storm 99")), qPrintable(last.body));
        QTest::qWait(200); // a span in which no second notification may come
        QCOMPARE(m_notifications.calls.size(), before + 1);
    }

    // The text-size shortcuts through the shortcut centre: a step of the display sizes while the
    // chat page is shown, and the open conversation's messages drawn at the new size.
    void textSizeShortcuts_data()
    {
        QTest::addColumn<int>("start"); // -1: never set
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<int>("after");
        using enum TdxShortcuts::Id;
        QTest::newRow("bigger from the default") << -1 << int(chatBigger) << true << true << 110;
        QTest::newRow("bigger at the largest: taken, unchanged") << 200 << int(chatBigger) << true << true << 200;
        QTest::newRow("smaller from between two steps") << 105 << int(chatSmaller) << true << true << 90;
        QTest::newRow("smaller at the smallest") << 80 << int(chatSmaller) << true << true << 80;
        QTest::newRow("reset") << 150 << int(chatReset) << true << true << 100;
        QTest::newRow("the page not shown") << 100 << int(chatBigger) << false << false << 100;
    }
    void textSizeShortcuts()
    {
        QFETCH(int, start);
        QFETCH(int, id);
        QFETCH(bool, shown);
        QFETCH(bool, ran);
        QFETCH(int, after);
        const QString key = QStringLiteral("accessibility.chatScale");
        SettingsStore &s = SettingsStore::shared();
        if (start < 0)
            s.remove(key);
        else
            s.set(key, QJsonValue(start));
        const auto id_ = TdxShortcuts::Id(id);
        QCOMPARE(ShMenuGate::whyNot(id_), QString());
        std::unique_ptr<QQuickView> page;
        PgChatModel &m = PgChatModel::shared();
        if (shown) {
            page = std::make_unique<QQuickView>();
            page->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            page->setResizeMode(QQuickView::SizeRootObjectToView);
            page->resize(900, 600);
            page->setSource(QUrl(kPage));
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
            m.open(1, m_general, false);
            QTRY_VERIFY(findItem(page->rootObject(), QStringLiteral("chatMessageText")));
        }
        QCOMPARE(StShortcutCenter::shared().run(id_, 0, false), ran);
        QCOMPARE(s.intValue(key, 100), after);
        if (page) {
            // Rows may be drawn anew meanwhile: the text is looked up each time.
            const auto shownSize = [&] {
                const QQuickItem *text = findItem(page->rootObject(), QStringLiteral("chatMessageText"));
                return text ? text->property("size").toReal() : 0.0;
            };
            // Fuzzy, as QCOMPARE compares reals: QTRY_COMPARE's loop tests them with ==, so a
            // size one rounding off would wait out its whole timeout before passing.
            const qreal expected = 14.5 * after / 100;
            QTRY_VERIFY2(qFuzzyCompare(shownSize(), expected), qPrintable(QString::number(shownSize())));
            page.reset();
        }
        QVERIFY(!m.visible());
        s.remove(key);
    }

    // The keyboard on the sidebar and the message list of the shown page.
    void theListsTakeTheKeys()
    {
        QQuickView page;
        showPage(page);
        page.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        PgChatModel &m = PgChatModel::shared();
        PgChatListFocus &f = *m.listFocus();
        QTRY_VERIFY(!m.listBusy() && m.contextOk());
        m.open(1, m_general, false);
        QTRY_VERIFY(m.msgs().size() > 20);
        // The shortcut puts the keyboard on the sidebar, at the open conversation.
        QVERIFY(m.keys()->run(QStringLiteral("chatFocusList")));
        QTRY_VERIFY(f.focused());
        const QString general = QStringLiteral("1:") + m_general + QStringLiteral(":0");
        QCOMPARE(f.cursor(), general);
        const QStringList order = f.order();
        QTest::keyClick(&page, Qt::Key_End);
        QCOMPARE(f.cursor(), order.last());
        QTest::keyClick(&page, Qt::Key_Home);
        QCOMPARE(f.cursor(), order.first());
        QTest::keyClick(&page, Qt::Key_PageDown);
        QCOMPARE(f.cursor(), order.at(std::min<qsizetype>(8, order.size() - 1)));
        QTest::keyClick(&page, Qt::Key_PageUp);
        QCOMPARE(f.cursor(), order.first());
        // Return on the direct message's row opens it; Tab then goes to the composer.
        const QString dm = QStringLiteral("0:") + m_dm + QStringLiteral(":0");
        const qsizetype dmAt = order.indexOf(dm);
        QVERIFY(dmAt > 0);
        for (qsizetype i = 0; i < dmAt; ++i)
            QTest::keyClick(&page, Qt::Key_Down);
        QCOMPARE(f.cursor(), dm);
        QTest::keyClick(&page, Qt::Key_Return);
        QCOMPARE(m.selId(), m_dm);
        QTest::keyClick(&page, Qt::Key_Tab);
        QTRY_VERIFY(!f.focused());
        const auto *input = findItem(page.rootObject(), QStringLiteral("chatInput"));
        QVERIFY(input && input->hasActiveFocus());

        // The message list: the newest message with the keyboard on the list, then a page up,
        // the top and the end again.
        m.open(1, m_general, false);
        QTRY_VERIFY(m.msgs().size() > 20);
        QVERIFY(m.keys()->run(QStringLiteral("chatFocusLatest")));
        // The list scrolls on the next turn of the event loop; that turn comes first.
        QCoreApplication::processEvents();
        QTRY_VERIFY(f.messagesFocused());
        auto *list = findItem(page.rootObject(), QStringLiteral("chatMessages"));
        QVERIFY(list);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        const qreal y = list->property("contentY").toReal();
        QTest::keyClick(&page, Qt::Key_PageUp);
        QCOMPARE(list->property("contentY").toReal(), y - (list->height() - PgChatListFocus::kLine));
        QVERIFY(!list->property("atYEnd").toBool());
        QTest::keyClick(&page, Qt::Key_Down);
        QCOMPARE(list->property("contentY").toReal(), y - (list->height() - 2 * PgChatListFocus::kLine));
        QTest::keyClick(&page, Qt::Key_Home);
        QTRY_VERIFY(list->property("atYBeginning").toBool());
        QTest::keyClick(&page, Qt::Key_End);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        QTest::keyClick(&page, Qt::Key_Escape);
        QTRY_VERIFY(!f.messagesFocused());
        QVERIFY(input->hasActiveFocus());
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppChat, TeacherApp>(argc, argv, "--teacher-app");
}

#include "tst_app_chat.moc"
