/*
 * Drives a share controller through a whole share, from the choice of a source to the tile on the
 * viewer's side, against a capture whose screens, windows and failures the tests script. A test
 * starts a share, changes the fake's sources or the settings, calls watchTick by hand where the
 * controller has to notice, and reads the result from the recorded capture plans, the notices and
 * the viewer's tiles. Local effects are mostly checked at once; what has to cross the room or is
 * applied later is polled with the QTRY macros. The settings store and the share state are shared
 * by the whole process, so what a test puts there has to be taken out again. The later tests use
 * the picker on its own, or plain functions with tables of numbers.
 */
#include "MeetingWorld.h"
#include "ShareMeeting.h"

#include "MeetingTiles.h"
#include "MtDualLook.h"
#include "MtDualShare.h"
#include "MtShareSend.h"
#include "ScPicker.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "ShareController.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "fake/FakeScreenCapture.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Builds the answer the picker would give, so that a test can start a share without opening one.
// Fields not set here keep what default construction gives them.
ScPickerChoice choiceOf(const ShareSource &source, bool portion = false)
{
    ScPickerChoice c;
    c.source = source;
    c.portion = portion;
    return c;
}

// Reads the tile list of the given session. For the viewer it turns true or false some time after
// the host acts, because the change has to travel through the room, so callers poll it.
bool hasScreenTile(const MeetingSession &s)
{
    const auto &tiles = s.features()->tiles->tileList();
    return std::any_of(tiles.begin(), tiles.end(), [](const MtTileModel &t) { return t.isScreen; });
}

} // namespace

// The share controller in a meeting of two on the loopback room, with scripted screens and
// windows: start and stop as the viewer sees them, refusals, self-ends, pause and the picker.
// The fake capture's sources, as the picker lists them.
static const QString kFirstScreen = QStringLiteral("screen:fake-0");
// The fake starts with one screen; tests that need this second one append it to the list
// themselves.
static const QString kSecondScreen = QStringLiteral("screen:fake-1");
// The id under which the picker lists the window that init stores with the key 77.
static const QString kWindow = QStringLiteral("window:77");

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which fill the rows for the slot of the same name. init and cleanup run around each row, so rows
// share no meeting and no capture.
class TstShareController : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;
    std::unique_ptr<MeetingSession> host;
    std::unique_ptr<MeetingSession> viewer;
    // The controller works on this very object, not on a copy: a test that changes windows or
    // screens here changes what the next start, tick or listing sees.
    FakeScreenCapture capture;
    // Declared after the capture and the sessions, so it is destroyed before them, as members go
    // in reverse order.
    std::unique_ptr<ShareController> share;

