/*
 * Drives the tray through a fake status item and checks what happens to the main window, the menu,
 * the log and the quit counter. The doubles go in first, then the window is attached, and only
 * then is the tray wired and started; that setup lasts for the whole run. The tray, the settings
 * and the route are shared singletons, so tests leave changes behind and init() puts them back
 * before each row. A test acts through the setting, ShTray itself or the fake's clicks and menu
 * choices, and lets events run where the effect may come later.
 */
#include "AppState.h"
#include "fake/FakeStatusItem.h"
#include "HostDoubles.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "ShMenuGate.h"
#include "ShPlacement.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "StatusItem.h"
#include "TestEnv.h"

#include <QTest>
#include <QWindow>

namespace {

// Handling one event can post another, so a single pass may not reach the end of a chain. This
// suits checks that something did not happen, where there is no condition to wait for; where there
// is one, the tests use TestEnv::waitFor.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// Takes a QVariant so that "no value" and "off" stay apart: an invalid one is passed on as
// nullopt, while false is valid and is stored as false. Events are run before returning, so
// callers can look at the item at once.
void setExitToTray(const QVariant &value)
{
    SettingsStore::shared().set(QStringLiteral("general.exitToTray"),
                                value.isValid() ? std::optional<QJsonValue>(value.toBool()) : std::nullopt);
    settle();
}

// Only the code is filled in; that is enough to put the route in a meeting.
MeetingJoin join()
{
    MeetingJoin j;
    j.code = QStringLiteral("1234567890");
    return j;
}

} // namespace

// The status-bar item follows general.exitToTray, and the main window hides into it.
class TestTray : public QObject
{
    Q_OBJECT

    FakeStatusItem *m_item = nullptr;
    // Owned by the test, while the window guard is attached to it as the app's main window.
    std::unique_ptr<QWindow> m_main;
    // Counts calls of the quit callback. Since the callback only counts, choosing Quit Tandro does
    // not end the test process.
    int m_quits = 0;
    QStringList m_settingsOpened;
    DesktopDouble m_desktop;

