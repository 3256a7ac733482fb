/*
 * Closes a real QWindow under the shared ShWindowGuard and checks three results: whether the
 * window went away, how often the quit callback ran, and whether the meeting's end menu opened.
 * Each data row gets a fresh window, attached in init() and freed in cleanup(), while settings,
 * route and guard are shared by the whole run. Order matters: Qt Test runs slots as declared, so
 * withoutMeetingWindow() is done before withMeetingWindow() first calls ShLive's start().
 */
#include "AppState.h"
#include "FakeMeetingWindows.h"
#include "ShLiveMeeting.h"
#include "SettingsStore.h"
#include "ShLive.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"

#include <QQuickWindow>
#include <QTest>
#include <QWindow>


// The main window's close button: hide, quit, or hand the close to a running meeting.
class TestWindowGuard : public QObject
{
    Q_OBJECT

    FakeMeetingWindows m_windows;
    std::unique_ptr<QWindow> m_main;
    int m_quits = 0;

    static MeetingJoin join()
    {
        MeetingJoin j;
        j.id = MeetingId::parse(QStringLiteral("1234567890"));
        return j;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // An invalid QVariant becomes nullopt, which leaves the key absent, and that is a different
    // case from a stored false: the first row of withoutMeetingWindow() hides the window where the
    // second quits.
    void setExitToTray(const QVariant &value)
    {
        SettingsStore::shared().set(QStringLiteral("general.exitToTray"),
                                    value.isValid() ? std::optional<QJsonValue>(value.toBool()) : std::nullopt);
    }

    void closeMain()
    {
        m_main->close(); // the guard takes the close event
        settle();
    }

    bool mainAway() const { return !ShWindowGuard::isShown(m_main.get()); }

private slots:
    void initTestCase()
    {
        ShLive::shared().setWindows(&m_windows);
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
        AppState::shared().setUser(
            TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"), QStringLiteral("a@x.test"), {}});
    }

    void init()
    {
        m_quits = 0;
        AppState::shared().setRoute(AppRoute::home());
        settle();
        m_main = std::make_unique<QWindow>();
        m_main->resize(400, 300);
        m_main->show();
        ShWindowGuard::shared().attach(m_main.get());
        ShWindowGuard::shared().attach(m_main.get()); // repeats of the same window do nothing
        QVERIFY(TestEnv::waitFor([this] { return ShWindowGuard::shared().window() == m_main.get(); }));
    }

    void cleanup()
    {
        // Leaving the meeting route is handled while the window still exists; only then is it
        // freed.
        AppState::shared().setRoute(AppRoute::home());
        settle();
        m_main.reset();
    }

    // Before the meeting window host runs: a meeting route has no window of its own yet.
    void withoutMeetingWindow_data()
    {
        QTest::addColumn<QVariant>("exitToTray");
        QTest::addColumn<bool>("meetingRoute");
        QTest::addColumn<bool>("away");
        QTest::addColumn<int>("quits");
        QTest::addColumn<bool>("endMenu");

        QTest::newRow("setting absent: hidden, still running") << QVariant() << false << true << 0 << false;
        // The window stays shown in this row because the quit callback merely counts, so the
        // expected result is away false with quits at 1.
        QTest::newRow("setting off: quits") << QVariant(false) << false << false << 1 << false;
        QTest::newRow("a meeting route without its window") << QVariant(false) << true << false << 0 << true;
    }

    void withoutMeetingWindow()
    {
        QFETCH(QVariant, exitToTray);
        QFETCH(bool, meetingRoute);
        setExitToTray(exitToTray);
        // Every row has a session, but only the meeting row starts it, so the other rows also show
        // that an idle one does not take the close.
        ShLiveMeeting session(join(), AppState::shared(), SettingsStore::shared(), nullptr);
        if (meetingRoute) {
            session.start(); // in the room, so a close asks for the end choice
            AppState::shared().setRoute(AppRoute::meeting(join()));
        }
        closeMain();
        QTEST(mainAway(), "away");
        QTEST(m_quits, "quits");
        QTEST(session.endMenuOpen(), "endMenu");
    }

    void withMeetingWindow_data()
    {
        QTest::addColumn<QVariant>("exitToTray");
        QTest::addColumn<bool>("away");
        QTest::addColumn<bool>("endMenu");
        QTest::newRow("setting on: the main window goes, the meeting stays") << QVariant(true) << true << false;
        QTest::newRow("setting off: the meeting's end choice comes forward") << QVariant(false) << false << true;
    }

    void withMeetingWindow()
    {
        QFETCH(QVariant, exitToTray);
        setExitToTray(exitToTray);
        ShLive::shared().start();
        AppState::shared().setRoute(AppRoute::meeting(join()));
        QVERIFY(TestEnv::waitFor([] { return ShLive::shared().live(); }));
        ShLiveMeeting *session = ShLiveMeeting::current();
        QVERIFY(session);
        // The main window must be up before the close, or the away result could come from the
        // switch to the meeting instead.
        QVERIFY(TestEnv::waitFor([this] { return !mainAway(); }));

        closeMain();

        QTEST(mainAway(), "away");
        QCOMPARE(m_quits, 0);
        QTEST(session->endMenuOpen(), "endMenu");
        QVERIFY(ShLive::shared().live());
        // Ends the meeting inside the row, so that the next row's wait for live() is not met by
        // the old one.
        session->leaveMeeting();
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live(); }));
    }
};

TANDRO_TEST_MAIN(TestWindowGuard)
#include "tst_window_guard.moc"
