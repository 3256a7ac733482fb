/*
 * Drives the meeting window host through the shared application state, as the running program
 * does: a test sets a route, lets the event loop turn, then looks at the window, the session and
 * the log. The meeting windows and the process memory are fakes, and the host's timer is replaced
 * by a callback that only records the delay and the work. A test therefore runs delayed work
 * itself, in the order it was asked for, and no test waits for real seconds. Each test gets a new
 * host, while the application state is shared and set again around each one.
 */
#include "AppState.h"
#include "FakeMeetingWindows.h"
#include "LogTail.h"
#include "ShA11y.h"
#include "ShLive.h"
#include "ShLiveMeeting.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"
#include "fake/FakeProcessMemory.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Lets a join be stored in a column of a test table.
Q_DECLARE_METATYPE(MeetingJoin)

// The meeting window host: the window's frame, one window per meeting route, a second route
// refused, the normal end closing at once, and a sign-out hiding then closing 8 s later; the
// memory a closed window's meeting freed goes back to the system once the window is gone.
class TestLive : public QObject
{
    Q_OBJECT

    FakeMeetingWindows m_windows;
    // Made in init() and destroyed in cleanup(). It is given a pointer to m_windows, which is
    // declared before it and so outlives it.
    std::unique_ptr<ShLive> m_live;
    // The delays asked for, in seconds, in order. Running work takes it out of m_later but leaves
    // this list and m_goneAtDelay alone, so both keep the full history of the test.
    QList<double> m_delays;
    QList<std::function<void()>> m_later;
    FakeProcessMemory *m_memory = nullptr;
    // The meeting window of the test, and whether it was gone when each delay was asked for.
    QPointer<QQuickWindow> m_watched;
    QList<bool> m_goneAtDelay;

    // The title and name are fixed, so two joins made here differ only in the code and the meta
    // text passed in.
    static MeetingJoin join(const QString &code, const QString &meta = {})
    {
        MeetingJoin j;
        j.id = MeetingId::parse(code);
        j.title = QStringLiteral("Physics");
        j.displayName = QStringLiteral("Ann");
        j.meta = meta;
        return j;
    }

