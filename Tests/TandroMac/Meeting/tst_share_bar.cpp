#include "TestEnv.h"
#include "MeetingWorld.h"
#include "ShareMeeting.h"

#include "RmHost.h"
#include "ScAnnotator.h"
#include "ScBarEnv.h"
#include "ScBarMenu.h"
#include "ScBarMenuContributor.h"
#include "ScBarMenus.h"
#include "ScFlyout.h"
#include "ScLayoutWindow.h"
#include "NotifySpies.h"
#include "ScPicker.h"
#include "ScMeetingWindow.h"
#include "ScShareBar.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "ScShareToast.h"
#include "ShareController.h"

#include "fake/FakeScreenCapture.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QTest>

namespace {

// The desktop as the bar samples it, set by each test: clock, pointer, keys and screens.
class FakeBarEnv final : public ScBarEnv
{
public:
    quint64 now = 1000;
    std::optional<QPoint> at = QPoint(5, 700);
    bool alt = false;
    bool other = false;
    bool mouse = false;
    bool key = false;
    QList<ScScreenArea> areas{{QRect(0, 0, 1920, 1080), QRect(0, 25, 1920, 1055)}};

    quint64 nowMs() const override { return now; }
    std::optional<QPoint> pointer() const override { return at; }
    bool altHeld() const override { return alt; }
    bool otherModifierHeld() const override { return other; }
    bool mouseButtonHeld() const override { return mouse; }
    bool otherKeyHeld() const override { return key; }
    QList<ScScreenArea> screens() const override { return areas; }
};

QStringList titles(const ScBarMenu &menu)
{
    QStringList out;
    for (const ScMenuRowData &r : menu.rows())
        out << (r.kind == ScMenuRowData::Separator ? QStringLiteral("-") : r.title);
    return out;
}

class FakeContributor final : public ScBarMenuContributor
{
public:
    int runs = 0;
    void addRows(const QString &owner, ScBarMenu &menu) override
    {
        if (owner != QLatin1String("bar.more"))
            return;
        ScMenuRowData r;
        r.id = QStringLiteral("annotate.allow");
        r.title = QStringLiteral("Disable annotation for others");
        r.action = [this] {
            ++runs;
        };
        menu.setRow(r);
    }
};

} // namespace

Q_DECLARE_METATYPE(QList<ScScreenArea>)

// The share bar's panel, tools and menus on a scripted desktop, with the share controller of a
// meeting of two on the loopback room and scripted capture sources.
class TstShareBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;
    std::unique_ptr<MeetingSession> host;
    std::unique_ptr<MeetingSession> viewer;
    FakeScreenCapture capture;
    std::unique_ptr<ShareController> share;
    FakeBarEnv env;

    void startShare(bool isWindow)
    {
        ScPickerChoice c;
        c.source = isWindow ? capture.windows.value(77) : capture.screens.first();
        share->start(c);
        QTRY_VERIFY(share->isSharing());
    }

    // Ticks every 16 ms of the scripted clock up to `ms` later.
    static void run(ScShareBar &bar, FakeBarEnv &e, quint64 ms)
    {
        const quint64 end = e.now + ms;
        while (e.now < end) {
            e.now = std::min(end, e.now + 16);
            bar.tick();
        }
    }

