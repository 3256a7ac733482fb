/*
 * Drives the app's shared page models and services by emitting their signals or calling them, then
 * reads the effect from the shell's shared objects or from the call lists of one test double. The
 * double is installed and the activity and recording wiring started once, before the first test,
 * so a signal emitted in a test already has its listener. The objects live as long as the process,
 * so user, route, page, rail and call lists are put back before a test or data row runs. Part of
 * the work is queued or delayed, and the tests let it run before they compare.
 */
#include "AppState.h"
#include "AuNoiseStatus.h"
#include "FxThumbCache.h"
#include "HostDoubles.h"
#include "LogTail.h"
#include "MtAppLink.h"
#include "PgActivityModel.h"
#include "PgTaskPage.h"
#include "RcLibrary.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShAccounts.h"
#include "ShActivityBadge.h"
#include "ShActivityWiring.h"
#include "ShAreaLinks.h"
#include "ShRecordingWiring.h"
#include "ShHomeModel.h"
#include "ShOpenFiles.h"
#include "ShQuickCreate.h"
#include "ShRailDrop.h"
#include "ShToasts.h"
#include "ShLive.h"
#include "ShWindowGuard.h"
#include "ShShortcutActions.h"
#include "StNoiseStatus.h"
#include "StShortcutCenter.h"
#include "StNetPath.h"
#include "StStatsFeed.h"
#include "StStatsLive.h"
#include "StVideoStudio.h"
#include "TestEnv.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using Slot = ShRailDrop::Slot;
// QTest columns carry their values as QVariant, so the type needs this declaration before
// railSlots can use it in addColumn and QTEST.
Q_DECLARE_METATYPE(std::optional<Slot>)

namespace {

// One handled event may post the next, so a single pass could stop halfway through a chain; six
// passes cover the chains used here. It does not wait for time to pass: work behind a delay, such
// as the 0.2 s before a task opens, needs qWait or a QTRY macro as well.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

TdxUser user()
{
    return TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"), QStringLiteral("a@x.test"), {}};
}

// Rail: Home, Meetings, Chat, Tasks.
void fourRailPages()
{
    // The order names eight pages and navMore takes four of them (4, 5, 2, 6) off the rail, which
    // leaves 0, 1, 23 and 7 on it. The two settings belong together: a page listed in both is not
    // on the rail, which chatOnRail relies on when it puts 23 into navMore.
    SettingsStore::shared().set(QStringLiteral("general.navOrder"), QJsonValue(QStringLiteral("0,1,23,7,4,5,2,6")));
    SettingsStore::shared().set(QStringLiteral("general.navMore"), QJsonValue(QStringLiteral("4,5,2,6")));
}

} // namespace