    static void settle()
    {
        // The host follows the route on the next turn; closed windows go on the one after.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater(), so the deferred deletes are sent by
        // hand. Without this a closed window would still exist when a test checks that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a meeting by changing the route alone; the host has to notice the change and make the
    // window and its session.
    void openMeeting(const MeetingJoin &j)
    {
        AppState::shared().setRoute(AppRoute::meeting(j));
        settle();
        QVERIFY(m_live->live());
        QVERIFY(m_live->window());
        QVERIFY(ShLiveMeeting::current());
    }

private slots:
    // The user and the home route are set before the host starts, so it begins signed in and
    // without a meeting, whatever the test before it left behind.
    void init()
    {
        AppState::shared().setUser(
            TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"), QStringLiteral("a@x.test"), {}});
        AppState::shared().setRoute(AppRoute::home());
        // One test object serves all the tests, so records of an earlier one would otherwise spoil
        // the exact comparisons of these lists.
        m_delays.clear();
        m_later.clear();
        m_goneAtDelay.clear();
        m_memory = TestEnv::installFake<FakeProcessMemory>();
        m_live =
            std::make_unique<ShLive>(AppState::shared(), ShWindowGuard::shared(), ShTray::shared(), ShA11y::shared(),
                                     &ProcessMemory::shared, [this](double s, std::function<void()> work) {
                                         // Nothing is started here: the work waits in m_later
                                         // until a test calls it. Whether the watched window is
                                         // gone is noted now, because by the time the test looks,
                                         // that moment has passed.
                                         m_delays.append(s);
                                         m_later.append(std::move(work));
                                         m_goneAtDelay.append(m_watched.isNull());
                                     });
        // The fake windows are put in place before the host starts to follow the route.
        m_live->setWindows(&m_windows);
        m_live->start();
        settle();
    }

    void cleanup()
    {
        // The host goes first, so it does not take the return to the home route for the end of a
        // meeting.
        m_live.reset();
        AppState::shared().setRoute(AppRoute::home());
        settle();
    }

    void frame_data()
    {
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QRect>("main"); // null: no main window on screen
        QTest::addColumn<QRect>("frame");

        // The window takes 95 % of the visible area: 950 x 665 of 1000 x 700. Centring leaves 50 /
        // 2 = 25 at the left and 35 / 2 = 17.5, cut to 17, at the top.
        QTest::newRow("small screen, centred") << QRect(0, 0, 1000, 700) << QRect() << QRect(25, 17, 950, 665);
        // 95 % would be 2432 x 1368, so the limit of 1280 x 800 applies; the corner is at (2560 -
        // 1280) / 2 = 640 and (1440 - 800) / 2 = 320.
        QTest::newRow("large screen, capped") << QRect(0, 0, 2560, 1440) << QRect() << QRect(640, 320, 1280, 800);
        // With a main window the meeting is not centred: its corner is the main window's corner
        // moved by 28 both ways, 100 to 128.
        QTest::newRow("cascade from the main window")
            << QRect(0, 25, 2560, 1415) << QRect(100, 100, 1200, 800) << QRect(128, 128, 1280, 800);
        // The moved corner would be 1928, 1028 and the window would run off the right and bottom
        // edges, so it is pulled back to 2560 - 1280 = 1280 and 1440 - 800 = 640.
        QTest::newRow("cascade kept inside")
            << QRect(0, 0, 2560, 1440) << QRect(1900, 1000, 600, 400) << QRect(1280, 640, 1280, 800);
        // The corner 1828, -22 lies left of and above this screen, so it is moved to the area's
        // own origin, which is 1920 and not 0.
        QTest::newRow("screen with an offset")
            << QRect(1920, 0, 1000, 700) << QRect(1800, -50, 400, 300) << QRect(1920, 0, 950, 665);
    }

    void frame()
    {
        QFETCH(QRect, visible);
        QFETCH(QRect, main);
        // The table cannot leave a cell out, so a null rectangle stands for the absent main
        // window.
        const std::optional<QRect> mainFrame = main.isNull() ? std::nullopt : std::optional<QRect>(main);
        QTEST(ShLive::frameFor(visible, mainFrame), "frame");
        // With neither a screen nor a main window only the size is settled; the position is left
        // unchecked.
        QCOMPARE(ShLive::frameFor(std::nullopt, std::nullopt).size(), QSize(1280, 800));
    }

    void meetingRouteOpensOneWindow()
    {
        const LogTail log;
        // The spy has to exist before the route changes, or the one signal of the opening would be
        // missed.
        QSignalSpy liveSpy(m_live.get(), &ShLive::liveChanged);
        openMeeting(join(QStringLiteral("1234567890")));
        QCOMPARE(m_live->window()->title(), QStringLiteral("Tandro Meeting"));
        QVERIFY(m_live->window()->isVisible());
        QCOMPARE(m_live->join()->id.digits(), QStringLiteral("1234567890"));
        QCOMPARE(liveSpy.count(), 1);
        QVERIFY(log.lines().contains(
            QStringLiteral("home: the meeting opened in its own window - Home stays usable (Return to meeting)")));

        // The same join again changes nothing.
        QQuickWindow *first = m_live->window();
        AppState::shared().setRoute(AppRoute::meeting(join(QStringLiteral("1234567890"))));
        settle();
        QCOMPARE(m_live->window(), first);
        QCOMPARE(liveSpy.count(), 1);
    }

    void secondMeetingIsRefused_data()
    {
        QTest::addColumn<MeetingJoin>("second");
        QTest::newRow("another meeting") << join(QStringLiteral("5555555555"));
        // The same meeting with another meta text is refused too: the host compares the whole
        // join, not just the meeting's number.
        QTest::newRow("same meeting, other meta") << join(QStringLiteral("1234567890"), QStringLiteral("Room 4"));
    }

    void secondMeetingIsRefused()
    {
        QFETCH(MeetingJoin, second);
        const MeetingJoin first = join(QStringLiteral("1234567890"));
        openMeeting(first);
        QQuickWindow *window = m_live->window();
        ShLiveMeeting *session = ShLiveMeeting::current();
        const LogTail log;

        AppState::shared().setRoute(AppRoute::meeting(second));
        settle();

        // The refusal also puts the route back, so the application state and the open window agree
        // again. The same window and session pointers show that the running meeting was not
        // restarted.
        QCOMPARE(AppState::shared().route(), AppRoute::meeting(first));
        QCOMPARE(m_live->window(), window);
        QCOMPARE(*m_live->join(), first);
        QCOMPARE(ShLiveMeeting::current(), session);
        QVERIFY(log.lines().contains(
            QStringLiteral("home: a second meeting was asked for during a meeting - back to the running one")));
    }

    void leavingClosesAtOnce()
    {
        openMeeting(join(QStringLiteral("1234567890")));
        // A QPointer turns null when its object is destroyed, which is how the test tells a
        // deleted window from a hidden one.
        QPointer<QQuickWindow> window = m_live->window();
        m_watched = window;
        const LogTail log;

        ShLiveMeeting::current()->leaveMeeting();
        settle();

        QVERIFY(!m_live->live());
        QVERIFY(!m_live->join());
        QVERIFY(!window); // closed and gone, not retired
        QCOMPARE(m_live->retiredCount(), 0);
        QCOMPARE(AppState::shared().route(), AppRoute::home());
        QVERIFY(log.lines().contains(QStringLiteral("home: the meeting window closed")));
        // Freed memory goes back on the next turn after the window and its meeting are gone, and
        // again once the meeting's own threads have had time to end.
        QCOMPARE(m_delays, (QList<double>{0.0, ShLive::kGiveBackSeconds}));
        // Both delays were asked for after the window had been destroyed, so the memory of its
        // meeting is already free when the work runs.
        QCOMPARE(m_goneAtDelay, (QList<bool>{true, true}));
        QCOMPARE(m_memory->givenBack, 0);
        m_later.takeFirst()();
        QCOMPARE(m_memory->givenBack, 1);
        m_later.takeFirst()();
        QCOMPARE(m_memory->givenBack, 2);
    }

    // The three phases end in the same way for the window; only the log line differs, since a
    // meeting that never reached the room counts as a cancelled join.
    void signOutHidesThenCloses_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("line");
        QTest::newRow("in the room") << int(ShLiveMeeting::Phase::Room) << "leave: Leave meeting chosen";
        QTest::newRow("joining") << int(ShLiveMeeting::Phase::Joining)
                                 << "leave: the join was cancelled before the room opened";
        QTest::newRow("pre-join") << int(ShLiveMeeting::Phase::PreJoin)
                                  << "leave: the join was cancelled before the room opened";
    }

    void signOutHidesThenCloses()
    {
        QFETCH(int, phase);
        QFETCH(QString, line);
        openMeeting(join(QStringLiteral("1234567890")));
        // The phase is set directly, so the test does not depend on how far the session's own
        // start has come.
        ShLiveMeeting::current()->setPhase(ShLiveMeeting::Phase(phase));
        QPointer<QQuickWindow> window = m_live->window();
        m_watched = window;
        const LogTail log;

        // Sign-out changes the route while the session is still live.
        AppState::shared().setUser(std::nullopt);
        AppState::shared().setRoute(AppRoute::signIn());
        settle();

        QVERIFY(!m_live->live());
        // The window still exists but is hidden and counted as retired. The host already reports
        // no live meeting, so the sign-in page is not held up by the old one.
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        QCOMPARE(m_live->retiredCount(), 1);
        QCOMPARE(m_delays, QList<double>{8.0});
        const QStringList lines = log.lines();
        QVERIFY(
            lines.contains(QStringLiteral("home: the meeting was left from outside (sign-out) - leaving the room")));
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
        QVERIFY(!ShLiveMeeting::current());
        QCOMPARE(AppState::shared().route(), AppRoute::signIn());

        QCOMPARE(m_memory->givenBack, 0);
        // Runs the 8 second work, which closes the retired window. Its destruction then queues the
        // two give-back steps, which are the next entries of m_later.
        m_later.takeFirst()();
        settle();
        QVERIFY(!window);
        QCOMPARE(m_live->retiredCount(), 0);
        QCOMPARE(m_delays, (QList<double>{8.0, 0.0, ShLive::kGiveBackSeconds}));
        // The first entry is false because the 8 second delay was asked for while the hidden
        // window still existed; the two memory steps came after it was gone.
        QCOMPARE(m_goneAtDelay, (QList<bool>{false, true, true}));
        m_later.takeFirst()();
        QCOMPARE(m_memory->givenBack, 1);
        m_later.takeFirst()();
        QCOMPARE(m_memory->givenBack, 2);
    }

    void closeButtonAsksTheSession()
    {
        openMeeting(join(QStringLiteral("1234567890")));
        ShLiveMeeting *session = ShLiveMeeting::current();
        QQuickWindow *window = m_live->window();
        // Closing is only a request here: the session answers by opening its end menu, and the
        // window and the meeting both stay.
        window->close();
        settle();
        QVERIFY(window->isVisible()); // never closed by its own button
        QVERIFY(session->endMenuOpen());
        QVERIFY(m_live->live());
    }

    // A meeting route leaves Home usable when a user is signed in and not for a guest. The sign-in
    // route does not, even with a user set.
    void homeUsable_data()
    {
        QTest::addColumn<int>("route"); // AppRoute::Kind
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("usable");
        QTest::newRow("sign-in") << int(AppRoute::Kind::SignIn) << true << false;
        QTest::newRow("home") << int(AppRoute::Kind::Home) << true << true;
        QTest::newRow("meeting, signed in") << int(AppRoute::Kind::Meeting) << true << true;
        QTest::newRow("meeting as a guest") << int(AppRoute::Kind::Meeting) << false << false;
    }

    void homeUsable()
    {
        QFETCH(int, route);
        QFETCH(bool, user);
        m_live.reset(); // the route alone decides; no window needed
        AppState::shared().setUser(user ? std::optional<TdxUser>(TdxUser{
                                              QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("u@x.test"), {}})
                                        : std::nullopt);
        // The column holds the kind as an int. A meeting route also needs a join, though with the
        // host gone no window is made for it.
        const AppRoute::Kind kind = AppRoute::Kind(route);
        AppState::shared().setRoute(kind == AppRoute::Kind::Meeting ? AppRoute::meeting(join(QStringLiteral("1")))
                                    : kind == AppRoute::Kind::Home  ? AppRoute::home()
                                                                    : AppRoute::signIn());
        QTEST(ShLive::homeUsable(), "usable");
    }
};

TANDRO_TEST_MAIN(TestLive)
#include "tst_live.moc"