private slots:
    void initTestCase()
    {
        // No sound server: the More menu's computer-sound row says why it cannot act.
        qputenv("PULSE_SERVER", "unix:/nonexistent/tandro-no-sound-server");
        capture.windows.insert(77, fakeWindow(77, QStringLiteral("Slides")));
        QVERIFY(openShareMeeting(w, host, viewer, capture, share));
    }

    void init()
    {
        env = FakeBarEnv();
        ScShareBar::forgetSavedOrigin();
    }

    void cleanup()
    {
        share->stop();
        QTRY_VERIFY(!ScShareState::shared().sharing());
    }

    void cleanupTestCase()
    {
        closeShareMeeting(w, host, viewer, share);
    }

    // Each choice in the picker signals the properties it changes, not the others.
    void pickerSignals_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        QTest::newRow("picked") << "picked" << QByteArrayList{"picked"}
                                << QByteArrayList{"tab", "sound", "optimize", "portion", "layout", "hasWindows"};
        // The list shows every source: the tab only scrolls it.
        QTest::newRow("tab") << "tab" << QByteArrayList{"tab", "tabTap", "litTab"}
                             << QByteArrayList{"chosenId", "canShare", "sound", "optimize", "portion", "layout",
                                               "hasWindows"};
        QTest::newRow("section in sight") << "spyTab" << QByteArrayList{"spyTab", "litTab"}
                                          << QByteArrayList{"tab", "chosenId", "portion", "expanded"};
        QTest::newRow("expanded") << "expanded" << QByteArrayList{"expanded", "litTab"}
                                  << QByteArrayList{"tab", "chosenId", "portion", "showOwn"};
        QTest::newRow("sound available") << "soundAvailable" << QByteArrayList{"soundAvailable", "soundTip"}
                                         << QByteArrayList{"picked", "tab", "optimize", "portion", "layout"};
        QTest::newRow("sound") << "sound" << QByteArrayList{"sound"}
                               << QByteArrayList{"picked", "tab", "optimize", "portion", "layout"};
        QTest::newRow("optimize") << "optimize" << QByteArrayList{"optimize"}
                                  << QByteArrayList{"picked", "tab", "sound", "portion", "layout"};
        QTest::newRow("portion") << "portion" << QByteArrayList{"portion", "chosenId"}
                                 << QByteArrayList{"tab", "sound", "optimize", "layout"};
        QTest::newRow("layout") << "layout" << QByteArrayList{"layout"}
                                << QByteArrayList{"picked", "tab", "sound", "optimize", "portion"};
        QTest::newRow("reload") << "reload" << QByteArrayList{"hasWindows", "picked"}
                                << QByteArrayList{"tab", "sound", "optimize", "portion", "layout"};
    }
    void pickerSignals()
    {
        QFETCH(QString, op);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        FakeScreenCapture sources;
        ShareSource win = capture.windows.value(77);
        sources.windows.insert(77, win);
        ScPicker picker(sources, ScShareState::shared(), SettingsStore::shared(), 0, true);
        if (op == "sound" || op == "reload")
            picker.setSoundAvailable(true);
        if (op == "reload")
            picker.setPicked(win.id);
        NotifySpies spies(&picker);
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p), p.constData());
        if (op == "picked") {
            picker.setPicked(win.id);
        } else if (op == "tab") {
            picker.setTab(1);
        } else if (op == "spyTab") {
            picker.setSpyTab(1);
        } else if (op == "expanded") {
            picker.setExpanded(true);
        } else if (op == "soundAvailable") {
            picker.setSoundAvailable(true);
        } else if (op == "sound") {
            picker.setSound(true);
        } else if (op == "optimize") {
            picker.setOptimize(!picker.optimize());
        } else if (op == "portion") {
            picker.setPortion(true);
        } else if (op == "layout") {
            picker.setLayout(2);
        } else if (op == "reload") {
            sources.windows.clear(); // the picked window went away
            picker.reload();
        }
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p), p.constData());
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p), p.constData());
    }

    // The share opens its bar and the bar goes with the share, by its own Stop too.
    void theShareOwnsItsBar()
    {
        QVERIFY(!share->bar());
        QSignalSpy barChanged(share.get(), &ShareController::barChanged);
        startShare(false);
        QVERIFY(share->bar());
        QVERIFY(share->bar()->isOpen());
        QPointer<ScShareBar> bar = share->bar();
        bar->stopShare();
        QVERIFY(!share->isSharing());
        QVERIFY(!share->bar());
        QTRY_VERIFY(!bar);
        QVERIFY(barChanged.count() >= 2);
    }

    // Where the panel opens: centred 4 points under the top of the first screen's work area, or
    // where the last bar was left while that place is still on a screen.
    void placement_data()
    {
        QTest::addColumn<QList<ScScreenArea>>("screens");
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<QPoint>("origin");
        const ScScreenArea main{QRect(0, 0, 1920, 1080), QRect(0, 25, 1920, 1055)};
        const ScScreenArea right{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};
        // A screen share's strip is 890 wide; 4 points under the top is within the snap of it.
        QTest::newRow("default place") << QList<ScScreenArea>{main} << QPoint(-1, -1) << QPoint((1920 - 890) / 2, 25);
        QTest::newRow("where it was left")
            << QList<ScScreenArea>{main, right} << QPoint(2100, 400) << QPoint(2100, 400);
        QTest::newRow("its screen unplugged")
            << QList<ScScreenArea>{main} << QPoint(2100, 400) << QPoint((1920 - 890) / 2, 25);
        QTest::newRow("no screen at all") << QList<ScScreenArea>{} << QPoint(-1, -1) << QPoint((1280 - 890) / 2, 0);
    }
    void placement()
    {
        QFETCH(QList<ScScreenArea>, screens);
        QFETCH(QPoint, saved);
        QFETCH(QPoint, origin);
        startShare(false);
        // The share's own bar has left its place; these bars start from none.
        ScShareBar::forgetSavedOrigin();
        env.areas = screens;
        if (saved.x() >= 0) {
            ScShareBar first(*share, &env);
            first.open();
            // Dragged there, the button held.
            env.mouse = true;
            first.panelMoved(saved.x(), saved.y());
            env.mouse = false;
            first.close();
        }
        ScShareBar bar(*share, &env);
        bar.open();
        QCOMPARE(bar.frame().topLeft(), origin);
        QCOMPARE(bar.frame().size(), QSize(890, 87));
    }

    // The Presenter layout window opens centred on what is shared unless that covers the bar:
    // then beside the bar, on whichever side it fits, else whole on the screen away from the bar.
    void layoutWindowPlace_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("clear");
        const QRect fullHd(0, 0, 1920, 1080);
        const QRect low(0, 0, 1280, 800);
        const QRect small(0, 0, 1024, 600);
        QTest::newRow("room for it centred") << fullHd << QRect(515, 4, 890, 87) << QRect(662, 216, 596, 648) << true;
        QTest::newRow("no bar") << low << QRect() << QRect(342, 76, 596, 648) << true;
        QTest::newRow("800 high: under the bar") << low << QRect(195, 4, 890, 110) << QRect(342, 122, 596, 648) << true;
        QTest::newRow("bar at the foot: over it") << low << QRect(195, 690, 890, 110) << QRect(342, 34, 596, 648) << true;
        // Too low for it above or below the bar: whole on the screen, as far from the bar as it goes.
        const QRect laptop(0, 0, 1280, 720);
        QTest::newRow("720 high") << laptop << QRect(195, 4, 890, 110) << QRect(342, 72, 596, 648) << false;
        // Lower than the window itself: the bar's controls still stay uncovered.
        QTest::newRow("600 high") << small << QRect(67, 4, 890, 110) << QRect(214, 122, 596, 648) << true;
    }
    void layoutWindowPlace()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, bar);
        QFETCH(QRect, place);
        QFETCH(bool, clear);
        const QRect r = ScLayoutWindow::placeOver(area, bar, area);
        QCOMPARE(r, place);
        QCOMPARE(!r.intersects(bar), clear);
    }

    // A window manager that puts the panel elsewhere as it shows, or off the work area (off the
    // screen's left edge, under a taskbar) at any time, is asked again for a place inside it,
    // until it has insisted three times; a move with the button held is the person's and goes
    // where it goes.
    void managerPlacesOffTheWorkArea_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<QPoint>("origin");
        const QPoint asked((1920 - 890) / 2, 25);
        QTest::newRow("placed its own way as it shows") << QPoint(0, 25) << 1 << false << 0 << asked;
        QTest::newRow("moved inside the area later") << QPoint(0, 400) << 1 << false << 3000 << QPoint(0, 400);
        QTest::newRow("off the left edge") << QPoint(-53, 0) << 1 << false << 3000 << QPoint(0, 25);
        QTest::newRow("under a taskbar") << QPoint(300, 1010) << 1 << false << 3000 << QPoint(300, 1080 - 87);
        QTest::newRow("a manager that insists") << QPoint(-53, 0) << 4 << false << 0 << QPoint(-53, 0);
        QTest::newRow("dragged by the person") << QPoint(-53, 400) << 1 << true << 0 << QPoint(-53, 400);
    }
    void managerPlacesOffTheWorkArea()
    {
        QFETCH(QPoint, to);
        QFETCH(int, times);
        QFETCH(bool, held);
        QFETCH(int, afterMs);
        QFETCH(QPoint, origin);
        startShare(false);
        ScShareBar::forgetSavedOrigin();
        ScShareBar bar(*share, &env);
        bar.open();
        env.now += quint64(afterMs);
        env.mouse = held;
        for (int i = 0; i < times; ++i)
            bar.panelMoved(to.x(), to.y());
        env.mouse = false;
        QCOMPARE(bar.frame().topLeft(), origin);
    }

    // The bar's screen is unplugged while it shows there: it comes back to the default place.
    void unpluggedScreenBringsTheBarBack()
    {
        startShare(false);
        ScShareBar::forgetSavedOrigin();
        env.areas.append({QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)});
        ScShareBar bar(*share, &env);
        bar.open();
        env.mouse = true;
        bar.panelMoved(2100, 400);
        bar.tick();
        env.mouse = false;
        bar.tick();
        QCOMPARE(bar.frame().topLeft(), QPoint(2100, 400));
        env.areas.removeLast();
        bar.tick();
        QCOMPARE(bar.frame().topLeft(), QPoint((1920 - 890) / 2, 29));
        QVERIFY(env.areas.first().frame.contains(bar.frame().center()));
    }

    // The bar's Share stops this share and opens the picker for the next one.
    void newShareStopsAndPicksAgain()
    {
        startShare(false);
        share->bar()->act(QStringLiteral("share"));
        QVERIFY(!share->isSharing());
        QTRY_VERIFY(share->picker());
        share->picker()->cancel();
        QTRY_VERIFY(!share->picker());
        QVERIFY(!share->isSharing());
    }

    // A pinned bar let go near an edge of the work area (top 25, bottom 1080): flush with the
    // top within 12 points; near the bottom the tab goes above the bar, which stays put on screen.
    void dropAndSnap_data()
    {
        QTest::addColumn<int>("dropY");
        QTest::addColumn<int>("panelY");
        QTest::addColumn<bool>("tabBelow");
        QTest::newRow("10 below the top") << 35 << 25 << true;
        QTest::newRow("20 below the top") << 45 << 45 << true;
        QTest::newRow("above the top") << 2 << 25 << true;
        QTest::newRow("middle") << 500 << 500 << true;
        QTest::newRow("little room under the bar") << 1000 << 977 << false;
        QTest::newRow("within the margin of the bottom") << 1010 << 993 << false;
    }
    void dropAndSnap()
    {
        QFETCH(int, dropY);
        QFETCH(int, panelY);
        QFETCH(bool, tabBelow);
        startShare(false);
        ScShareBar bar(*share, &env);
        bar.open();
        env.mouse = true;
        bar.tick();
        bar.panelMoved(300, dropY);
        bar.tick();
        QCOMPARE(bar.frame().y(), dropY);
        env.mouse = false;
        bar.tick();
        QCOMPARE(bar.frame().y(), panelY);
        QCOMPARE(bar.tabBelow(), tabBelow);
        QCOMPARE(bar.frame().x(), 300);
    }

    // Hidden by command the bar slides to its tab; the pointer must leave, then entering the
    // tab's strip reveals it; a second away sends it back after the linger; a menu holds it.
    void hoverRevealsAndHides()
    {
        startShare(false);
        ScFlyout flyout(env);
        ScShareBar bar(*share, &env, &flyout);
        bar.open();
        const QRect f = bar.frame();
        env.at = f.topLeft() + QPoint(100, 10);
        bar.hideByCommand();
        QVERIFY(!bar.pinned());
        run(bar, env, 320);
        QCOMPARE(bar.progress(), 1.0);
        // Still on the bar: nothing until the pointer was seen outside.
        run(bar, env, 500);
        QCOMPARE(bar.progress(), 1.0);
        env.at = f.topLeft() + QPoint(100, 200);
        run(bar, env, 32);
        env.at = f.topLeft() + QPoint(100, 10);
        run(bar, env, 320);
        QCOMPARE(bar.progress(), 0.0);
        // A menu open keeps it however long the pointer is away.
        flyout.show(QStringLiteral("bar.more"), f.center(), true, new ScBarMenu(QStringLiteral("bar.more"), 368));
        env.at = f.topLeft() + QPoint(100, 300);
        run(bar, env, 3000);
        QCOMPARE(bar.progress(), 0.0);
        flyout.close();
        run(bar, env, 990);
        QCOMPARE(bar.progress(), 0.0);
        run(bar, env, 330);
        QCOMPARE(bar.progress(), 1.0);
        bar.showByCommand();
        run(bar, env, 320);
        QCOMPARE(bar.progress(), 0.0);
        QVERIFY(bar.pinned());
    }

    // Alt pressed and released on its own toggles the pin, through the bar's own sampling.
    void altTapTogglesThePin_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("withShift");
        QTest::addColumn<bool>("withClick");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("a quick tap") << 100 << false << false << false << true;
        QTest::newRow("held too long") << 700 << false << false << false << false;
        QTest::newRow("with Shift") << 100 << true << false << false << false;
        QTest::newRow("with a click") << 100 << false << true << false << false;
        QTest::newRow("with Tab, as Alt+Tab") << 100 << false << false << true << false;
    }
    void altTapTogglesThePin()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, withShift);
        QFETCH(bool, withClick);
        QFETCH(bool, withKey);
        QFETCH(bool, toggles);
        startShare(false);
        ScShareBar bar(*share, &env);
        bar.open();
        env.alt = true;
        env.other = withShift;
        bar.tick();
        if (withClick) {
            env.mouse = true;
            run(bar, env, 16);
            env.mouse = false;
        }
        if (withKey) {
            env.key = true;
            run(bar, env, 32);
            env.key = false;
        }
        run(bar, env, holdMs);
        env.alt = false;
        bar.tick();
        QCOMPARE(bar.pinned(), !toggles);
    }

    // The meeting window hidden for a share comes back as it was.
    void meetingWindowComesBackAsItWas_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("normal") << int(Qt::WindowNoState);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }
    void meetingWindowComesBackAsItWas()
    {
        QFETCH(int, before);
        QWindow w;
        w.resize(640, 480);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setWindowStates(Qt::WindowStates(before));
        QTRY_COMPARE(int(w.windowStates()), before);
        ScMeetingWindow::minimise(WindowStates::shared(), &w);
        QTRY_VERIFY(w.windowStates() & Qt::WindowMinimized);
        ScMeetingWindow::restore(&w);
        QTRY_COMPARE(int(w.windowStates()), before);
        // Brought back once, it keeps nothing for the next time.
        w.showNormal();
        QTRY_COMPARE(int(w.windowStates()), int(Qt::WindowNoState));
        ScMeetingWindow::minimise(WindowStates::shared(), &w);
        QTRY_VERIFY(w.windowStates() & Qt::WindowMinimized);
        ScMeetingWindow::restore(&w);
        QTRY_COMPARE(int(w.windowStates()), int(Qt::WindowNoState));
    }

    // The bar opens as the share starts. New share, Pause, Layout and Annotate act on the running
    // share: until it has started they say so, and then they act.
    void toolsWaitForTheShareToStart()
    {
        capture.firstPicture = false;
        ScPickerChoice c;
        c.source = capture.screens.first();
        share->start(c);
        capture.firstPicture = true;
        QTRY_VERIFY(capture.running() > 0);
        QVERIFY(share->isStarting());
        ScShareBar bar(*share, &env);
        bar.open();
        const QStringList waiting{"share", "pause", "layout", "annotate"};
        for (const QString &key : waiting) {
            const ScBarTool *cell = bar.tools()->tool(key);
            QVERIFY2(cell && cell->shown && !cell->enabled, qPrintable(key));
            QVERIFY2(cell->reason.contains(QStringLiteral("started")), qPrintable(key));
        }
        QVERIFY(bar.tools()->tool(QStringLiteral("audio"))->enabled);
        capture.pictureAll();
        QTRY_VERIFY(share->isSharing());
        for (const QString &key : waiting) {
            QVERIFY2(bar.tools()->tool(key)->enabled, qPrintable(key));
            QVERIFY2(bar.tools()->tool(key)->reason.isEmpty(), qPrintable(key));
        }
        bar.act(QStringLiteral("annotate"));
        QVERIFY(share->annotator()->barOpen());
        bar.act(QStringLiteral("annotate"));
        QVERIFY(!share->annotator()->barOpen());
        bar.act(QStringLiteral("pause"));
        QVERIFY(share->isPaused());
        bar.act(QStringLiteral("pause"));
        QVERIFY(!share->isPaused());
    }

    // The strip follows the share: which tools show, their tips and the strikes.
    void toolsFollowTheShare()
    {
        startShare(true);
        ScShareBar bar(*share, &env);
        bar.open();
        const ScBarTools &t = *bar.tools();
        // A shared window cannot be annotated: the cell says so and does nothing.
        QVERIFY(t.tool(QStringLiteral("annotate"))->shown);
        QVERIFY(!t.tool(QStringLiteral("annotate"))->enabled);
        QVERIFY(t.tool(QStringLiteral("annotate"))->reason.contains(QStringLiteral("window")));
        bar.act(QStringLiteral("annotate"));
        QVERIFY(!share->annotator()->barOpen());
        QVERIFY(!t.tool(QStringLiteral("remote"))->shown);
        QVERIFY(t.tool(QStringLiteral("layout"))->shown);
        QVERIFY(t.tool(QStringLiteral("layout"))->enabled);
        // Layout opens the presenter layout window and closes it again.
        bar.act(QStringLiteral("layout"));
        QVERIFY(share->layoutWindow()->shown());
        bar.act(QStringLiteral("layout"));
        QVERIFY(!share->layoutWindow()->shown());
        // Eleven tools 994 wide; without layout, annotate and remote control 722.
        QCOMPARE(bar.stripWidth(), 722.0 + 84 + 84);
        QVERIFY(t.tool(QStringLiteral("audio"))->caret);
        QCOMPARE(t.tool(QStringLiteral("audio"))->struck, !host->features()->localMedia->micOn());
        const bool micWas = host->features()->localMedia->micOn();
        bar.act(QStringLiteral("audio"));
        QTRY_COMPARE(host->features()->localMedia->micOn(), !micWas);
        bar.tick();
        QTRY_COMPARE(t.tool(QStringLiteral("audio"))->struck, micWas);
        QCOMPARE(t.tool(QStringLiteral("audio"))->tip,
                 micWas ? QStringLiteral("Unmute my audio") : QStringLiteral("Mute my audio"));
        bar.act(QStringLiteral("pause"));
        QVERIFY(share->isPaused());
        QCOMPARE(t.tool(QStringLiteral("pause"))->label, QStringLiteral("Resume"));
        QCOMPARE(t.tool(QStringLiteral("pause"))->tip, QStringLiteral("Resume share"));
        QCOMPARE(bar.tabText(), QStringLiteral("Your screen sharing is paused"));
        QCOMPARE(bar.tabFaceWidth(), 307.33);
        // A tool that cannot act does nothing when clicked.
        bar.act(QStringLiteral("layout"));
        QVERIFY(share->isSharing());
    }

    // The More menu: rows for a screen or a window share, what cannot act says why, a feature
    // replaces its row, and "Hide floating meeting controls" unpins a pinned bar only.
    void moreMenu_data()
    {
        QTest::addColumn<bool>("isWindow");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("window") << true
                                << QStringList{"Hide floating meeting controls", "-", "Share computer sound",
                                               "Optimize for video sharing"};
        QTest::newRow("screen") << false << QStringList{"Disable annotation for others",
                                                        "Hide names of annotators",
                                                        "-",
                                                        "Hide floating meeting controls",
                                                        "-",
                                                        "Share computer sound",
                                                        "Optimize for video sharing"};
    }
    void moreMenu()
    {
        QFETCH(bool, isWindow);
        QFETCH(QStringList, rows);
        startShare(isWindow);
        ScFlyout flyout(env);
        ScShareBar bar(*share, &env, &flyout);
        bar.open();
        // Clicked on its button, the menu opens below the tab and leaves Stop share uncovered.
        const QRect strip = bar.stripRect().translated(bar.frame().topLeft());
        const std::optional<QPoint> pointerWas = env.at;
        env.at = QPoint(strip.right() - 40, strip.top() + 20);
        bar.act(QStringLiteral("more"));
        QVERIFY(flyout.isOpen());
        QCOMPARE(flyout.owner(), QStringLiteral("bar.more"));
        const QRect menuRect = flyout.place(QSize(368, 300));
        QVERIFY2(!menuRect.intersects(bar.tabRect().translated(bar.frame().topLeft())),
                 qPrintable(QStringLiteral("menu %1,%2 over the tab").arg(menuRect.x()).arg(menuRect.y())));
        env.at = pointerWas;
        ScBarMenu *menu = flyout.menu();
        QCOMPARE(titles(*menu), rows);
        QVERIFY(!menu->row(QStringLiteral("sound"))->enabled);
        QVERIFY(!menu->row(QStringLiteral("sound"))->reason.isEmpty());
        // Smoother video keeps the menu open and ticks in place.
        const bool before = share->optimizeOn();
        menu->activate(menu->indexOf(QStringLiteral("optimize")));
        QCOMPARE(share->optimizeOn(), !before);
        QVERIFY(flyout.isOpen());
        QCOMPARE(flyout.menu()->row(QStringLiteral("optimize"))->checked, !before);
        // A disabled row neither acts nor closes.
        menu->activate(menu->indexOf(QStringLiteral("sound")));
        QVERIFY(flyout.isOpen());
        menu->activate(menu->indexOf(QStringLiteral("hide")));
        QVERIFY(!flyout.isOpen());
        QVERIFY(!bar.pinned());
        // Unpinned already: the row only closes the menu.
        env.now += 1000;
        bar.act(QStringLiteral("more"));
        flyout.menu()->activate(flyout.menu()->indexOf(QStringLiteral("hide")));
        QVERIFY(!bar.pinned());
        share->setOptimizeLive(before);
    }

    // Escape in any of the app's windows, or a click on Pause, closes the open More menu, and
    // its button opens it again at once.
    void moreMenuClosesOnEscapeAndOnAnotherTool()
    {
        startShare(false);
        ScFlyout flyout(env);
        ScShareBar bar(*share, &env, &flyout);
        bar.open();
        QWindow other;
        auto escape = [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&other, &press);
            return press.isAccepted();
        };
        // Nothing open: the key is the window's.
        QVERIFY(!escape());
        bar.act(QStringLiteral("more"));
        QVERIFY(flyout.isOpen());
        QVERIFY(escape());
        QVERIFY(!flyout.isOpen());
        bar.act(QStringLiteral("more"));
        QVERIFY(flyout.isOpen());
        bar.act(QStringLiteral("pause"));
        QVERIFY(!flyout.isOpen());
        QVERIFY(share->isPaused());
        bar.act(QStringLiteral("more"));
        QVERIFY(flyout.isOpen());
        flyout.close();
        // Closed, the menu leaves the keys alone.
        QVERIFY(!escape());
    }

    // The annotation rows act on the share's annotator and close the menu; the next opening
    // reads the other way.
    void moreMenuAnnotationRows()
    {
        startShare(false);
        ScAnnotator *ann = share->annotator();
        QVERIFY(ann->allowViewers() && ann->names());
        ScFlyout flyout(env);
        ScShareBar bar(*share, &env, &flyout);
        bar.open();
        bar.act(QStringLiteral("more"));
        flyout.menu()->activate(flyout.menu()->indexOf(QStringLiteral("annotate.allow")));
        QVERIFY(!flyout.isOpen());
        QVERIFY(!ann->allowViewers());
        env.now += 1000;
        bar.act(QStringLiteral("more"));
        QCOMPARE(flyout.menu()->row(QStringLiteral("annotate.allow"))->title, QStringLiteral("Enable annotation for others"));
        flyout.menu()->activate(flyout.menu()->indexOf(QStringLiteral("annotate.names")));
        QVERIFY(!flyout.isOpen());
        QVERIFY(!ann->names());
        env.now += 1000;
        bar.act(QStringLiteral("more"));
        QCOMPARE(flyout.menu()->row(QStringLiteral("annotate.names"))->title, QStringLiteral("Show names of annotators"));
        ann->setViewersMayAnnotate(true);
        ann->setNames(true);
        // Titles follow the annotator while the menu is open.
        QCOMPARE(flyout.menu()->row(QStringLiteral("annotate.names"))->title, QStringLiteral("Hide names of annotators"));
    }

    // While someone controls the screen the menu ends with a separator and "Stop remote
    // control", added and taken away while it is open; the row ends control and closes.
    void moreMenuFollowsRemoteControl()
    {
        startShare(false);
        ScFlyout flyout(env);
        ScShareBar bar(*share, &env, &flyout);
        bar.open();
        bar.act(QStringLiteral("more"));
        ScBarMenu *menu = flyout.menu();
        QVERIFY(menu);
        QVERIFY(!menu->row(QStringLiteral("remote.stop")));
        share->remote()->showSampleController(QStringLiteral("Ada"));
        QCOMPARE(titles(*menu).mid(menu->count() - 2), (QStringList{"-", "Stop remote control"}));
        share->remote()->stopByPresenter(QStringLiteral("test"));
        QVERIFY(!menu->row(QStringLiteral("remote.stop")));
        QCOMPARE(titles(*menu).last(), QStringLiteral("Optimize for video sharing"));
        share->remote()->showSampleController(QStringLiteral("Ada"));
        menu->activate(menu->indexOf(QStringLiteral("remote.stop")));
        QVERIFY(!flyout.isOpen());
        QVERIFY(share->remote()->controllerId().isEmpty());
    }

    void contributorReplacesItsRow()
    {
        startShare(false);
        FakeContributor annotation;
        share->addBarContributor(&annotation);
        ScBarMenu *menu = ScBarMenus::more(*share->bar(), *share);
        std::unique_ptr<ScBarMenu> own(menu);
        const ScMenuRowData *row = menu->row(QStringLiteral("annotate.allow"));
        QVERIFY(row && row->enabled);
        QCOMPARE(menu->indexOf(QStringLiteral("annotate.allow")), 0);
        menu->activate(0);
        QCOMPARE(annotation.runs, 1);
        // Still there after the menu follows a change of the share.
        share->togglePause();
        QVERIFY(menu->row(QStringLiteral("annotate.allow"))->enabled);
        share->togglePause();
        share->removeBarContributor(&annotation);
    }

    // The caret menus read the meeting when they open.
    void caretMenus_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("participants, as host")
            << "participants" << QStringList{"Invite", "Mute all", "-", "Allow participants to unmute themselves"};
        QTest::newRow("share, as host") << "share"
                                        << QStringList{"Share settings", "-", "Host tools for share",
                                                       "One participant can share at a time",
                                                       "Multiple participants can share simultaneously"};
        QTest::newRow("chat") << "chat" << QStringList{"Chat with everyone"};
    }
    void caretMenus()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, rows);
        std::unique_ptr<ScBarMenu> menu(ScBarMenus::caret(key, ScShareBar::caretHost(*host), *share));
        QVERIFY(menu);
        QCOMPARE(titles(*menu), rows);
        if (key == QLatin1String("share")) {
            const bool multi = host->features()->hostTools->security().multiShare;
            QCOMPARE(menu->row(QStringLiteral("multiShare"))->checked, multi);
            QCOMPARE(menu->row(QStringLiteral("oneShare"))->checked, !multi);
        }
        QVERIFY(!ScBarMenus::caret(QStringLiteral("nothing"), ScShareBar::caretHost(*host), *share));
    }

    void deviceSection_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("sameAsSystem");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("ticked");
        QTest::newRow("system default") << "" << true
                                        << QStringList{"Same as system (External Mic)", "External Mic", "Speakers"}
                                        << 0;
        QTest::newRow("picked device") << "b" << true
                                       << QStringList{"Same as system (External Mic)", "External Mic", "Speakers"} << 2;
        QTest::newRow("picked device gone")
            << "zz" << true << QStringList{"Same as system (External Mic)", "External Mic", "Speakers"} << -1;
        QTest::newRow("camera, default") << "" << false << QStringList{"External Mic", "Speakers"} << -1;
    }
    void deviceSection()
    {
        QFETCH(QString, picked);
        QFETCH(bool, sameAsSystem);
        QFETCH(QStringList, rows);
        QFETCH(int, ticked);
        QString chosen = QStringLiteral("none");
        const QList<MtDevice> list{{QStringLiteral("a"), QStringLiteral("External Mic (USB)")},
                                   {QStringLiteral("b"), QStringLiteral("Speakers ( )")}};
        const auto section = ScBarMenus::devices(list, picked, sameAsSystem, [&](const QString &id) { chosen = id; });
        QStringList got;
        int tick = -1;
        for (int i = 0; i < section.size(); ++i) {
            got << section[i].title;
            if (section[i].checked) {
                QCOMPARE(tick, -1);
                tick = i;
            }
        }
        QCOMPARE(got, rows);
        QCOMPARE(tick, ticked);
        section.last().action();
        QCOMPARE(chosen, QStringLiteral("b"));
        QCOMPARE(section.last().tip, QStringLiteral("Speakers ( )"));
        const auto empty = ScBarMenus::devices({}, picked, sameAsSystem, {});
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty.first().title,
                 sameAsSystem ? QStringLiteral("No devices found") : QStringLiteral("No camera found"));
    }

    void shortName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("built-in") << "Laptop Microphone (Built-in)"
                                  << "Laptop Microphone";
        QTest::newRow("blank inside") << "Speakers ( )"
                                      << "Speakers";
        QTest::newRow("only brackets") << "(Default)"
                                       << "(Default)";
        QTest::newRow("unclosed") << "USB Audio (2"
                                  << "USB Audio (2";
        QTest::newRow("nothing before") << " \t(X)"
                                        << " \t(X)";
        QTest::newRow("plain") << "Headset"
                               << "Headset";
    }
    void shortName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(ScBarMenus::shortName(name), shown);
    }

    // One flyout at a time; the click that closed one, where it closed it, does not reopen it
    // within 350 ms. Escape or another tool closing it leaves its button free.
    void flyoutToggle_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("open");
        QTest::newRow("same button at once") << "bar.more" << 100 << QPoint() << false << false;
        QTest::newRow("same button, the click slid a little") << "bar.more" << 100 << QPoint(3, 2) << false << false;
        QTest::newRow("same button held long") << "bar.more" << 350 << QPoint() << false << true;
        QTest::newRow("another button") << "bar.chat" << 100 << QPoint() << false << true;
        QTest::newRow("closed by a press elsewhere") << "bar.more" << 100 << QPoint(-160, 0) << false << true;
        QTest::newRow("closed by Escape") << "bar.more" << 100 << QPoint() << true << true;
    }
    void flyoutToggle()
    {
        QFETCH(QString, second);
        QFETCH(int, afterMs);
        QFETCH(QPoint, moved);
        QFETCH(bool, dismissed);
        QFETCH(bool, open);
        ScFlyout flyout(env);
        const QPoint button(900, 1040);
        env.at = button;
        flyout.toggle(QStringLiteral("bar.more"), {}, false, new ScBarMenu(QStringLiteral("bar.more"), 368));
        QVERIFY(flyout.isOpen());
        // The press closes it where the pointer is, the release on the button toggles.
        env.at = button + moved;
        if (dismissed)
            flyout.dismiss();
        else
            flyout.close();
        QVERIFY(!flyout.isOpen());
        env.now += quint64(afterMs);
        env.at = button;
        flyout.toggle(second, {}, false, new ScBarMenu(second, 300));
        QCOMPARE(flyout.isOpen(), open);
        // A toggle of the open one closes it.
        if (open) {
            flyout.toggle(second, {}, false, new ScBarMenu(second, 300));
            QVERIFY(!flyout.isOpen());
        }
    }

    void flyoutPlace_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<bool>("alignRight");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("hangs below") << QPoint(500, 100) << false << QSize(300, 200) << QRect(500, 100, 300, 200);
        QTest::newRow("right-aligned") << QPoint(500, 100) << true << QSize(300, 200) << QRect(200, 100, 300, 200);
        QTest::newRow("kept inside on the right")
            << QPoint(1800, 100) << false << QSize(300, 200) << QRect(1616, 100, 300, 200);
        QTest::newRow("kept inside at the bottom")
            << QPoint(500, 1000) << false << QSize(300, 200) << QRect(500, 876, 300, 200);
        QTest::newRow("right-aligned at the left edge")
            << QPoint(100, 100) << true << QSize(300, 200) << QRect(4, 100, 300, 200);
        QTest::newRow("anchor off every screen")
            << QPoint(5000, 100) << false << QSize(300, 200) << QRect(1616, 100, 300, 200);
        QTest::newRow("tiny content") << QPoint(500, 100) << false << QSize(0, 0) << QRect(500, 100, 40, 20);
    }
    void flyoutPlace()
    {
        QFETCH(QPoint, anchor);
        QFETCH(bool, alignRight);
        QFETCH(QSize, size);
        QFETCH(QRect, rect);
        ScFlyout flyout(env);
        flyout.show(QStringLiteral("bar.more"), anchor, alignRight, new ScBarMenu(QStringLiteral("bar.more"), 368));
        QCOMPARE(flyout.place(size), rect);
    }

    // The notice: one at a time, six seconds each, 200 to 640 wide under the bar's default place.
    void toast()
    {
        ScShareToast toast(ScShareState::shared(), nullptr, &env);
        toast.show(QStringLiteral("Participants can now see your screen"));
        QVERIFY(toast.shown());
        QVERIFY(toast.remainingMs() > 5000);
        toast.show(QStringLiteral("Second"));
        QCOMPARE(toast.text(), QStringLiteral("Second"));
        QVERIFY(toast.remainingMs() > 5000);
        toast.close();
        QVERIFY(!toast.shown());
        QCOMPARE(toast.remainingMs(), 0);
        toast.close();
        QCOMPARE(toast.place(50), QRect((1920 - 200) / 2, 25 + 103, 200, 36));
        QCOMPARE(toast.place(2000), QRect((1920 - 640) / 2, 25 + 103, 640, 36));
    }
};

TANDRO_QTEST_MAIN(TstShareBar)
#include "tst_share_bar.moc"