// Notices of the pages reaching the shell, sign-in and sign-out, and the small chrome services.
class TestSignedInWiring : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // One double serves the whole class and keeps adding to its lists, so tests that compare a
    // whole list depend on init having cleared it.
    LaterAreasDouble m_later;
    QStringList m_said;

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ShToasts::shared().setEngine(&m_engine);
        // With a fixed answer the results do not depend on whether a screen reader runs on the
        // test machine.
        ShA11y::setReaderCheck([] { return false; });
        // The double goes in before the wiring starts, because a call made during the start is
        // checked below.
        m_later.installAll();
        // The starts are doubled to check that repeating them does not repeat their work: after
        // all four calls the list may hold "noise" just once.
        ShActivityWiring::start();
        ShActivityWiring::start();
        ShRecordingWiring::start();
        ShRecordingWiring::start();
        QCOMPARE(m_later.calls.count(QStringLiteral("noise")), 1);
        QVERIFY(ShActivityWiring::started());
    }

    // QTest calls this before each data row too, so a row that signs the user out or leaves Home
    // does not affect the next one. The final settle uses up what these changes post, so that it
    // does not run in the middle of the test. Presence and the recordings setting are not put back
    // here; tests that change them have to mind that themselves.
    void init()
    {
        m_later.tasksOpened.clear();
        m_later.converted.clear();
        m_later.calls.clear();
        AppState::shared().setUser(user());
        AppState::shared().setRoute(AppRoute::home());
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        fourRailPages();
        settle();
    }

    void badge_data()
    {
        QTest::addColumn<int>("posted");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("count");
        QTest::newRow("5 while signed in") << 5 << true << 5;
        QTest::newRow("5 while signed out") << 5 << false << 0;
        QTest::newRow("-3") << -3 << true << 0;
        QTest::newRow("12") << 12 << true << 12;
    }

    // Posts an unread count as the activity model does and expects the badge to follow it only for
    // a signed-in user, with negative counts shown as 0.
    void badge()
    {
        QFETCH(int, posted);
        QFETCH(bool, signedIn);
        // Starting from 1 makes the rows that expect 0 meaningful: the badge has to move from 1 to
        // 0, not merely stay untouched.
        ShActivityBadge::shared().setCount(1);
        if (!signedIn)
            AppState::shared().setUser(std::nullopt);
        emit PgActivityModel::shared().unreadCounted(posted);
        settle();
        QTEST(ShActivityBadge::shared().count(), "count");

        // The same count again is not published again.
        QSignalSpy changed(&ShActivityBadge::shared(), &ShActivityBadge::countChanged);
        emit PgActivityModel::shared().unreadCounted(posted);
        settle();
        QCOMPARE(changed.size(), 0);
    }

    void badgeTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << ""
                           << "Activity Center";
        QTest::newRow("3") << 3 << "3"
                           << "Activity Center, 3 unread";
        QTest::newRow("9") << 9 << "9"
                           << "Activity Center, 9 unread";
        QTest::newRow("12") << 12 << "9+"
                            << "Activity Center, 12 unread";
    }

    // The visible text stops at one digit while the spoken label keeps the real number: 9 gives
    // "9", but 12 gives "9+" with "Activity Center, 12 unread". A count of 0 gives an empty text
    // and a label with no number.
    void badgeTexts()
    {
        QFETCH(int, count);
        QTEST(ShActivityBadge::textFor(count), "text");
        QTEST(ShActivityBadge::labelFor(count), "label");
    }

    void openTask_data()
    {
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("a task: the Tasks page, then the task") << "t-42" << true << 7 << QStringList{"t-42"};
        QTest::newRow("an empty id: only the Tasks page") << "" << true << 7 << QStringList{};
        QTest::newRow("on the sign-in route: nothing") << "t-42" << false << 0 << QStringList{};
    }

    // The page is compared before the task, since the switch to Tasks comes first and the task
    // opens after a delay. On the sign-in route the page stays at the 0 that init left.
    void openTask()
    {
        QFETCH(QString, taskId);
        QFETCH(bool, home);
        if (!home)
            AppState::shared().setRoute(AppRoute::signIn());
        emit PgActivityModel::shared().taskOpened(taskId);
        settle();
        QTEST(ShHomeModel::shared().page(), "page");
        QFETCH(QStringList, opened);
        // An empty list would satisfy the QTRY_COMPARE below on its first look, before a late call
        // could arrive, so these rows sit out the delay first.
        if (opened.isEmpty())
            QTest::qWait(400); // past the 0.2 s delay, in which nothing may open
        QTRY_COMPARE(m_later.tasksOpened, opened);
    }

    void taskNotOpenedAfterLeaving()
    {
        emit PgActivityModel::shared().taskOpened(QStringLiteral("t-1"));
        settle();
        // Shows that the notice was taken up; without this check the empty list at the end could
        // also mean that nothing had been started.
        QCOMPARE(ShHomeModel::shared().page(), 7);
        ShHomeModel::shared().navTo(1); // the user moves on within the 0.2 s
        QTest::qWait(400);              // past it, nothing may open
        QVERIFY(m_later.tasksOpened.isEmpty());
    }

    // The flyout is opened first so that its closing can be seen. Comparing the whole call list
    // also shows that closing the flyout reaches the double with no call of its own.
    void flyoutAndHelp()
    {
        ShHomeModel::shared().setActOpen(true);
        PgActivityModel::shared().closeFlyout();
        PgTaskPage::openHelp();
        settle();
        QVERIFY(!ShHomeModel::shared().actOpen());
        QCOMPARE(m_later.calls, QStringList{QStringLiteral("help")});
    }

    // The lists are compared right after signedIn and signedOut, with no settle between, so these
    // calls have to be made before the two functions return, and in this order. Queuing one of
    // them or swapping two would fail the test.
    void signInAndOut()
    {
        ShAccounts::addPrev = QStringLiteral("owner@northfield.test");
        ShActivityWiring::signedIn();
        QVERIFY(ShAccounts::addPrev.isEmpty()); // a sign-in ends the add-account flow
        QCOMPARE(m_later.calls, (QStringList{"collect", "getStarted"}));
        // A count above 0 is needed here for the reset at sign-out to show.
        ShActivityBadge::shared().setCount(4);
        m_later.calls.clear();
        ShActivityWiring::signedOut();
        QCOMPARE(m_later.calls, (QStringList{"players", "tasksReset", "activityStop"}));
        QCOMPARE(ShActivityBadge::shared().count(), 0);
        QVERIFY(!ShActivityWiring::activityTimer());
    }

    void localRecording_data()
    {
        QTest::addColumn<QString>("mp4");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recordings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("card");

        QTest::newRow("a named meeting's video")
            << "/r/a.mp4"
            << "Physics" << true << QStringList{"notifications: a local recording is ready (Physics)"} << "/r/a.mp4";
        QTest::newRow("no name") << "/r/b.mp4"
                                 << "" << true << QStringList{"notifications: a local recording is ready (no name)"}
                                 << "/r/b.mp4";
        QTest::newRow("no path: nothing") << ""
                                          << "X" << true << QStringList{} << QString();
        QTest::newRow("notices of recordings off: logged, no card")
            << "/r/c.mp4"
            << "Chemistry" << false << QStringList{"notifications: a local recording is ready (Chemistry)"}
            << QString();
    }

    // Emits a finished conversion and checks two separate results: the log line, which needs only
    // a path, and the card, which also needs the recordings setting. With the setting off,
    // "/r/c.mp4" is still logged but gets no card; with an empty path there is neither.
    void localRecording()
    {
        QFETCH(QString, mp4);
        QFETCH(QString, name);
        QFETCH(bool, recordings);
        QFETCH(QString, card);
        SettingsStore::shared().set(QStringLiteral("notifications.recordings"), QJsonValue(recordings));
        // Cards are shared between tests, and one left over would break both the empty check and
        // the count of one.
        ShToasts::shared().closeAll();
        LogTail log;
        emit RcLibrary::shared().converted(mp4, QString(), name);
        settle();
        QTEST(log.lines().filter(QStringLiteral("local recording")), "lines");
        const QList<ShToasts::Card> &cards = ShToasts::shared().cards();
        if (card.isEmpty()) {
            QVERIFY(cards.isEmpty());
        } else {
            QCOMPARE(cards.size(), 1);
            QCOMPARE(cards.constFirst().kind, ShToasts::kLocalRecordingReady);
            // The card's id is the path of the video, so the card column holds the path when a
            // card is expected and is empty when none is.
            QCOMPARE(cards.constFirst().id, card);
        }
        ShToasts::shared().closeAll();
    }

    void localRecordingSilenced()
    {
        // The last row of localRecording leaves this setting false, which alone would keep the
        // card away. It is unset here so that the missing card is down to the presence.
        SettingsStore::shared().set(QStringLiteral("notifications.recordings"), std::nullopt);
        ShHomeModel::shared().setPresence(2);
        LogTail log;
        emit RcLibrary::shared().converted(QStringLiteral("/r/d.mp4"), QString(), QString());
        settle();
        // init does not restore the presence, and a value of 2 left behind would silence cards in
        // later tests.
        ShHomeModel::shared().setPresence(0);
        QCOMPARE(log.lines().filter(QStringLiteral("local recording")).size(), 1);
        QVERIFY(ShToasts::shared().cards().isEmpty());
    }

    // The areas' typed notices reach the areas that answer them through the app's links.
    void areaLinks()
    {
        // Connecting twice must not double the links: the tick below may rise by exactly 1 and the
        // shortcut may arrive exactly once.
        ShAreaLinks::connect();
        ShAreaLinks::connect();

        AuNoiseStatus::post(QStringLiteral("Active: wiring check"));
        QTRY_COMPARE(StNoiseStatus::shared().text(), QStringLiteral("Active: wiring check"));

        const int tick = StVideoStudio::shared().tick();
        emit FxThumbCache::shared().changed();
        // Compared with no wait, so this link has to answer within the emit, as does the shortcut
        // link below; the noise text above is allowed to arrive later.
        QCOMPARE(StVideoStudio::shared().tick(), tick + 1);

        QSignalSpy meetingKeys(&ShAreaLinks::meetingLink(), &MtAppLink::shortcutFired);
        emit StShortcutCenter::shared().fired(QStringLiteral("galleryNext"), 0, false);
        QCOMPARE(meetingKeys.size(), 1);
        QCOMPARE(meetingKeys.constFirst().constFirst().toString(), QStringLiteral("galleryNext"));

        // The statistics page hears snapshots only while it is open.
        StStatsLive &live = StStatsLive::shared();
        StStatsFeed::shared().netPath().setUseBus(false);
        StStatsFeed::shared().open();
        emit ShAreaLinks::meetingLink().statsSnapshot(
            {{"connected", true}, {"serverHost", "wiring.test"}, {"sampledMs", 1000.0}});
        QTRY_COMPARE(live.dataCenter(), QStringLiteral("wiring.test"));
        StStatsFeed::shared().close();
        // A different host name is sent after the close, so a feed that still listened would
        // replace "wiring.test" in the check below.
        emit ShAreaLinks::meetingLink().statsSnapshot({{"connected", true}, {"serverHost", "closed.test"}});
        settle();
        QCOMPARE(live.dataCenter(), QStringLiteral("wiring.test"));
    }

    // In the rows with four pages the line sits at 58 × index - 1: index 0 gives -1, index 2 gives
    // 115 and index 4 gives 231. A y of 100 is nearer to 115 than to the 57 of index 1, hence slot
    // 2. A y of 290 is past the last gap but still within reach, so it stays at 4, while 400 gives
    // no slot. An empty rail has the single slot 0 with its line at 0.
    void railSlots_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("y");
        QTest::addColumn<int>("pages");
        QTest::addColumn<std::optional<Slot>>("slot");
        QTest::newRow("10 below the top: before the first") << 20.0 << 10.0 << 4 << std::optional(Slot{0, -1});
        QTest::newRow("y 100: between the second and third") << 20.0 << 100.0 << 4 << std::optional(Slot{2, 115});
        QTest::newRow("y 290: after the last") << 20.0 << 290.0 << 4 << std::optional(Slot{4, 231});
        QTest::newRow("y 400: below the rail") << 20.0 << 400.0 << 4 << std::optional<Slot>();
        QTest::newRow("right of the rail") << 86.0 << 100.0 << 4 << std::optional<Slot>();
        QTest::newRow("above the rail's reach") << 20.0 << -57.0 << 4 << std::optional<Slot>();
        QTest::newRow("an empty rail") << 20.0 << 30.0 << 0 << std::optional(Slot{0, 0});
    }

    void railSlots()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, y);
        QFETCH(int, pages);
        QTEST(ShRailDrop::slotAt(x, y, pages), "slot");
    }

    // Follows one drag through hover and drop. The pointer is captured by reference, so each new
    // value is what the next hover or drop reads. Its y counts from 50 above the rail: 150 becomes
    // 100 on the rail, which is slot 2 with the line at 115.
    void railDropPublishes()
    {
        std::optional<QPointF> pointer(QPointF(20, 50 + 100)); // the rail starts 50 below the top
        ShRailDrop drop([&] { return pointer; }, [] { return 4; });
        QSignalSpy line(&drop, &ShRailDrop::lineYChanged);
        drop.hover();
        QCOMPARE(drop.lineY(), std::optional<qreal>(115));
        pointer = QPointF(20, 50 + 110); // the same slot
        drop.hover();
        // Moving from 100 to 110 stays in slot 2, so the line is not announced again.
        QCOMPARE(line.size(), 1);
        pointer = QPointF(200, 160); // off the rail
        drop.hover();
        drop.hover();
        // Two hovers off the rail add one signal, for the line going away; the second finds
        // nothing to change.
        QCOMPARE(line.size(), 2);
        QCOMPARE(drop.lineY(), std::nullopt);
        pointer = QPointF(20, 50 + 290);
        drop.hover();
        // 340 is 290 on the rail, the slot after the last page. The drop hands back only the index
        // and also takes the line away, which the next check confirms.
        QCOMPARE(drop.dropSlot(), std::optional<int>(4));
        QCOMPARE(drop.lineY(), std::nullopt);
        pointer.reset(); // no visible main window
        QCOMPARE(drop.dropSlot(), std::nullopt);
    }

    void quickCreateTask()
    {
        ShQuickCreate::shared().task();
        // The page has changed by the time the call returns, while the new task opens later and
        // has to be waited for.
        QCOMPARE(ShHomeModel::shared().page(), 7);
        QVERIFY(TestEnv::waitFor([this] { return !m_later.tasksOpened.isEmpty(); }));
        QCOMPARE(m_later.tasksOpened, QStringList{QStringLiteral("new")});
    }

    void chatOnRail()
    {
        QVERIFY(ShQuickCreate::shared().chatOnRail());
        // This takes Chat off the rail; init puts the four pages back before the next test.
        SettingsStore::shared().set(QStringLiteral("general.navMore"), QJsonValue(QStringLiteral("23")));
        QVERIFY(TestEnv::waitFor(
            [] { return !ShQuickCreate::shared().chatOnRail(); })); // the rail follows on the next turn
    }

    // The Chat page registers its new-chat action only after a second.
    void newChatWaitsForThePage_data()
    {
        QTest::addColumn<bool>("stay");
        QTest::addColumn<int>("chats");
        QTest::newRow("the page appears: one new chat") << true << 1;
        QTest::newRow("the user leaves first: none") << false << 0;
    }

    void newChatWaitsForThePage()
    {
        QFETCH(bool, stay);
        int chats = 0;
        // New chat is a chat entry: it runs while the launch's hooks say the chat page shows.
        static ShShortcutActions actions(AppState::shared(), ShHomeModel::shared(), ShWindowGuard::shared(),
                                         ShLive::shared());
        // The actions object above is static, so both rows share it and it is still there after
        // the test returns, as is the shared center it is installed in.
        actions.install(StShortcutCenter::shared());
        ShHomeModel::shared().navTo(ShHomeModel::kChat);
        ShQuickCreate::shared().retryChat(0);
        QTest::qWait(1000); // the page's actions come late: the tries meanwhile find none
        if (!stay)
            ShHomeModel::shared().navTo(ShHomeModel::kHome);
        // The action holds a reference to the local chats, so it has to be removed from the shared
        // center before this function returns; a later shortcut would otherwise write to a
        // variable that is gone.
        StShortcutCenter::shared().setAction(TdxShortcuts::Id::chatNew, [&](int) {
            ++chats;
            return true;
        });
        if (stay)
            QTRY_COMPARE_WITH_TIMEOUT(chats, 1, 10000);
        else
            QTest::qWait(800); // past the next tries, which find the page gone
        StShortcutCenter::shared().removeAction(TdxShortcuts::Id::chatNew);
        QTEST(chats, "chats");
    }

    // A file is taken only as the argument right after an exact, lower-case "--convert", so a path
    // in front of the flag does not count and a flag at the end has nothing to take. The tdxrec
    // extension matches in either case. An MP4 is judged by its name: TANDRO_0.MP4 is taken,
    // talk.mp4 is not.
    void openFiles_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("converted");
        QTest::newRow("capital extension")
            << QStringList{"tandro", "--convert", "/r/Talk.TDXREC"} << QStringList{"/r/Talk.TDXREC"};
        QTest::newRow("two pairs") << QStringList{"tandro", "--convert", "/r/a.tdxrec", "--convert", "/r/b.tdxrec"}
                                   << QStringList{"/r/a.tdxrec", "/r/b.tdxrec"};
        QTest::newRow("the file a recorder writes")
            << QStringList{"tandro", "--convert", "/r/TANDRO_0.MP4"} << QStringList{"/r/TANDRO_0.MP4"};
        QTest::newRow("another video") << QStringList{"tandro", "--convert", "/r/talk.mp4"} << QStringList{};
        QTest::newRow("--convert last") << QStringList{"tandro", "/r/a.tdxrec", "--convert"} << QStringList{};
        QTest::newRow("a text file") << QStringList{"tandro", "--convert", "/r/notes.txt"} << QStringList{};
        QTest::newRow("other case of the flag") << QStringList{"tandro", "--Convert", "/r/a.tdxrec"} << QStringList{};
    }

    void openFiles()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, converted);
        LogTail log;
        ShOpenFiles::fromArguments(args, ShWindowGuard::shared(), &m_later);
        // The list is compared straight after the call, so the files have to be handed over before
        // fromArguments returns, in the order of the arguments.
        QTEST(m_later.converted, "converted");
        // Each accepted file logs one line and a refused one logs none, so the two-pair row
        // expects 2 and the text file 0.
        QCOMPARE(log.lines().count(QStringLiteral("open: a local recording to convert")), converted.size());
    }
};

TANDRO_TEST_MAIN(TestSignedInWiring)
#include "tst_signed_in_wiring.moc"