    // Uses the guard's own idea of "shown". Tests that mean the plain Qt flag ask isVisible()
    // instead.
    bool mainShown() const { return ShWindowGuard::isShown(m_main.get()); }

private slots:
    void initTestCase()
    {
        auto item = std::make_unique<FakeStatusItem>();
        // The raw pointer must be taken before the move on the next line, which leaves `item`
        // null. The tests steer the fake through it afterwards.
        m_item = item.get();
        StatusItem::install(std::move(item));
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
        m_desktop.install();
        m_desktop.settings = [this](const QString &page, const QString &) {
            m_settingsOpened.append(page);
        };
        m_main = std::make_unique<QWindow>();
        m_main->resize(700, 500);
        m_main->show();
        ShWindowGuard::shared().attach(m_main.get());
        // The guard has to know the window before the tray starts, as the tests hide and close
        // that window through the two together.
        QVERIFY(TestEnv::waitFor([this] { return ShWindowGuard::shared().window() == m_main.get(); }));

        ShAppWiring::wireTray();
        // The setting is absent at launch: the item is there.
        LogTail log;
        // Started twice on purpose: the second call must change nothing, so there is still one add
        // and one log line.
        ShTray::shared().start();
        ShTray::shared().start();
        QVERIFY(m_item->exists());
        QCOMPARE(m_item->adds, 1);
        QCOMPARE(m_item->lastToolTip, QStringLiteral("Tandro"));
        QCOMPARE(m_item->lastMenu, (QStringList{"Open Tandro", "Settings", QString(), "Quit Tandro"}));
        QVERIFY(!m_item->lastIcon.isNull());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("general: status-area icon added")});
    }

    // QTest runs this before every test function and every data row, so the counters and the
    // shared state start out the same each time.
    void init()
    {
        m_quits = 0;
        m_settingsOpened.clear();
        // Undoes hideWithoutStatusAreaMinimises(), which switches the fake's status area off.
        m_item->shows = true;
        AppState::shared().setRoute(AppRoute::home());
        // No value counts as on, so this also brings the item back after a test that ended with
        // the setting off.
        setExitToTray(QVariant());
        ShTray::shared().show();
        // Earlier tests can leave the window minimised or in full screen, and that state has to be
        // cleared as well before the window counts as shown.
        m_main->setWindowStates(Qt::WindowNoState);
        QVERIFY(TestEnv::waitFor([this] { return mainShown(); }));
    }

    void closeHidesIntoTheItem()
    {
        LogTail log;
        m_main->close(); // the window guard takes the close
        QVERIFY(TestEnv::waitFor([] { return ShTray::shared().hidden(); }));
        // Not visible at all, as opposed to minimised, and without a quit: closing only puts the
        // window away.
        QVERIFY(!m_main->isVisible());
        QCOMPARE(m_quits, 0);
        QVERIFY(log.lines().contains(QStringLiteral("general: window hidden in the status area")));

        // A plain click brings it back.
        m_item->click(StatusItem::Click::Primary);
        QVERIFY(TestEnv::waitFor([this] { return mainShown(); }));
        QVERIFY(!ShTray::shared().hidden());
    }

    void settingFollowed()
    {
        ShTray::shared().hide();
        QVERIFY(ShTray::shared().hidden());
        // The fake's counters run on through all tests, so only the difference from here on means
        // anything.
        const int adds = m_item->adds;

        LogTail log;
        // Switching the item off while the window is hidden would leave no way back to it, so the
        // window has to reappear.
        setExitToTray(false);
        QVERIFY(!m_item->exists());
        QVERIFY(mainShown()); // not lost with the item
        QVERIFY(!ShTray::shared().hidden());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("general: status-area icon removed")});

        setExitToTray(true);
        // Writes to an unrelated key must not add the item again. Events are run after each write
        // so that the two changes are handled one by one; the single extra add comes from turning
        // the setting on.
        SettingsStore::shared().set(QStringLiteral("some.other"), QJsonValue(1));
        settle();
        SettingsStore::shared().set(QStringLiteral("some.other"), QJsonValue(2));
        settle();
        QVERIFY(m_item->exists());
        QCOMPARE(m_item->adds, adds + 1);
    }

    // With no item to click, hiding falls back to minimising, and the tray must not report the
    // window as hidden.
    void hideWithoutItemMinimises()
    {
        setExitToTray(false);
        ShTray::shared().hide();
        QVERIFY(!ShTray::shared().hidden());
        QVERIFY(TestEnv::waitFor([this] { return m_main->windowStates() & Qt::WindowMinimized; }));
    }

    void hideWithoutStatusAreaMinimises()
    {
        m_item->shows = false; // a desktop without a status area could never give the window back
        ShTray::shared().hide();
        QVERIFY(!ShTray::shared().hidden());
        QVERIFY(TestEnv::waitFor([this] { return m_main->windowStates() & Qt::WindowMinimized; }));
    }

    void hideLeavesFullScreenFirst()
    {
        m_main->setWindowStates(Qt::WindowFullScreen);
        // Wait until full screen is really reached; otherwise the tray would be hiding an ordinary
        // window and the test would prove nothing.
        QVERIFY(TestEnv::waitFor([this] { return m_main->windowStates() & Qt::WindowFullScreen; }));
        ShTray::shared().hide();
        // Checked without waiting: full screen has to be over by the time hide() returns.
        QVERIFY(!(m_main->windowStates() & Qt::WindowFullScreen));
        QVERIFY(!m_main->isVisible());
        QVERIFY(ShTray::shared().hidden());
    }

    void preJoinKeepsTheWindow()
    {
        AppState::shared().setRoute(AppRoute::meeting(join()));
        settle();
        ShTray::shared().hide();
        QVERIFY(!ShTray::shared().hidden());
        QVERIFY(mainShown());
    }

    void clicks_data()
    {
        // `how` is the click as an int, `menus` the number of menus it must open, and `shown`
        // whether the hidden window must be back afterwards.
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("menus");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain click: the window") << int(StatusItem::Click::Primary) << 0 << true;
        QTest::newRow("Control-click: the menu") << int(StatusItem::Click::Menu) << 1 << false;
    }

    void clicks()
    {
        QFETCH(int, how);
        QFETCH(int, menus);
        ShTray::shared().hide();
        const int before = m_item->menusShown;
        m_item->click(StatusItem::Click(how));
        settle();
        QCOMPARE(m_item->menusShown - before, menus);
        // QTEST compares with the column of that name in the current row.
        QTEST(mainShown(), "shown");
    }

    // "Settings" acts from the start: the settings window is the app's own, whatever other
    // areas are connected; a re-added item keeps it on.
    void settingsEntryActs_data()
    {
        QTest::addColumn<bool>("targets");
        QTest::addColumn<bool>("readded");
        QTest::newRow("menu targets absent") << false << false;
        QTest::newRow("menu targets absent, item added again") << false << true;
        QTest::newRow("menu targets installed") << true << false;
        QTest::newRow("menu targets installed, item added again") << true << true;
    }

    void settingsEntryActs()
    {
        QFETCH(bool, targets);
        QFETCH(bool, readded);
        // Declared before the menu double, which keeps a pointer to it, so the list outlives the
        // double.
        QStringList calls;
        LaterAreasDouble::Menu menu;
        menu.calls = &calls;
        if (targets)
            menu.install();
        // Sent by hand in every row, so the entries are also tried after a change notice when no
        // targets are installed.
        emit ShMenuGate::shared().changed();
        if (readded) {
            // Off and on again takes the item away and adds it anew, so the enabled state has to
            // hold for the new item too.
            setExitToTray(false);
            setExitToTray(true);
        }
        QVERIFY(m_item->exists());
        QVERIFY(!m_item->disabled.contains(ShTray::SettingsEntry));
        QVERIFY(!m_item->disabled.contains(ShTray::OpenEntry));
        QVERIFY(!m_item->disabled.contains(ShTray::ExitEntry));
        const qsizetype before = m_settingsOpened.size();
        m_item->choose(ShTray::SettingsEntry);
        settle();
        QCOMPARE(m_settingsOpened.size(), before + 1);
    }

    void menuEntries()
    {
        LaterAreasDouble::Menu menu;
        menu.install();
        // Installing the targets sends no signal here, so the entries are refreshed directly.
        ShTray::shared().refreshEntries();
        ShTray::shared().hide();
        m_item->choose(ShTray::OpenEntry);
        QVERIFY(TestEnv::waitFor([this] { return mainShown(); }));

        m_item->choose(ShTray::SettingsEntry);
        QVERIFY(TestEnv::waitFor([this] { return !m_settingsOpened.isEmpty(); }));
        QCOMPARE(m_settingsOpened, QStringList{QStringLiteral("General")});
    }

    // Exit at home saves the placement, takes the item away and quits.
    void exitAtHome()
    {
        const QRect moved = m_main->geometry().translated(37, 0);
        m_main->setGeometry(moved);
        // Exit stores the placement that ShPlacement holds, so the move must have reached it
        // first. The shift of 37 makes the new x differ from the one before.
        QVERIFY(TestEnv::waitFor([&] { return ShPlacement::shared().normal() == moved; }));
        LogTail log;
        const int removes = m_item->removes;
        m_item->choose(ShTray::ExitEntry);
        QVERIFY(TestEnv::waitFor([this] { return m_quits == 1; }));
        QCOMPARE(m_item->removes, removes + 1);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("app.winX"), 0), moved.x());
        QVERIFY(log.lines().contains(QStringLiteral("general: status-area icon removed")));
    }

    void exitBeforeTheMeetingWindow()
    {
        AppState::shared().setRoute(AppRoute::meeting(join()));
        settle();
        ShTray::shared().hide(); // refused: the main window carries the pre-join state
        m_item->choose(ShTray::ExitEntry);
        settle();
        // Before the meeting window exists, exit must neither quit nor remove the item, and the
        // main window stays up.
        QCOMPARE(m_quits, 0);
        QVERIFY(m_item->exists());
        QVERIFY(mainShown());
    }
};

TANDRO_TEST_MAIN(TestTray)
#include "tst_tray.moc"