private slots:
    void init()
    {
        // Assigning a new value clears the recorded plans, updates and listings and the scripted
        // failures, so the counts in a test begin at zero. The object itself stays in place.
        capture = FakeScreenCapture();
        // The window stands at (100, 80) and is 640 x 480, the numbers the border tests rely on.
        capture.windows.insert(77, fakeWindow(77, QStringLiteral("Slides")));
        QVERIFY(openShareMeeting(w, host, viewer, capture, share));
    }

    void cleanup()
    {
        // Removing the keys, rather than writing values, brings the defaults back for the next
        // test. cleanup also runs after a failed test, so a test need not undo its settings. A
        // test that writes another key has to add it here.
        for (const char *key : {"share.greenBorder", "share.showOwnWindows", "share.showOwnChrome", "share.limitFps",
                                "share.limitFpsValue", "share.sound"})
            SettingsStore::shared().remove(QString::fromLatin1(key));
        closeShareMeeting(w, host, viewer, share);
        // Checked after the meeting is closed: a share still marked as running in the shared state
        // would leak into the next test.
        QVERIFY(!ScShareState::shared().sharing());
    }

    // A window share reaches the viewer's stage as a screen tile; stopping stops the capture,
    // unpublishes the track and takes the tile away.
    void windowShareReachesTheViewer()
    {
        // The spy is made before the share starts, so it cannot miss the signal.
        QSignalSpy stopped(share.get(), &ShareController::stopped);
        share->start(choiceOf(capture.windows.value(77)));
        // Either answer is right here: the share may still be starting or may be up already when
        // start returns.
        QVERIFY(share->isStarting() || share->isSharing());
        QTRY_VERIFY(share->isSharing());
        QVERIFY(share->publication());
        QVERIFY(share->shareIsWindow());
        QVERIFY(ScShareState::shared().sharing());
        // plans gets one entry for each start of a capture, so its size shows whether a capture
        // was started again.
        QCOMPARE(capture.plans.size(), 1);
        QCOMPARE(capture.plans[0].windowId, 77u);
        QCOMPARE(capture.plans[0].fps, 15);
        QTRY_VERIFY(hasScreenTile(*viewer));

        share->stop();
        // stop takes effect locally before it returns: the controller no longer shares and the
        // capture has ended. The signal and the viewer's tile may come later and are polled.
        QVERIFY(!share->isSharing());
        QCOMPARE(capture.running(), 0);
        QTRY_COMPARE(stopped.count(), 1);
        QTRY_VERIFY(!hasScreenTile(*viewer));
        // The host may keep other publications; what must be gone is the screen video.
        QVERIFY(host->room()->localParticipant().trackPublications().empty() ||
                std::none_of(host->room()->localParticipant().trackPublications().begin(),
                             host->room()->localParticipant().trackPublications().end(),
                             [](const auto &p) { return p->source() == tandro::room::TrackSource::ScreenShareVideo; }));
    }

    // The border: outside a shared window, following it, amber while paused; outside a portion;
    // none around a whole screen, where it would be in the picture.
    void borderMarksWhatIsShared()
    {
        share->start(choiceOf(capture.windows.value(77)));
        QTRY_VERIFY(share->isSharing());
        ScBorder *border = share->border();
        QVERIFY(border->shown());
        QCOMPARE(border->around(), QRect(100, 80, 640, 480));
        // The edges are 2 points thick and lie outside the window. The top one starts at 100 - 2 =
        // 98 and 80 - 2 = 78 and is 640 + 2 + 2 = 644 wide, so the corners belong to the top and
        // bottom edges. The bottom one starts at 80 + 480 = 560, the right one at 100 + 640 = 740,
        // and the side edges are just as high as the window.
        QCOMPARE(border->edge(0), QRect(98, 78, 644, 2));
        QCOMPARE(border->edge(1), QRect(98, 560, 644, 2));
        QCOMPARE(border->edge(2), QRect(98, 80, 2, 480));
        QCOMPARE(border->edge(3), QRect(740, 80, 2, 480));
        const QColor live = border->color();
        share->togglePause();
        QVERIFY(border->color() != live);
        share->togglePause();
        QCOMPARE(border->color(), live);
        // Moving the fake window tells nobody; the border follows when the watch tick reads the
        // frame again.
        capture.windows[77].frame = QRect(300, 200, 500, 400);
        share->watchTick();
        QCOMPARE(border->around(), QRect(300, 200, 500, 400));
        share->stop();
        QVERIFY(!border->shown());
        capture.windows[77].frame = QRect(100, 80, 640, 480);

        share->start(choiceOf(capture.screens.first()));
        QTRY_VERIFY(share->isSharing());
        QVERIFY(!border->shown());
        share->stop();
        // A portion has its frame instead.
        share->start(choiceOf(capture.screens.first(), true));
        QTRY_VERIFY(share->isSharing());
        QVERIFY(!border->shown());
        QVERIFY(share->region()->shown());
        // The frame on the screen and the rectangle that is captured must agree, or the user would
        // see a different area marked than the one being sent.
        QCOMPARE(share->region()->inner(), share->regionRect());
        share->stop();
        QVERIFY(!share->region()->shown());
    }

    // A Share screen setting changed during a share reaches the running share at the next watch
    // tick: the capture follows the new plan (started again only for a new frame rate), and the
    // border follows its switch. Settings the page does not apply live leave the share alone.
    void settingsChangedDuringAShare_data()
    {
        // window picks what is shared, the window or the first screen. restarted, border, showOwn
        // and fps are what must hold after the tick that follows the change.
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("showOwn");
        QTest::addColumn<int>("fps");
        QTest::newRow("border off") << true << "share.greenBorder" << QVariant(false) << false << false << false << 15;
        // Writing the value that already holds must not count as a change.
        QTest::newRow("border set to what it was")
            << true << "share.greenBorder" << QVariant(true) << false << true << false << 15;
        // This row shares a whole screen, which has no border, so the border column is false
        // although the border setting is untouched.
        QTest::newRow("own windows shown") << false << "share.showOwnWindows" << QVariant(true) << false << false
                                           << true << 15;
        QTest::newRow("own chrome") << false << "share.showOwnChrome" << QVariant(true) << false << false << false
                                    << 15;
        // Turning the limit on without setting a value gives 10, so 15 frames a second become 10.
        // That is a new frame rate, so the capture starts again and plans grows to 2.
        QTest::newRow("frame-rate limit on") << true << "share.limitFps" << QVariant(true) << true << true << false
                                             << 10;
        // The value 4 has no effect while the switch is off, so the rate stays at 15.
        QTest::newRow("limit value with the limit off")
            << true << "share.limitFpsValue" << QVariant(4) << false << true << false << 15;
        QTest::newRow("sound waits for the next share")
            << true << "share.sound" << QVariant(true) << false << true << false << 15;
    }
    void settingsChangedDuringAShare()
    {
        QFETCH(bool, window);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, restarted);
        QFETCH(bool, border);
        QFETCH(bool, showOwn);
        QFETCH(int, fps);
        share->start(choiceOf(window ? capture.windows.value(77) : capture.screens.first()));
        QTRY_VERIFY(share->isSharing());
        QCOMPARE(capture.plans.size(), 1);
        // A tick before any change must leave the capture alone; otherwise the counts below would
        // say nothing about the setting.
        share->watchTick();
        QCOMPARE(capture.plans.size(), 1);
        SettingsStore::shared().setValue(key, value);
        share->watchTick();
        QVERIFY(share->isSharing());
        // The border changes within the tick itself, while the new capture plan may be applied
        // later and is polled.
        QCOMPARE(share->border()->shown(), border);
        // latest gives the plan in force, whether it came with a start or with an update to the
        // running capture.
        QTRY_COMPARE(capture.latest().showOwnWindows, showOwn);
        QTRY_COMPARE(capture.latest().fps, fps);
        QTRY_COMPARE(capture.plans.size(), restarted ? 2 : 1);
        // After a restart the earlier capture must have ended, so that one is left running and not
        // two.
        QCOMPARE(capture.running(), 1);
        // Applied once: the next tick sees nothing new.
        share->watchTick();
        QCOMPARE(capture.plans.size(), restarted ? 2 : 1);
        share->stop();
    }

    // Changes that come close together make one new plan: a drag's moves, several helper windows
    // opening at once. Only a new area or frame rate starts the capture again.
    void changesCloseTogetherMakeOnePlan_data()
    {
        // starts is the size of plans at the end, the first start included; updates counts the
        // changes made to a running capture without starting it again.
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("helpers");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("updates");
        // Three moves give one new start: 1 + 1 = 2.
        QTest::newRow("three moves of the portion") << 3 << 0 << 2 << 0;
        QTest::newRow("three helper windows") << 0 << 3 << 1 << 1;
        // The new area needs a restart, and that one plan carries the excluded helper windows as
        // well, so no separate update is left to make.
        QTest::newRow("moves and helpers") << 2 << 2 << 2 << 0;
    }
    void changesCloseTogetherMakeOnePlan()
    {
        QFETCH(int, moves);
        QFETCH(int, helpers);
        QFETCH(int, starts);
        QFETCH(int, updates);
        share->start(choiceOf(capture.screens.first(), moves > 0));
        QTRY_VERIFY(share->isSharing());
        QCOMPARE(capture.plans.size(), 1);
        // A copy taken once the share is up, so that updates made during the start are not counted
        // in the difference below.
        const QList<CapturePlan> before = capture.updates;
        ScRegionFrame *frame = share->region();
        QRect portion = share->regionRect();
        if (moves > 0) {
            // The point (20, 20) of the panel lies on the tab, the part that moves the whole
            // portion. press takes the point both within the panel and on the screen.
            const QPoint global = frame->panelRect().topLeft() + QPoint(20, 20);
            frame->press(QPoint(20, 20), global);
            // Each position is measured from the press, not from the move before. With three moves
            // the last one is 30 to the right, so the portion moves by 30 and not by 10 + 20 + 30
            // = 60.
            for (int i = 1; i <= moves; ++i)
                frame->moveTo(global + QPoint(10 * i, 0));
            frame->release();
            portion.translate(10 * moves, 0);
        }
        QList<quint32> ids;
        for (int i = 0; i < helpers; ++i) {
            // Made-up ids are enough here, because the test looks at the ids in the plan and opens
            // no window.
            ids.append(quint32(0x7000 + i));
            ScShareState::shared().addHelper(ids.last());
        }
        // Waits for a single plan that holds both the final area and all the helper ids; the
        // counts are read after that. Without moves the whole screen is shared and the region must
        // be empty.
        QTRY_VERIFY(capture.latest().region == (moves > 0 ? portion : QRect()) &&
                    std::all_of(ids.begin(), ids.end(),
                                [this](quint32 id) { return capture.latest().excludedWindowIds.contains(id); }));
        QCOMPARE(capture.plans.size(), starts);
        QCOMPARE(capture.updates.size() - before.size(), updates);
        QCOMPARE(capture.running(), 1);
        share->stop();
        // The share state outlives the test, so the ids have to be taken out by hand.
        for (const quint32 id : std::as_const(ids))
            ScShareState::shared().removeHelper(id);
    }

    // While a screen share shows the app's own windows, a helper window opened during it stays
    // invisible until the capture leaves it out; otherwise nothing holds it.
    void newHelperHeldUntilLeftOut_data()
    {
        // held tells whether the helper must be invisible right after it is shown. That takes both
        // a screen share and the setting; the last row has the setting without the screen.
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("showOwn");
        QTest::addColumn<bool>("held");
        QTest::newRow("screen with the app's windows") << false << true << true;
        QTest::newRow("screen without them") << false << false << false;
        QTest::newRow("window share") << true << true << false;
    }
    void newHelperHeldUntilLeftOut()
    {
        QFETCH(bool, window);
        QFETCH(bool, showOwn);
        QFETCH(bool, held);
        // Set before the start, so the first plan already has it and no later tick is needed.
        SettingsStore::shared().setValue(QStringLiteral("share.showOwnWindows"), showOwn);
        share->start(choiceOf(window ? capture.windows.value(77) : capture.screens.first()));
        QTRY_VERIFY(share->isSharing());
        QWindow helper;
        helper.setGeometry(40, 40, 120, 80);
        // Asking for winId creates the native window, so the id is known before the window is
        // shown.
        const quint32 id = quint32(helper.winId());
        // Starts as true because a window that is not held keeps its opacity and may give no
        // signal at all.
        bool leftOutWhenShown = true;
        // Looks at the plan at the very moment the window becomes visible. A check made afterwards
        // would pass even if the window had been in the picture for a while.
        connect(&helper, &QWindow::opacityChanged, this, [&](qreal o) {
            if (o > 0)
                leftOutWhenShown = capture.latest().excludedWindowIds.contains(id);
        });
        // Registered before show, so that a held window is already invisible when it appears.
        ScShareState::shared().addHelper(id);
        helper.show();
        QCOMPARE(helper.opacity() == 0, held);
        QCOMPARE(ScShareState::shared().heldWindows().contains(&helper), held);
        QTRY_VERIFY(capture.latest().excludedWindowIds.contains(id));
        QTRY_COMPARE(helper.opacity(), 1.0);
        QVERIFY(leftOutWhenShown);
        QVERIFY(ScShareState::shared().heldWindows().isEmpty());
        // Taken out while the window still exists; helper is destroyed when the test returns.
        ScShareState::shared().removeHelper(id);
        share->stop();
    }

    // A border switched back on comes back around the shared window, in the paused look while paused.
    void borderSwitchedBackOnDuringAPausedShare()
    {
        share->start(choiceOf(capture.windows.value(77)));
        QTRY_VERIFY(share->isSharing());
        // The colour before the pause is the one to compare with, since the border is off and on
        // again before the next look at it.
        const QColor live = share->border()->color();
        share->togglePause();
        SettingsStore::shared().setValue(QStringLiteral("share.greenBorder"), false);
        share->watchTick();
        QVERIFY(!share->border()->shown());
        SettingsStore::shared().setValue(QStringLiteral("share.greenBorder"), true);
        share->watchTick();
        QVERIFY(share->border()->shown());
        QCOMPARE(share->border()->around(), QRect(100, 80, 640, 480));
        // The border is switched on while the share is already paused, so it cannot rely on seeing
        // the pause happen to get the paused colour.
        QVERIFY(share->border()->color() != live);
        share->stop();
    }

    // Moving the portion by its tab or resizing it by its ring: kept on the screen (1280 x 720),
    // never below 120 points a side; each accepted change is captured.
    void portionFrameMovesAndResizes_data()
    {
        // grab is a point within the panel, by is how far the pointer travels from there in all,
        // and portion is the area expected afterwards.
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QRect>("portion");
        // The portion starts at (256, 144, 768, 432); its panel at (246, 110).
        QTest::newRow("tab right and down") << QPoint(20, 20) << QPoint(100, 50) << QRect(356, 194, 768, 432);
        // Moving up by 500 would put the portion at -356. It stops at 34, which is the height of
        // the panel above the portion (144 - 110), so the tab stays on the screen.
        QTest::newRow("tab past the top") << QPoint(20, 20) << QPoint(0, -500) << QRect(256, 34, 768, 432);
        // The portion alone could go to 1280 - 768 = 512. It stops at 502 because the 10 points of
        // ring to its right stay on the screen too.
        QTest::newRow("tab past the right") << QPoint(20, 20) << QPoint(900, 0) << QRect(502, 144, 768, 432);
        // The right side stays at 256 + 768 = 1024 while the left one moves to 356, which leaves a
        // width of 668.
        QTest::newRow("left edge in") << QPoint(3, 200) << QPoint(100, 0) << QRect(356, 144, 668, 432);
        // The width would turn negative, so it is held at 120 and the left side stops at 1024 -
        // 120 = 904.
        QTest::newRow("left edge past the width") << QPoint(3, 200) << QPoint(1000, 0) << QRect(904, 144, 120, 432);
        // Both sides grow by 100, to 868 and 532, while the top-left corner stays where it is.
        QTest::newRow("bottom-right corner out") << QPoint(785, 475) << QPoint(100, 100) << QRect(256, 144, 868, 532);
        QTest::newRow("inside the portion: nothing")
            << QPoint(300, 200) << QPoint(100, 100) << QRect(256, 144, 768, 432);
    }
    void portionFrameMovesAndResizes()
    {
        QFETCH(QPoint, grab);
        QFETCH(QPoint, by);
        QFETCH(QRect, portion);
        share->start(choiceOf(capture.screens.first(), true));
        QTRY_VERIFY(share->isSharing());
        ScRegionFrame *frame = share->region();
        QCOMPARE(frame->inner(), QRect(256, 144, 768, 432));
        // The panel reaches 10 points beyond the portion on the left, on the right and below, and
        // 34 above it, where the tab is: 768 + 20 = 788 and 432 + 34 + 10 = 476.
        QCOMPARE(frame->panelRect(), QRect(246, 110, 788, 476));
        const QPoint global = frame->panelRect().topLeft() + grab;
        frame->press(grab, global);
        // A stop halfway checks that a drag is measured from the press: the final offset must be
        // by, not one and a half times that.
        frame->moveTo(global + by / 2);
        frame->moveTo(global + by);
        frame->release();
        QCOMPARE(frame->inner(), portion);
        QCOMPARE(share->regionRect(), portion);
        // The frame and regionRect change during the drag; the capture gets its new plan later and
        // is polled.
        QTRY_COMPARE(capture.latest().region, portion);
        QCOMPARE(capture.running(), 1);
        share->stop();
    }

    // Locking works through partAt: the tab no longer counts as a part to grab, so a press there
    // starts no drag and the moves after it change nothing.
    void portionFrameLocked()
    {
        share->start(choiceOf(capture.screens.first(), true));
        QTRY_VERIFY(share->isSharing());
        ScRegionFrame *frame = share->region();
        // partAt returns an int and QCOMPARE wants the same type on both sides, hence the cast.
        QCOMPARE(frame->partAt(QPoint(20, 20)), int(ScRegionFrame::Tab));
        frame->setLocked(true);
        QCOMPARE(frame->label(), QStringLiteral("Shared portion (locked)"));
        QCOMPARE(frame->partAt(QPoint(20, 20)), int(ScRegionFrame::None));
        const QRect before = frame->inner();
        // The second point is the first one on the screen: the panel's corner (246, 110) plus (20,
        // 20). Unlocked, the move below would shift the portion 100 to the right.
        frame->press(QPoint(20, 20), QPoint(266, 130));
        frame->moveTo(QPoint(366, 130));
        QCOMPARE(frame->inner(), before);
        frame->setLocked(false);
        share->stop();
    }

    // The shared screen changes its size or place: the capture starts again on the new plan,
    // a portion moves with its screen and stays inside it.
    void screenChangeReplansTheCapture_data()
    {
        // newFrame is where the screen is after the change; region is the portion expected then,
        // empty for a whole screen.
        QTest::addColumn<bool>("portion");
        QTest::addColumn<QRect>("newFrame");
        QTest::addColumn<QRect>("region");
        QTest::newRow("whole screen, larger") << false << QRect(0, 0, 1920, 1080) << QRect();
        // The portion keeps its size and its place relative to the screen: 256 + 100 = 356 and 144
        // + 50 = 194.
        QTest::newRow("portion, screen moved") << true << QRect(100, 50, 1280, 720) << QRect(356, 194, 768, 432);
        // A portion of 768 x 432 cannot fit in 300 x 240. The result is the one a new portion gets
        // on such a screen, a fifth in from each side: 300 / 5 = 60 and 240 / 5 = 48, which leaves
        // 180 x 144.
        QTest::newRow("portion, screen shrunk under it") << true << QRect(0, 0, 300, 240) << QRect(60, 48, 180, 144);
    }
    void screenChangeReplansTheCapture()
    {
        QFETCH(bool, portion);
        QFETCH(QRect, newFrame);
        QFETCH(QRect, region);
        share->start(choiceOf(capture.screens.first(), portion));
        QTRY_VERIFY(share->isSharing());
        QCOMPARE(capture.plans.size(), 1);
        QCOMPARE(capture.running(), 1);
        // The choice passed to start holds its own copy of the source with the old frame, so the
        // controller has to ask the capture again to see this.
        capture.screens.first().frame = newFrame;
        share->watchTick();
        QVERIFY(share->isSharing());
        QCOMPARE(share->displayFrame(), newFrame);
        QTRY_COMPARE(capture.plans.size(), 2);
        QCOMPARE(capture.plans.last().region, region);
        QCOMPARE(share->regionRect(), region);
        // The old capture stopped: one runs, into the same track.
        QCOMPARE(capture.running(), 1);
        // The screen has not changed since the last tick, so no third plan may come.
        share->watchTick();
        QCOMPARE(capture.plans.size(), 2);
        share->stop();
        QCOMPARE(capture.running(), 0);
    }

    // A source can go away between the pick and the start. start finds this out itself, before any
    // capture is begun, and tells the host which kind of source is missing.
    void goneSourceStartsNothing_data()
    {
        QTest::addColumn<bool>("isWindow");
        QTest::addColumn<QString>("note");
        QTest::newRow("window closed") << true
                                       << QStringLiteral("Screen sharing could not start: that window was closed.");
        QTest::newRow("screen unplugged")
            << false << QStringLiteral("Screen sharing could not start: that screen is no longer connected.");
    }
    void goneSourceStartsNothing()
    {
        QFETCH(bool, isWindow);
        QFETCH(QString, note);
        // A copy, because the original leaves the fake's list just below while the choice still
        // has to name it.
        const ShareSource source = isWindow ? capture.windows.value(77) : capture.screens.first();
        if (isWindow)
            capture.windows.clear();
        else
            capture.screens.clear();
        share->start(choiceOf(source));
        QVERIFY(!share->isStarting());
        QVERIFY(!share->isSharing());
        QVERIFY(capture.plans.isEmpty());
        QCOMPARE(host->cards()->noticeText(), note);
    }

    // While sharing, the source going away or the system ending the capture ends the share
    // with the sentence that says why, and the viewer loses it.
    void selfEnds_data()
    {
        // bySystem chooses who notices the end, the capture itself or the watch tick. sourceGone
        // tells whether the source has also left the list.
        QTest::addColumn<bool>("isWindow");
        QTest::addColumn<bool>("bySystem");
        QTest::addColumn<bool>("sourceGone");
        QTest::addColumn<QString>("note");
        const QString closed = QStringLiteral("The shared window was closed, so your share stopped.");
        const QString unplugged = QStringLiteral("The shared screen was disconnected, so your share stopped.");
        const QString system = QStringLiteral("The system stopped the screen capture, so your share stopped.");
        QTest::newRow("window closed, seen by the watch") << true << false << true << closed;
        // The sentence depends on what happened and not on who noticed it, so this row expects the
        // same text as the one before.
        QTest::newRow("window closed, told by the capture") << true << true << true << closed;
        QTest::newRow("screen unplugged, seen by the watch") << false << false << true << unplugged;
        QTest::newRow("screen unplugged, told by the capture") << false << true << true << unplugged;
        QTest::newRow("capture ended, source still there") << false << true << false << system;
    }
    void selfEnds()
    {
        QFETCH(bool, isWindow);
        QFETCH(bool, bySystem);
        QFETCH(bool, sourceGone);
        QFETCH(QString, note);
        share->start(choiceOf(isWindow ? capture.windows.value(77) : capture.screens.first()));
        QTRY_VERIFY(share->isSharing());
        QTRY_VERIFY(hasScreenTile(*viewer));
        // The source leaves the list before the end is reported, so the controller finds it gone
        // if it looks.
        if (sourceGone) {
            if (isWindow)
                capture.windows.clear();
            else
                capture.screens.clear();
        }
        if (bySystem)
            capture.endAll(sourceGone ? ScreenCapture::Ended::SourceGone : ScreenCapture::Ended::SystemStopped);
        else
            share->watchTick();
        // The share has ended by the time the report or the tick returns; the viewer's tile goes
        // later.
        QVERIFY(!share->isSharing());
        QCOMPARE(capture.running(), 0);
        QCOMPARE(host->cards()->noticeText(), note);
        QTRY_VERIFY(!hasScreenTile(*viewer));
    }

    // Stop pressed while the share is still starting: nothing stays published or captured, and no
    // failure notice is shown for a start the user called off.
    void stopWhileStartingEndsTheShare()
    {
        // Without a first picture the start waits for one, so it is still starting here.
        capture.firstPicture = false;
        share->start(choiceOf(capture.windows.value(77)));
        // Makes sure that stop really meets an unfinished start; otherwise this would be an
        // ordinary stop.
        QVERIFY(share->isStarting());
        share->stop();
        // The start may need a moment to wind down after stop returns, so both states are polled
        // before the rest is checked.
        QTRY_VERIFY(!share->isStarting());
        QTRY_VERIFY(!share->isSharing());
        QCOMPARE(capture.running(), 0);
        QVERIFY(!ScShareState::shared().sharing());
        QVERIFY(host->cards()->noticeText() != QStringLiteral("Screen sharing could not start."));
        QVERIFY(std::none_of(host->room()->localParticipant().trackPublications().begin(),
                             host->room()->localParticipant().trackPublications().end(),
                             [](const auto &p) { return p->source() == tandro::room::TrackSource::ScreenShareVideo; }));
        // A new share starts normally afterwards.
        capture.firstPicture = true;
        // Nothing left over from the start that was called off may block this one or end it.
        share->start(choiceOf(capture.windows.value(77)));
        QTRY_VERIFY(share->isSharing());
        // The share is left running here, and closing the meeting in cleanup has to end it.
        QTRY_VERIFY(hasScreenTile(*viewer));
    }

    // A capture that reports an error from its start leaves no share behind. The host sees the
    // general sentence, without the text the capture gave.
    void captureFailureTearsDown()
    {
        capture.failWith = QStringLiteral("no X display");
        share->start(choiceOf(capture.screens.first()));
        QVERIFY(!share->isStarting());
        QVERIFY(!share->isSharing());
        QVERIFY(!ScShareState::shared().sharing());
        QCOMPARE(host->cards()->noticeText(), QStringLiteral("Screen sharing could not start."));
    }

    // A pause mutes the track and tells the others; resuming unmutes it.
    void pauseMutesAndTells()
    {
        share->start(choiceOf(capture.screens.first()));
        QTRY_VERIFY(share->isSharing());
        share->togglePause();
        QVERIFY(share->isPaused());
        // isPaused changes at once, but the mute of the published track may follow later.
        QTRY_VERIFY(share->publication()->isMuted());
        // Comparing the end of the sentence keeps the test independent of what stands before it.
        QTRY_VERIFY(viewer->cards()->noticeText().endsWith(QStringLiteral(" has paused the screen share.")));
        share->togglePause();
        QTRY_VERIFY(!share->publication()->isMuted());
        QTRY_VERIFY(viewer->cards()->noticeText().endsWith(QStringLiteral(" resumed the screen share.")));
        share->stop();
    }

    // Only a participant who shares a screen is announced as pausing or resuming it: a notice
    // from anyone else (sent before the real pause, so handled first) shows nothing.
    void pauseNoticeOnlyFromTheSharer()
    {
        // Collects the notices as they change, because noticeText gives just the current one and
        // an unwanted notice could be replaced before the check.
        QStringList notices;
        connect(viewer->cards(), &MeetingCards::noticeChanged, viewer.get(), [&] {
            // On an empty list value(-1) gives an empty string, so the first notice with text is
            // added and an empty one is not. The same text twice in a row is kept once.
            if (notices.value(notices.size() - 1) != viewer->cards()->noticeText())
                notices << viewer->cards()->noticeText();
        });
        // The host shares nothing yet. With paused set to false, the notice would be announced as
        // a resume, which differs from the real pause below and can be told apart from it.
        host->features()->dataChannel->send(QStringLiteral("share_paused"), R"({"type":"share_paused","paused":false})",
                                            true);
        // Data comes in order: once the packet after it is handled, so is the notice.
        host->features()->dataChannel->send(QStringLiteral("anno_allow"), R"({"type":"anno_allow","allowed":false})",
                                            true);
        // This wait has to come before the share starts. Otherwise the early notice could be
        // handled when the host is already sharing, and showing it would be right.
        QTRY_VERIFY(!viewer->features()->tiles->y().annoAllowed);
        share->start(choiceOf(capture.screens.first()));
        QTRY_VERIFY(share->isSharing());
        QTRY_VERIFY(hasScreenTile(*viewer));
        share->togglePause();
        QTRY_VERIFY(viewer->cards()->noticeText().endsWith(QStringLiteral(" has paused the screen share.")));
        QVERIFY2(std::none_of(notices.begin(), notices.end(),
                              [](const QString &n) { return n.endsWith(QStringLiteral(" resumed the screen share.")); }),
                 qPrintable(notices.join(QStringLiteral(" | "))));
        share->stop();
    }

    // A portion starts a fifth in from each side, unless that leaves less than 64 points.
    void portion_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("region");
        // A fifth of 1280 is 256 and a fifth of 720 is 144, which leaves 1280 - 512 = 768 by 720 -
        // 288 = 432.
        QTest::newRow("large screen") << QRect(0, 0, 1280, 720) << QRect(256, 144, 768, 432);
        // The region is in the coordinates of the whole desktop: 1280 + 200 = 1480.
        QTest::newRow("second screen") << QRect(1280, 0, 1000, 500) << QRect(1480, 100, 600, 300);
        // Three fifths of 100 is 60, below 64. One short side is enough to give the portion up,
        // though the other would be 240.
        QTest::newRow("too small: whole screen") << QRect(0, 0, 100, 400) << QRect();
    }
    void portion()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, region);
        capture.screens.first().frame = screen;
        share->start(choiceOf(capture.screens.first(), true));
        QTRY_VERIFY(share->isSharing());
        // A portion was asked for in each row, but when the screen is too small the controller
        // must report a share of the whole screen.
        QCOMPARE(share->sharePortion(), !region.isEmpty());
        QCOMPARE(share->regionRect(), region);
        QCOMPARE(capture.plans.last().region, region);
        share->stop();
    }

    // The rate is found in two steps: shareFps picks one from the tier and the optimize flag and
    // lowers it to fpsLimit, where 0 means no limit; limited then applies the user's own limit if
    // it is switched on. fps is the result of both.
    void frameRates_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<bool>("optimize");
        QTest::addColumn<int>("fpsLimit");
        QTest::addColumn<bool>("limitOn");
        QTest::addColumn<int>("limitValue");
        QTest::addColumn<int>("fps");
        QTest::newRow("mid") << 1 << false << 0 << false << 10 << 15;
        QTest::newRow("mid, optimize") << 1 << true << 0 << false << 10 << 30;
        QTest::newRow("low") << 0 << false << 0 << false << 10 << 10;
        QTest::newRow("low, optimize") << 0 << true << 0 << false << 10 << 15;
        QTest::newRow("fpsLimit below") << 2 << true << 12 << false << 10 << 12;
        // A limit can lower the rate but not raise it: 40 leaves 15 as it is.
        QTest::newRow("fpsLimit above changes nothing") << 2 << false << 40 << false << 10 << 15;
        // The first step gives 30 as in the second row, and the user's limit brings it down to 10.
        QTest::newRow("limit switch") << 1 << true << 0 << true << 10 << 10;
        // The limit has a floor of 1, so a stored 0 cannot bring the rate to zero.
        QTest::newRow("limit 0 means 1") << 1 << false << 0 << true << 0 << 1;
        QTest::newRow("limit 1 means 1") << 1 << false << 0 << true << 1 << 1;
    }
    void frameRates()
    {
        QFETCH(int, tier);
        QFETCH(bool, optimize);
        QFETCH(int, fpsLimit);
        QFETCH(bool, limitOn);
        QFETCH(int, limitValue);
        QFETCH(int, fps);
        const int base = MtShareSend::shareFps(MtSendTier(tier), optimize, fpsLimit);
        QCOMPARE(MtShareSend::limited(base, limitOn, limitValue), fps);
    }

    // The bitrate depends on the size and on whether the rate is above 15, while the highest frame
    // rate stays 30 in these rows even for a share at 15.
    void publishOptions_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("maxFps");
        QTest::newRow("1080p at 15") << QSize(1920, 1080) << 15 << 2'500'000 << 30;
        QTest::newRow("720p at 15") << QSize(1280, 720) << 15 << 1'800'000 << 30;
        // One column short of 1280 is enough to drop to the lower bitrate, 1'000'000 instead of
        // 1'800'000.
        QTest::newRow("just under 720p at 15") << QSize(1279, 720) << 15 << 1'000'000 << 30;
        QTest::newRow("720p at 30") << QSize(1280, 720) << 30 << 2'500'000 << 30;
        QTest::newRow("1080p at 30") << QSize(1920, 1080) << 30 << 3'500'000 << 30;
        // At 16 the higher rates already apply: a size this small gets 1'500'000, more than the
        // 1'000'000 of the larger picture above at 15.
        QTest::newRow("640x480 at 16") << QSize(640, 480) << 16 << 1'500'000 << 30;
    }
    void publishOptions()
    {
        QFETCH(QSize, size);
        QFETCH(int, fps);
        QFETCH(int, bitrate);
        QFETCH(int, maxFps);
        const auto o = MtShareSend::screenPublishOptions(size.width(), size.height(), fps, MtSendTier::Mid, 0);
        QVERIFY(!o.simulcast);
        // Has to hold before the two reads below; QVERIFY leaves the test when it fails, so an
        // absent encoding is not dereferenced.
        QVERIFY(o.screenShareEncoding);
        QCOMPARE(o.screenShareEncoding->maxBitrate, bitrate);
        QCOMPARE(o.screenShareEncoding->maxFps, maxFps);
    }

    // The picture is scaled down to fit 1920 x 1080 with its proportions kept, and its sides are
    // made even. A picture that fits is not enlarged.
    void sentSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("fits") << QSize(1280, 720) << QSize(1280, 720);
        QTest::newRow("odd sides become even") << QSize(641, 479) << QSize(640, 478);
        QTest::newRow("4k scaled") << QSize(3840, 2160) << QSize(1920, 1080);
        // The height decides: 1080 / 2000 = 0.54, and 800 x 0.54 = 432.
        QTest::newRow("tall window") << QSize(800, 2000) << QSize(432, 1080);
        // One side of zero is enough. The result is the default QSize, whose sides are -1, and not
        // a size of 0 x 0.
        QTest::newRow("empty") << QSize(0, 10) << QSize();
    }
    void sentSize()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, sent);
        QCOMPARE(ScreenCapture::sentSize(source), sent);
    }

    // The picker: one list of screens then windows, the first source picked once listed; a
    // portion is of a screen only; it answers once.
    void picker()
    {
        capture.screens.append({QStringLiteral("screen:fake-1"), QStringLiteral("fake-1"), false,
                                QStringLiteral("fake-1"), 0, 0, QRect(1280, 0, 800, 600)});
        // Puts the second screen first, which shows that the picker takes the first one in the
        // list and not one with a certain id.
        capture.screens.swapItemsAt(0, 1);
        share->pickAndStart();
        ScPicker *p = share->picker();
        QVERIFY(p);
        QVERIFY(ScShareState::shared().pickerOpen());
        QCOMPARE(p->rowCount(), 3);
        // Two screens fill the rows 0 and 1, so the window is in row 2.
        QCOMPARE(p->data(p->index(2), ScPicker::SourceIdRole).toString(), QStringLiteral("window:77"));
        QCOMPARE(p->chosenId(), QStringLiteral("screen:fake-1"));
        p->setPortion(true);
        QCOMPARE(p->chosenId(), QStringLiteral("screen:fake-1"));
        // Picking a card ends the portion.
        p->setPicked(QStringLiteral("window:77"));
        QVERIFY(!p->portion());
        QVERIFY(p->canShare());
        p->setLayout(2);
        QVERIFY(!p->thumb(QStringLiteral("window:77"), QSize(400, 400)).isNull());
        // A second press brings the open picker forward instead of opening another.
        QSignalSpy raised(p, &ScPicker::raiseRequested);
        share->pickAndStart();
        QCOMPARE(share->picker(), p);
        QCOMPARE(raised.count(), 1);
        p->share();
        // Sharing twice must not start two captures, which the single plan below confirms.
        p->share();
        QVERIFY(!share->picker());
        QVERIFY(!ScShareState::shared().pickerOpen());
        QTRY_VERIFY(share->isSharing());
        QCOMPARE(capture.plans.size(), 1);
        QCOMPARE(capture.plans[0].windowId, 77u);
        QVERIFY(!share->sharePortion());
        // The layout set in the picker goes to the controller together with the source.
        QCOMPARE(share->layout(), 2);
        share->stop();
    }

    // What Share would use: the picked source, or for a portion the screen picked last, else
    // the first screen; nothing when that is not listed.
    void pickerChosen_data()
    {
        // picks are made one after the other, and chosen is the id Share would use, empty when
        // there is nothing to share.
        QTest::addColumn<bool>("screensListed");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<bool>("portion");
        QTest::addColumn<QString>("chosen");
        const QString first = kFirstScreen, second = kSecondScreen, window = kWindow;
        QTest::newRow("the first listed, once loaded") << true << QStringList{} << false << first;
        QTest::newRow("a window") << true << QStringList{window} << false << window;
        // An id that is not listed does not fall back to another source, so nothing can be shared
        // by mistake.
        QTest::newRow("a source no longer listed") << true << QStringList{QStringLiteral("window:5")} << false
                                                   << QString();
        QTest::newRow("portion after a window: the first screen")
            << true << QStringList{window} << true << first;
        QTest::newRow("portion after a screen: that screen") << true << QStringList{second} << true << second;
        // The window does not wipe out the memory of the screen picked before it.
        QTest::newRow("portion after a screen then a window")
            << true << QStringList{second, window} << true << second;
        QTest::newRow("portion without any screen") << false << QStringList{window} << true << QString();
        QTest::newRow("a window without any screen") << false << QStringList{} << false << window;
    }
    void pickerChosen()
    {
        QFETCH(bool, screensListed);
        QFETCH(QStringList, picks);
        QFETCH(bool, portion);
        QFETCH(QString, chosen);
        capture.screens.append({QStringLiteral("screen:fake-1"), QStringLiteral("fake-1"), false,
                                QStringLiteral("fake-1"), 0, 0, QRect(1280, 0, 800, 600)});
        if (!screensListed)
            capture.screens.clear();
        ScPicker p(capture, ScShareState::shared(), SettingsStore::shared(), 1, true);
        for (const QString &id : picks)
            p.setPicked(id);
        // Has to come after the picks, because picking a source switches the portion off.
        p.setPortion(portion);
        QCOMPARE(p.chosenId(), chosen);
        QCOMPARE(p.canShare(), !chosen.isEmpty());
        QList<ScPickerChoice> chose;
        connect(&p, &ScPicker::shareChosen, this, [&](const ScPickerChoice &c) { chose.append(c); });
        p.share();
        p.share();
        // Two presses give one answer, or none at all when nothing is chosen.
        QCOMPARE(chose.size(), chosen.isEmpty() ? 0 : 1);
        if (!chosen.isEmpty()) {
            QCOMPARE(chose.first().source.id, chosen);
            QCOMPARE(chose.first().portion, portion);
        }
    }

    // A reload keeps a picked source that is still listed, else picks the first; the screen a
    // portion frames stays what it was.
    void pickerReload_data()
    {
        // picked is the source after the reload. lastScreen is the screen a portion would frame,
        // which is kept separately.
        QTest::addColumn<QString>("pick");
        QTest::addColumn<bool>("pickedGoes");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("lastScreen");
        QTest::newRow("still listed") << "window:77" << false << "window:77" << "screen:fake-0";
        QTest::newRow("window gone") << "window:77" << true << "screen:fake-0" << "screen:fake-0";
        // The pick falls back to the first screen, but that is not a pick by the user, so
        // lastScreen still names the screen that is gone.
        QTest::newRow("screen gone") << "screen:fake-1" << true << "screen:fake-0" << "screen:fake-1";
    }
    void pickerReload()
    {
        QFETCH(QString, pick);
        QFETCH(bool, pickedGoes);
        QFETCH(QString, picked);
        QFETCH(QString, lastScreen);
        capture.screens.append({QStringLiteral("screen:fake-1"), QStringLiteral("fake-1"), false,
                                QStringLiteral("fake-1"), 0, 0, QRect(1280, 0, 800, 600)});
        ScPicker p(capture, ScShareState::shared(), SettingsStore::shared(), 0, false);
        QVERIFY(p.loaded());
        p.setPicked(pick);
        if (pickedGoes) {
            // The window goes whichever source was picked, so in the last row the first screen is
            // all that is left. For a window pick the line below finds no screen to remove.
            capture.windows.remove(77);
            capture.screens.removeIf([&](const ShareSource &s) { return s.id == pick; });
        }
        p.reload();
        QCOMPARE(p.picked(), picked);
        QCOMPARE(p.lastScreen(), lastScreen);
    }

    // The "Share Tandro windows" switch is stored and lists the sources again with or without
    // the app's windows; the picker opens with the stored choice.
    void pickerShowOwn()
    {
        SettingsStore::shared().set(QStringLiteral("share.showOwnWindows"), QJsonValue(true));
        // listings records, for each time the sources are listed, whether the app's own windows
        // were asked for. It is cleared so that the picker's first request is the first entry.
        capture.listings.clear();
        {
            // This picker is gone before the next one is made, so the second can know the choice
            // only from the store.
            ScPicker p(capture, ScShareState::shared(), SettingsStore::shared(), 0, true);
            QVERIFY(p.showOwn());
            QCOMPARE(capture.listings, QList<bool>{true});
            p.setShowOwn(false);
            // The fallback is true, so a value that was not stored would read as true and fail the
            // check.
            QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("share.showOwnWindows"), true), false);
            QCOMPARE(capture.listings, (QList<bool>{true, false}));
        }
        ScPicker again(capture, ScShareState::shared(), SettingsStore::shared(), 2, false);
        QVERIFY(!again.showOwn());
        // Without the presenter layouts on offer the layout is the content alone.
        QCOMPARE(again.layout(), 0);
    }

    // Tabs: every tap counts, so the list scrolls to a tab tapped again; the lit tab is the
    // section in sight on the list, the tab itself on Other or over the big preview.
    void pickerTabs()
    {
        ScPicker p(capture, ScShareState::shared(), SettingsStore::shared(), 0, false);
        p.setTab(1);
        p.setTab(1);
        QCOMPARE(p.tabTap(), 2);
        // The taps count, but the light stays on section 0: it follows what the list shows, which
        // is reported through setSpyTab, and nothing has been reported yet.
        QCOMPARE(p.litTab(), 0);
        p.setSpyTab(1);
        QCOMPARE(p.litTab(), 1);
        p.setTab(0);
        // The tap asks for section 0 while the list still shows section 1.
        QCOMPARE(p.litTab(), 1);
        p.setTab(2);
        QCOMPARE(p.litTab(), 2);
        p.setTab(0);
        p.setExpanded(true);
        // The last section reported is still 1, so the 0 here comes from the tab.
        QCOMPARE(p.litTab(), 0);
        p.setSpyTab(0);
        p.setTab(1);
        QCOMPARE(p.litTab(), 1);
    }

    // Which section the list shows: Windows once its heading is 10 points from the top or
    // above, or once a scrolled list shows its end.
    void pickerSectionInSight_data()
    {
        // top is where the list begins relative to the view and turns negative as it scrolls;
        // windowsHead and end are measured from the top of the view, and visible is the height of
        // the view.
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("windowsHead");
        QTest::addColumn<qreal>("end");
        QTest::addColumn<qreal>("visible");
        QTest::addColumn<int>("section");
        // The end at 400 is within the 500 in view, but an offset of -0.001 does not count as
        // scrolled, so a short list stays on its first section.
        QTest::newRow("short list, not scrolled") << -0.001 << 200.0 << 400.0 << 500.0 << 0;
        QTest::newRow("heading at the top") << -300.0 << 0.0 << 900.0 << 500.0 << 1;
        QTest::newRow("heading 10 below the top") << -290.0 << 10.0 << 900.0 << 500.0 << 1;
        QTest::newRow("heading 11 below the top") << -289.0 << 11.0 << 900.0 << 500.0 << 0;
        QTest::newRow("heading scrolled past") << -600.0 << -300.0 << 300.0 << 500.0 << 1;
        // The heading is still 100 below the top and cannot get higher, since the end at 500 is
        // already in view. Without this rule the second section would not light up on such a list.
        QTest::newRow("scrolled to the end") << -100.0 << 100.0 << 500.0 << 500.0 << 1;
        QTest::newRow("scrolled a little, end unseen") << -0.6 << 300.0 << 700.0 << 500.0 << 0;
        QTest::newRow("end in sight, hardly scrolled") << -0.4 << 300.0 << 450.0 << 500.0 << 0;
    }
    void pickerSectionInSight()
    {
        QFETCH(qreal, top);
        QFETCH(qreal, windowsHead);
        QFETCH(qreal, end);
        QFETCH(qreal, visible);
        QFETCH(int, section);
        QCOMPARE(ScPicker::sectionInSight(top, windowsHead, end, visible), section);
    }

    // The title drops the ending " (screen)" from the name, so that the word does not come twice,
    // and has a fixed text for an empty name.
    void dualTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("a name") << "Ada Lovelace" << QStringLiteral("Ada Lovelace\u2019s screen");
        QTest::newRow("screen ending dropped")
            << "Ada Lovelace (screen)" << QStringLiteral("Ada Lovelace\u2019s screen");
        // Dropping the ending would leave no name at all, so it is kept.
        QTest::newRow("nothing but the ending keeps it") << " (screen)" << QStringLiteral(" (screen)\u2019s screen");
        QTest::newRow("no name") << ""
                                 << "Shared content";
    }
    void dualTitle()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(MtDualShare::titleFor(name), title);
    }

    // The shared-content window takes 80 % of another screen, else 960 x 600 on the meeting's
    // own, within the visible area and centred.
    void dualFrame_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("meeting");
        QTest::addColumn<QRect>("frame");
        // Centred: (1920 - 960) / 2 = 480 and (1080 - 600) / 2 = 240.
        QTest::newRow("one screen") << QList<QRect>{QRect(0, 0, 1920, 1080)} << 0 << QRect(480, 240, 960, 600);
        // The height is cut from 600 to the 500 there is, while the width fits: (1000 - 960) / 2 =
        // 20.
        QTest::newRow("small screen") << QList<QRect>{QRect(0, 0, 1000, 500)} << 0 << QRect(20, 0, 960, 500);
        // 80 % of 1000 x 800 is 800 x 640, centred on the second screen at 1920 + 100 = 2020 and
        // 80.
        QTest::newRow("second screen") << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1000, 800)} << 0
                                       << QRect(2020, 80, 800, 640);
        QTest::newRow("meeting on the second")
            << QList<QRect>{QRect(0, 0, 1000, 500), QRect(1000, 0, 1920, 1080)} << 1 << QRect(100, 50, 800, 400);
        // With no screen there is nothing to centre on, so the plain size is placed at the origin.
        QTest::newRow("no screen") << QList<QRect>{} << -1 << QRect(0, 0, 960, 600);
    }
    void dualFrame()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(int, meeting);
        QFETCH(QRect, frame);
        QCOMPARE(MtDualLook::frameFor(screens, meeting), frame);
    }

    // Cancelling must also let go of the picker: as long as picker returns one, pickAndStart
    // brings that one forward instead of opening another.
    void pickerCancel()
    {
        share->pickAndStart();
        QVERIFY(share->picker());
        share->picker()->cancel();
        QVERIFY(!share->picker());
        QVERIFY(!ScShareState::shared().pickerOpen());
        QVERIFY(capture.plans.isEmpty());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the .moc file has to be included after it;
// without that the program would not link.
TANDRO_TEST_MAIN(TstShareController)
#include "tst_share_controller.moc"
