/*
 * Drives the shared ShTray and ShWindowGuard against a fake status item, a desktop host double and
 * a commands double. initTestCase() wires them together once and starts the tray; init() then puts
 * the window, the item and the counters back before each test. A test closes or hides the window,
 * changes a setting or pokes the fake item, then checks window state, item counts, log lines or
 * recorded calls. Effects that may arrive through the event loop are awaited with TestEnv::waitFor
 * or settle().
 */
#include "AppState.h"
#include "fake/FakeStatusItem.h"
#include "DesktopHostDouble.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "ShTray.h"
#include "ShTrayCommands.h"
#include "ShWindowGuard.h"
#include "StatusItem.h"
#include "TestEnv.h"
#include "TraySteps.h"

#include <QTest>
#include <QWindow>

namespace {

using TraySteps::join;
using TraySteps::setExitToTray;
using TraySteps::settle;

// The app's side of the status-area menu: settings can open, Quit Tandro is counted.
struct TrayCommandsDouble : ShTrayCommands
{
    int quits = 0;
    QString settingsWhyNot() const override { return QString(); }
    void quit() override { ++quits; }
};

} // namespace

// The status-bar item follows general.exitToTray, and the main window hides into it; its
// menu's entries reach the window, the desktop host and the app's commands.
class TestTray : public QObject
{
    Q_OBJECT

    FakeStatusItem *m_item = nullptr;
    std::unique_ptr<QWindow> m_main;
    // Counts calls of the window guard's own quit callback. It is kept apart from m_commands.quits
    // so that a test can tell which of the two ways out was taken.
    int m_quits = 0;
    QStringList m_settingsOpened;
    DesktopHostDouble m_desktop;
    TrayCommandsDouble m_commands;

    bool mainShown() const { return ShWindowGuard::isShown(m_main.get()); }

private slots:
    void initTestCase()
    {
        // The class keeps a raw pointer and never deletes it. The fake goes in before start(),
        // which is what adds the item counted below.
        m_item = TestEnv::installFake<FakeStatusItem>();
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
        ShWindowGuard::shared().setHost(&m_desktop);
        ShTray::shared().setHost(&m_desktop);
        m_desktop.settings = [this](const QString &page, const QString &) {
            m_settingsOpened.append(page);
        };
        QVERIFY(TraySteps::attachMain(m_main));

        ShTray::shared().setCommands(&m_commands);
        // The setting is absent at launch: the item is there.
        LogTail log;
        ShTray::shared().start();
        // A repeated start must change nothing: the count stays at one add, and the log holds a
        // single line.
        ShTray::shared().start();
        QVERIFY(m_item->exists());
        QCOMPARE(m_item->adds, 1);
        QCOMPARE(m_item->lastToolTip, QStringLiteral("Tandro"));
        QCOMPARE(m_item->lastMenu, (QStringList{"Open Tandro", "Settings", QString(), "Exit"}));
        QVERIFY(!m_item->lastIcon.isNull());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("general: status-area icon added")});
    }

    void cleanupTestCase()
    {
        // The singletons outlive this object, while m_commands and m_desktop are its members, so
        // the pointers to them are taken back here.
        ShTray::shared().setCommands(nullptr);
        ShTray::shared().setHost(nullptr);
        ShWindowGuard::shared().setHost(nullptr);
    }

    void init()
    {
        m_quits = 0;
        m_commands.quits = 0;
        m_settingsOpened.clear();
        QVERIFY(TraySteps::reset(m_item, m_main.get()));
    }

    void closeHidesIntoTheItem()
    {
        LogTail log;
        m_main->close(); // the window guard takes the close
        QVERIFY(TestEnv::waitFor([] { return ShTray::shared().hidden(); }));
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
        // A baseline taken while the item exists: bringing it back must raise the count by exactly
        // one, say from 1 to 2, whatever earlier tests added.
        const int adds = m_item->adds;

        // Opened after hide(), so the exact comparison below sees the removal line and not one
        // about hiding.
        LogTail log;
        setExitToTray(false);
        QVERIFY(!m_item->exists());
        QVERIFY(mainShown()); // not lost with the item
        QVERIFY(!ShTray::shared().hidden());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("general: status-area icon removed")});

        setExitToTray(true);
        // Two different values make both writes real changes, each with time to be delivered.
        // Neither may add the item again.
        SettingsStore::shared().set(QStringLiteral("some.other"), QJsonValue(1));
        settle();
        SettingsStore::shared().set(QStringLiteral("some.other"), QJsonValue(2));
        settle();
        QVERIFY(m_item->exists());
        QCOMPARE(m_item->adds, adds + 1);
    }

    void hideWithoutItemMinimises()
    {
        setExitToTray(false);
        ShTray::shared().hide();
        // hidden() tells of the window being in the status area, so it stays false for a minimised
        // window.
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
        QVERIFY(TestEnv::waitFor([this] { return m_main->windowStates() & Qt::WindowFullScreen; }));
        ShTray::shared().hide();
        // Checked straight after hide() with no wait, so full screen must already be left when the
        // call returns.
        QVERIFY(!(m_main->windowStates() & Qt::WindowFullScreen));
        QVERIFY(!m_main->isVisible());
        QVERIFY(ShTray::shared().hidden());
    }

    void preJoinKeepsTheWindow()
    {
        // The route alone is enough here: the test starts no meeting session, and hide() still has
        // to leave the window up.
        AppState::shared().setRoute(AppRoute::meeting(join()));
        settle();
        ShTray::shared().hide();
        QVERIFY(!ShTray::shared().hidden());
        QVERIFY(mainShown());
    }

    void clicks_data()
    {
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
        // Counted from here because the fake's total may already hold earlier menus; only the
        // difference belongs to this click.
        const int before = m_item->menusShown;
        m_item->click(StatusItem::Click(how));
        settle();
        QCOMPARE(m_item->menusShown - before, menus);
        QTEST(mainShown(), "shown");
    }

    void menuEntries()
    {
        ShTray::shared().refreshEntries();
        ShTray::shared().hide();
        m_item->choose(ShTray::OpenEntry);
        QVERIFY(TestEnv::waitFor([this] { return mainShown(); }));

        m_item->choose(ShTray::SettingsEntry);
        QVERIFY(TestEnv::waitFor([this] { return !m_settingsOpened.isEmpty(); }));
        QCOMPARE(m_settingsOpened, QStringList{QStringLiteral("General")});
    }

    // Quit Tandro is the app's own.
    void exitRunsTheAppsQuit()
    {
        m_item->choose(ShTray::ExitEntry);
        QVERIFY(TestEnv::waitFor([this] { return m_commands.quits == 1; }));
        QCOMPARE(m_quits, 0);
    }
};

TANDRO_TEST_MAIN(TestTray)
#include "tst_tray.moc"
