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
#include "TraySteps.h"

#include <QTest>
#include <QWindow>

namespace {

using TraySteps::join;
using TraySteps::setExitToTray;
using TraySteps::settle;

} // namespace

// The status-area menu as the app wires it: its Settings entry follows the main menu's, and its
// Quit Tandro is the menu's.
class TestTrayWiring : public QObject
{
    Q_OBJECT

    FakeStatusItem *m_item = nullptr;
    // Filled by attachMain() in initTestCase(); the tests that move or look at the window rely on
    // it being set.
    std::unique_ptr<QWindow> m_main;
    // Raised by the quit callback in place of a real quit, so the process lives on to check it.
    int m_quits = 0;
    QStringList m_settingsOpened;
    DesktopDouble m_desktop;

    bool mainShown() const { return ShWindowGuard::isShown(m_main.get()); }

private slots:
    void initTestCase()
    {
        m_item = TestEnv::installFake<FakeStatusItem>();
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
        m_desktop.install();
        // Only the page is noted; the second argument is ignored.
        m_desktop.settings = [this](const QString &page, const QString &) {
            m_settingsOpened.append(page);
        };
        // A failure here stops the run before the tray is started, as nothing after it makes sense
        // without a main window.
        QVERIFY(TraySteps::attachMain(m_main));

        ShAppWiring::wireTray();
        ShTray::shared().start();
        QVERIFY(m_item->exists());
    }

    void init()
    {
        m_quits = 0;
        m_settingsOpened.clear();
        // Checked, because QTest skips the test function when init() fails; a test does not run on
        // a half-reset window.
        QVERIFY(TraySteps::reset(m_item, m_main.get()));
    }

    // "Settings" acts from the start: the settings window is the app's own, whatever other
    // areas are connected; a re-added item keeps it on.
    void settingsEntryActs_data()
    {
        QTest::addColumn<bool>("targets");
        QTest::addColumn<bool>("readded");
        // All four combinations of the two flags, so the entry is tried with and without targets,
        // on the first item and on a new one.
        QTest::newRow("menu targets absent") << false << false;
        QTest::newRow("menu targets absent, item added again") << false << true;
        QTest::newRow("menu targets installed") << true << false;
        QTest::newRow("menu targets installed, item added again") << true << true;
    }

    void settingsEntryActs()
    {
        QFETCH(bool, targets);
        QFETCH(bool, readded);
        QStringList calls;
        LaterAreasDouble::Menu menu;
        // The double writes to this local list through a pointer, so the list is declared first
        // and destroyed last.
        menu.calls = &calls;
        if (targets)
            menu.install();
        // Announces a change even when nothing was installed, which must not turn the entry off.
        emit ShMenuGate::shared().changed();
        if (readded) {
            setExitToTray(false);
            setExitToTray(true);
        }
        QVERIFY(m_item->exists());
        QVERIFY(!m_item->disabled.contains(ShTray::SettingsEntry));
        QVERIFY(!m_item->disabled.contains(ShTray::OpenEntry));
        QVERIFY(!m_item->disabled.contains(ShTray::ExitEntry));
        // The size is taken just before the choice, so the check below demands exactly one
        // opening, not merely some opening.
        const qsizetype before = m_settingsOpened.size();
        m_item->choose(ShTray::SettingsEntry);
        settle();
        QCOMPARE(m_settingsOpened.size(), before + 1);
    }

    // Exit at home saves the placement, takes the item away and quits.
    void exitAtHome()
    {
        const QRect moved = m_main->geometry().translated(37, 0);
        m_main->setGeometry(moved);
        // The exit below saves what ShPlacement knows, so the new geometry has to arrive there
        // before the entry is chosen.
        QVERIFY(TestEnv::waitFor([&] { return ShPlacement::shared().normal() == moved; }));
        LogTail log;
        const int removes = m_item->removes;
        m_item->choose(ShTray::ExitEntry);
        // The quit is the last thing waited for; the removed item, the stored x and the log line
        // are then checked without further waiting.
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
        // There is no event to wait for when the exit is refused, so the loop is simply given time
        // to do something wrong.
        settle();
        QCOMPARE(m_quits, 0);
        QVERIFY(m_item->exists());
        QVERIFY(mainShown());
    }
};

TANDRO_TEST_MAIN(TestTrayWiring)
#include "tst_tray_wiring.moc"
