// The meeting window's behaviour in the room: the bars and the Alt-alone toggle, the settings
// that keep them visible, full screen, push-to-talk, the screen lock, gallery paging, the
// in-meeting shortcuts, the layout broadcast and the mini window on minimise and restore.
#include "MtSpoken.h"
#include "MeetingWorld.h"
#include "TestEnv.h"

#include "MeetingWindowBehaviour.h"
#include "MtAltAlone.h"
#include "MtAppLink.h"
#include "MtBarSlide.h"
#include "MeetingDevices.h"
#include "MeetingTiles.h"
#include "MtShareControl.h"
#include "MtSounds.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"

#include "SettingsStore.h"

#include "fake/FakeAnnouncer.h"
#include "fake/FakeMeetingWindows.h"
#include "fake/FakeWorkspace.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using Kind = MtPhase::Kind;

namespace {

// The share state the window's behaviour reads; the controller itself has its own tests.
struct FakeShare : MtShareControl
{
    // Tests flip this flag directly to start or end a share; the window reads it through
    // isSharing(), so a change counts from its next look, with no signal sent.
    bool sharing = false;
    bool isSharing() const override { return sharing; }
    void stop() override { sharing = false; }
    void pickAndStart() override {}
};

// The fakes are set once in initTestCase() and shared by all tests, so what they recorded earlier
// stays. A test that reads a record such as said or opened clears it first.
FakeInputMonitor *g_input = nullptr;
FakeWindowStates *g_windows = nullptr;
FakeScreenLock *g_lock = nullptr;
FakeAnnouncer *g_announcer = nullptr;
FakeWorkspace *g_workspace = nullptr;

// The session's window behaviour, as the meeting window installs it.
MeetingWindowBehaviour &behaviour(MeetingSession &s)
{
    // A session keeps one behaviour: later calls find it in the window port and return the same
    // object with its engine state. The cast gives null for a port of another type, and the
    // install below then runs.
    if (auto *b = qobject_cast<MeetingWindowBehaviour *>(s.windowPort()))
        return *b;
    return *MeetingWindowBehaviour::install(s);
}

// Keeps only the cue numbers, in the order played, so a test can compare the whole list and catch
// an extra or misplaced sound.
struct FakeSounds : MtSounds
{
    QList<int> cues;
    void play(int cue, const QString &) override { cues.append(cue); }
};

// Builds an event without a window; send() fills that in. The typing and autoRepeat marks keep
// their defaults unless the caller sets them afterwards.
InputEvent key(InputEvent::Kind kind, int k, int modifiers = 0)
{
    InputEvent e;
    e.kind = kind;
    e.key = k;
    e.modifiers = modifiers;
    return e;
}

} // namespace

// Each test gets a new world and a new window from init(). Sessions are locals of the test
// methods, so they are gone before cleanup() takes away the world whose clock and audio they point
// to.
class TstMeetingWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;
    std::unique_ptr<QWindow> window;
    FakeSounds sounds;
    // Milliseconds for the engine's clock, which is separate from the world's clock: this one
    // times key presses, w->clock drives the ticks. It is not set back between tests, so only
    // differences between readings count.
    quint64 now = 1000;

    // A host in the room with the meeting window adopted and the engine's clock in hand.
    std::unique_ptr<MeetingSession> host(bool micOn = false)
    {
        // A failed sign-in, like a connect that times out below, gives a null session. Callers
        // check it with QVERIFY before the first use, since a check in here could not stop the
        // calling test.
        if (w->signInTeacher().isEmpty())
            return nullptr;
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Ada");
        join.asHost = true;
        join.micOn = micOn;
        MeetingSession::Deps deps;
        // Clock, audio and sounds are passed as plain pointers into the world and this fixture, so
        // the session must not outlive them.
        deps.clock = &w->clock;
        deps.rooms = w->rooms;
        deps.audio = &w->audio;
        deps.sounds = &sounds;
        auto s = std::make_unique<MeetingSession>(join, appHubs(), deps);
        // The engine's clock is replaced before start(), so nothing in the meeting is timed by
        // another one. The lambda reads `now` at each call, so moving the field moves the engine's
        // time.
        behaviour(*s).engine().clock = [this] { return now; };
        // The window is adopted before the start too, so the behaviour already has it when the
        // room is entered.
        s->windowPort()->adopt(window.get());
        s->start();
        // Connecting needs the event loop, which qWaitFor keeps running until connected() holds or
        // its default time is up.
        if (!QTest::qWaitFor([&] { return connected(*s); }))
            return nullptr;
        return s;
    }

    // Stamps the test's window on a copy of the event and hands it to the fake monitor. The result
    // tells whether the event was swallowed, which the push-to-talk rows compare.
    bool send(InputEvent e)
    {
        e.window = window.get();
        return g_input->send(e);
    }

    // Alt pressed at `at` and released `held` ms later, with what the row puts in between.
    void altPress(quint64 held, const QString &between, int heldModifiers = 0)
    {
        // The modifiers are those in force after the change: Alt is among them on the press and
        // missing on the release. Another held modifier, such as Control, is present in both.
        send(key(InputEvent::Kind::ModifierChanged, Qt::Key_Alt, Qt::AltModifier | heldModifiers));
        // An empty or unknown word sends nothing, which leaves Alt alone. The other words each
        // send one event while Alt is still down.
        if (between == QLatin1String("key"))
            send(key(InputEvent::Kind::KeyDown, Qt::Key_Tab, Qt::AltModifier));
        else if (between == QLatin1String("mouse"))
            send(key(InputEvent::Kind::MouseDown, 0, Qt::AltModifier));
        else if (between == QLatin1String("shift"))
            send(key(InputEvent::Kind::ModifierChanged, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier));
        // Time moves only here. With `now` at 1000 and held at 600, the press is stamped 1000 and
        // the release 1600, which lets a row hit the limit to the millisecond.
        now += held;
        send(key(InputEvent::Kind::ModifierChanged, Qt::Key_Alt, heldModifiers));
    }

private slots:
    void initTestCase()
    {
        // The fakes go in before any world or session exists, so each session finds them in place.
        g_input = TestEnv::installFake<FakeInputMonitor>();
        g_windows = TestEnv::installFake<FakeWindowStates>();
        g_lock = TestEnv::installFake<FakeScreenLock>();
        g_announcer = TestEnv::installFake<FakeAnnouncer>();
        g_workspace = TestEnv::installFake<FakeWorkspace>();
    }

    void init()
    {
        // A new world per test keeps rooms, devices and the clock apart. The sign-out then clears
        // an account left by an earlier test, so host() signs in afresh.
        w = std::make_unique<MeetingWorld>();
        QVERIFY(w->start());
        MeetingWorld::signOut();
        window = std::make_unique<QWindow>();
        // The two flags are minimised and full screen, in that order. Each test starts with
        // neither.
        g_windows->set(window.get(), false, false);
        sounds.cues.clear();
        // An empty optional clears the stored value, so each test starts from the defaults for
        // these keys. A test that writes a key outside this list clears it itself at its end.
        for (const char *k : {"meetings.controlsVisible", "meet.alwaysShowControls", "meetings.spaceToTalk",
                              "meetings.stopOnLock", "meetings.toolbarRemoved", "meetings.autoAudio",
                              "meetings.muteChime", "meetings.hideSelf", "meetings.autoStartNotes"})
            SettingsStore::shared().set(QString::fromLatin1(k), std::nullopt);
    }

    void cleanup()
    {
        w.reset();
        window.reset();
    }

    // The slide record: a full slide takes 300 ms, a reversed one its share.
    void barSlide()
    {
        MtBarMachine bars;
        // A request for the state the bars already want changes nothing and returns false.
        QVERIFY(!bars.request(true, 0));
        QVERIFY(bars.request(false, 10));
        QCOMPARE(bars.dur, quint64(300));
        QVERIFY(bars.running);
        // The position is put halfway by hand instead of letting the slide run. The turn back at
        // 160 comes 150 ms after the start at 10 and has half the way to go: 0.5 of 300 ms is 150.
        bars.p = 0.5;
        QVERIFY(bars.request(true, 160));
        QCOMPARE(bars.dur, quint64(150));
        MtBarMachine fresh;
        // Only the wish is changed here, while the position stays at its default. The request is
        // accepted because the wish differs, but there is no distance to cover, so the slide lasts
        // 0 ms and never runs.
        fresh.want = false;
        QVERIFY(fresh.request(true, 0));
        QCOMPARE(fresh.dur, quint64(0));
        QVERIFY(!fresh.running);
    }

    void altAlone_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("quick press hides") << 300 << "" << 0 << false << true;
        // The limit is inclusive: a press of exactly 600 ms counts, and the next row shows that
        // one more millisecond does not.
        QTest::newRow("600 ms still counts") << 600 << "" << 0 << false << true;
        QTest::newRow("601 ms does not") << 601 << "" << 0 << false << false;
        // This row and those after it hold Alt for just 100 ms, well within the limit, so only the
        // extra key, click, modifier or share can be what stops the toggle.
        QTest::newRow("a key in between") << 100 << "key" << 0 << false << false;
        QTest::newRow("a mouse press in between") << 100 << "mouse" << 0 << false << false;
        QTest::newRow("another modifier in between") << 100 << "shift" << 0 << false << false;
        QTest::newRow("with Control held") << 100 << "" << int(Qt::ControlModifier) << false << false;
        QTest::newRow("while sharing the screen") << 100 << "" << 0 << true << false;
    }

    // Runs one Alt press and reads the bars straight after it, with no wait: the toggle happens
    // within the release event itself.
    void altAlone()
    {
        QFETCH(int, held);
        QFETCH(QString, between);
        QFETCH(int, modifiers);
        QFETCH(bool, sharing);
        QFETCH(bool, hidden);
        auto s = host();
        QVERIFY(s);
        FakeShare share;
        share.sharing = sharing;
        // The share is in place before the press, so the sharing row meets a window that already
        // shows its screen to others.
        s->setShareController(&share);
        altPress(quint64(held), between, modifiers);
        QCOMPARE(s->windowPort()->x().barsHidden, hidden);
        if (hidden) {
            QCOMPARE(s->windowPort()->x().holdNote, QStringLiteral("Meeting controls hidden. Press Alt to show them"));
            // A second press alone shows them again.
            now += 1000;
            // In the 300 ms row the first release comes at 300 past the start, this press at 1300
            // and its release at 1400. The hidden bars do not stop the Alt toggle from working.
            altPress(100, QString());
            QVERIFY(!s->windowPort()->x().barsHidden);
        }
    }

    // "Keep meeting controls visible": Alt alone turns it off as it hides; while it is on, the
    // room tick brings hidden bars back within a second.
    void keepControlsVisible()
    {
        auto s = host();
        QVERIFY(s);
        SettingsStore::shared().setValue(QStringLiteral("meetings.controlsVisible"), true);
        altPress(100, QString());
        QVERIFY(s->windowPort()->x().barsHidden);
        // The fallback is true, so the check passes only if false was really stored; a merely
        // cleared setting would read as true and fail.
        QVERIFY(!SettingsStore::shared().boolValue(QStringLiteral("meetings.controlsVisible"), true));
        // With the setting now off, a tick must leave the bars hidden. This is why Alt alone has
        // to switch it off: otherwise the next tick would undo what the user just did.
        w->clock.advance(1000);
        QVERIFY(s->windowPort()->x().barsHidden);

        SettingsStore::shared().setValue(QStringLiteral("meetings.controlsVisible"), true);
        // tbShow() hides the bars without touching the setting, unlike Alt alone. The setting
        // stays on, the bars are hidden for the moment, and the tick one second later shows them
        // again.
        behaviour(*s).tbShow(false);
        QVERIFY(s->windowPort()->x().barsHidden);
        w->clock.advance(1000);
        QVERIFY(!s->windowPort()->x().barsHidden);
    }

    // The controls never hide on a timer: a long idle stretch leaves them shown. Hiding them
    // closes an open menu.
    void noAutoHide()
    {
        auto s = host();
        QVERIFY(s);
        // The 30 seconds pass on the world's clock, so the ticks run without a real wait.
        w->clock.advance(30000);
        QVERIFY(!s->windowPort()->x().barsHidden);
        // A close by the host does not end the meeting at once but opens the end menu, which gives
        // the hide below a menu to close.
        s->endFromClose();
        QVERIFY(s->endMenuOpen());
        behaviour(*s).tbShow(false);
        QVERIFY(s->windowPort()->x().barsHidden);
        QVERIFY(!s->endMenuOpen());
    }

    // The session is made but never started, so it is not in the room. The request to hide is
    // dropped and the bars stay shown.
    void hideRefusedOutsideTheRoom()
    {
        auto s = w->session(kOpenMeeting, true);
        behaviour(*s).tbShow(false);
        QVERIFY(!s->windowPort()->x().barsHidden);
    }

    // The window's full-screen and minimised state follow the window system's notices.
    void fullScreenFollowsTheWindow()
    {
        auto s = host();
        QVERIFY(s);
        QVERIFY(!s->windowPort()->x().fullScreen);
        // The shortcut asks the window system once, and the state turns on through the fake's
        // notice.
        behaviour(*s).runShortcut(QStringLiteral("fullScreen"));
        QVERIFY(s->windowPort()->x().fullScreen);
        QCOMPARE(g_windows->fullScreenCalls, 1);
        // Here the window leaves full screen without the meeting asking, as when the user does it
        // from the title bar. The state must follow the notice and not the meeting's own last
        // request.
        g_windows->set(window.get(), false, false);
        QVERIFY(!s->windowPort()->x().fullScreen);
    }

    void pushToTalk_data()
    {
        // The words are switches, not a sequence: pushToTalk() looks up each one at a fixed point,
        // so their order in the row has no effect.
        QTest::addColumn<QString>("script");
        // One value covers the press, the release and the active mark, because push-to-talk takes
        // either the whole hold or none of it.
        QTest::addColumn<bool>("swallowed");
        QTest::addColumn<bool>("micAfterDown");
        QTest::addColumn<bool>("micAfterUp");
        // "up" before the press releases the Space that the room entry counts as held.
        QTest::newRow("first press after entry") << "" << false << false << false;
        QTest::newRow("hold and release") << "up" << true << true << false;
        QTest::newRow("typing into a field") << "up typing" << false << false << false;
        QTest::newRow("key repeat") << "up repeat" << false << false << false;
        QTest::newRow("with a modifier") << "up shift" << false << false << false;
        QTest::newRow("setting off") << "up off" << false << false << false;
        // With the microphone already on, Space is not taken and the release must not mute, so the
        // microphone is on in both columns.
        QTest::newRow("microphone already on") << "up micOn" << false << true << true;
        QTest::newRow("computer audio left") << "up audioLeft" << false << false << false;
        QTest::newRow("a dialog open") << "up dialog" << false << false << false;
        QTest::newRow("hold and release, with the chime") << "up chime" << true << true << false;
        QTest::newRow("chime, microphone already on") << "up chime micOn" << false << true << true;
    }

    void pushToTalk()
    {
        QFETCH(QString, script);
        QFETCH(bool, swallowed);
        QFETCH(bool, micAfterDown);
        QFETCH(bool, micAfterUp);
        // Skipping empty parts turns the empty script into an empty list, so the first row runs
        // with no switches at all.
        const QStringList steps = script.split(u' ', Qt::SkipEmptyParts);
        // Settings are written before the session exists. The chime is stored in both cases, so
        // the rows do not depend on its default.
        if (steps.contains(QStringLiteral("off")))
            SettingsStore::shared().setValue(QStringLiteral("meetings.spaceToTalk"), false);
        const bool chime = steps.contains(QStringLiteral("chime"));
        SettingsStore::shared().setValue(QStringLiteral("meetings.muteChime"), chime);
        auto s = host(steps.contains(QStringLiteral("micOn")));
        QVERIFY(s);
        // Audio is left only after joining: the row needs a session that is in the room but has no
        // computer audio to unmute.
        if (steps.contains(QStringLiteral("audioLeft")))
            s->features()->localMedia->leaveComputerAudio();
        if (steps.contains(QStringLiteral("dialog"))) {
            MtDialog note;
            note.title = QStringLiteral("A note");
            s->features()->dialogs->setDialog(note);
        }
        if (steps.contains(QStringLiteral("up")))
            send(key(InputEvent::Kind::KeyUp, Qt::Key_Space));
        // The monitor normally tells whether the focus is in a text field and whether a press is a
        // repeat. Here both marks are set by hand, so no real field is needed.
        InputEvent down = key(InputEvent::Kind::KeyDown, Qt::Key_Space,
                              steps.contains(QStringLiteral("shift")) ? int(Qt::ShiftModifier) : 0);
        down.typing = steps.contains(QStringLiteral("typing"));
        down.autoRepeat = steps.contains(QStringLiteral("repeat"));
        // The microphone state, the active mark and the cues are read right after the send, so the
        // press must act within the event and not later.
        QCOMPARE(send(down), swallowed);
        QCOMPARE(s->features()->localMedia->micOn(), micAfterDown);
        QCOMPARE(s->windowPort()->x().pttActive, swallowed);
        // The unmute cue, then the mute cue, only with the chime and only when push-to-talk acts.
        const QList<int> unmuted{MtSounds::Joined};
        // The whole list is compared, so joining the room must not have left a cue in it either.
        // Unmuting uses the Joined cue and muting the Left cue.
        QCOMPARE(sounds.cues, chime && swallowed ? unmuted : QList<int>{});
        if (swallowed) {
            QCOMPARE(s->windowPort()->x().holdNote,
                     QStringLiteral("You are temporarily unmuted. Release Space to mute."));
            // Repeats while held are eaten and change nothing.
            InputEvent repeat = key(InputEvent::Kind::KeyDown, Qt::Key_Space);
            // Without the repeat being eaten, a held Space would reach the window behind, for
            // instance as a press on a focused button.
            repeat.autoRepeat = true;
            QVERIFY(send(repeat));
        }
        // The release is swallowed only when the press was. Otherwise whoever received the press
        // would miss its release.
        QCOMPARE(send(key(InputEvent::Kind::KeyUp, Qt::Key_Space)), swallowed);
        QCOMPARE(s->features()->localMedia->micOn(), micAfterUp);
        QVERIFY(!s->windowPort()->x().pttActive);
        const QList<int> both{MtSounds::Joined, MtSounds::Left};
        QCOMPARE(sounds.cues, chime && swallowed ? both : QList<int>{});
        QVERIFY(s->windowPort()->x().holdNote.isEmpty());
        // What the others hear follows.
        QTRY_COMPARE(s->room()->localParticipant().isMicrophoneEnabled(), micAfterUp);
    }

    // The microphone starts on in both rows, so the row with the setting off shows that the lock
    // alone does not mute.
    void screenLock_data()
    {
        QTest::addColumn<bool>("stopOnLock");
        QTest::newRow("stop on lock") << true;
        QTest::newRow("setting off") << false;
    }

    void screenLock()
    {
        QFETCH(bool, stopOnLock);
        SettingsStore::shared().setValue(QStringLiteral("meetings.stopOnLock"), stopOnLock);
        auto s = host(true);
        QVERIFY(s);
        QVERIFY(s->features()->localMedia->micOn());
        // The fake stands for the system's lock notice. The next line reads the microphone without
        // a wait, so muting must not depend on a later tick.
        g_lock->lock();
        QCOMPARE(s->features()->localMedia->micOn(), !stopOnLock);
    }

    void galleryPaging_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("after");
        // The result tells whether there are pages to step through, not whether the page changed:
        // a single page gives false, while a step at the last of three gives true and stays on
        // page 2.
        QTest::newRow("one page") << 1 << 0 << 1 << false << 0;
        QTest::newRow("next") << 3 << 0 << 1 << true << 1;
        // The target is held within the pages: 0 + 5 is cut to 2, the last of three, and in the
        // next row 1 - 4 is raised to 0.
        QTest::newRow("past the last") << 3 << 0 << 5 << true << 2;
        QTest::newRow("before the first") << 3 << 1 << -4 << true << 0;
        QTest::newRow("at the last") << 3 << 2 << 1 << true << 2;
    }

    void galleryPaging()
    {
        QFETCH(int, pages);
        QFETCH(int, page);
        QFETCH(int, delta);
        QFETCH(bool, result);
        QFETCH(int, after);
        auto s = host();
        QVERIFY(s);
        // The gallery reports its page count and current page to the port, and galStep() works
        // from the figures last reported.
        s->windowPort()->galNote(pages, page);
        QCOMPARE(s->windowPort()->galStep(delta), result);
        QCOMPARE(s->windowPort()->x().galPage, after);
    }

    // Without a started session the step is refused even though three pages were reported, and the
    // page stays 0.
    void galleryOutsideTheRoom()
    {
        auto s = w->session(kOpenMeeting, true);
        behaviour(*s);
        s->windowPort()->galNote(3, 0);
        QVERIFY(!s->windowPort()->galStep(1));
        QCOMPARE(s->windowPort()->x().galPage, 0);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("id");
        // Names the one effect a row may have. The test checks all the effects for each row, so a
        // shortcut that does its own job and a second one fails too.
        QTest::addColumn<QString>("expect");
        QTest::newRow("next page") << QStringLiteral("galleryNext") << "page 1";
        QTest::newRow("previous page at the first") << QStringLiteral("galleryPrev") << "page 0";
        QTest::newRow("keep controls") << QStringLiteral("keepControls") << "hidden";
        QTest::newRow("full screen") << QStringLiteral("fullScreen") << "full";
        QTest::newRow("focus controls") << QStringLiteral("focusControls") << "focus";
        QTest::newRow("end") << QStringLiteral("end") << "end";
        QTest::newRow("unknown id") << QStringLiteral("warpDrive") << "nothing";
    }

    void shortcuts()
    {
        QFETCH(QString, id);
        QFETCH(QString, expect);
        auto s = host();
        QVERIFY(s);
        // Three pages with the first one shown let the next-page row move to 1, while the
        // previous-page row has nowhere to go and stays at 0.
        s->windowPort()->galNote(3, 0);
        // The focus request is a running count and not a flag, so the test takes the value before
        // and expects one more.
        const int focus = s->windowPort()->controlsFocus();
        // The signal comes from the app link as a real shortcut does, so this also covers the
        // connection to it; the tests that call runShortcut() skip that step.
        emit s->appLink().shortcutFired(id);
        // Rows that expect nothing have no change to wait for, so a short fixed wait gives an
        // unwanted effect time to show.
        QTest::qWait(50);
        QCOMPARE(s->windowPort()->x().galPage, expect == QLatin1String("page 1") ? 1 : 0);
        QCOMPARE(s->windowPort()->x().barsHidden, expect == QLatin1String("hidden"));
        QCOMPARE(s->windowPort()->x().fullScreen, expect == QLatin1String("full"));
        QCOMPARE(s->windowPort()->controlsFocus(), focus + (expect == QLatin1String("focus") ? 1 : 0));
        QCOMPARE(s->endMenuOpen(), expect == QLatin1String("end"));
    }

    // The meeting's own shortcut actions and their conditions: only in the room, mute-all for
    // the host alone, reactions only where the room allows them (also for the host).
    void meetingShortcuts_data()
    {
        // Three standings: "host" uses the first session, "guest" a second one in the room, and
        // "outside" a second one that is never started.
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("reactions");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expect");
        QTest::newRow("mic before the room") << "outside" << true << "mic" << "nothing";
        QTest::newRow("mic in the room") << "host" << true << "mic" << "mic";
        QTest::newRow("mic, participant") << "guest" << true << "mic" << "mic";
        QTest::newRow("video") << "host" << true << "video" << "camera";
        QTest::newRow("mute all, host") << "host" << true << "muteAll" << "dialog";
        QTest::newRow("mute all, participant") << "guest" << true << "muteAll" << "nothing";
        QTest::newRow("hand") << "guest" << true << "hand" << "hand";
        QTest::newRow("invite") << "guest" << true << "invite" << "menu info";
        QTest::newRow("reaction, allowed") << "guest" << true << "react3" << "reaction";
        QTest::newRow("reaction, participant, not allowed") << "guest" << false << "react3" << "nothing";
        // With reactions off the host cannot send one either, yet the panel row for the host
        // further down still opens its menu. The two conditions differ on purpose in these rows.
        QTest::newRow("reaction, host, not allowed") << "host" << false << "react1" << "nothing";
        QTest::newRow("reactions panel, participant, allowed") << "guest" << true << "reactPanel" << "menu react";
        QTest::newRow("reactions panel, participant, not allowed") << "guest" << false << "reactPanel" << "nothing";
        QTest::newRow("reactions panel, host, not allowed") << "host" << false << "reactPanel" << "menu react";
        QTest::newRow("read speaker, nobody speaks") << "host" << true << "readSpeaker" << "said";
        QTest::newRow("remote control is not built") << "host" << true << "rcRevoke" << "nothing";
    }

    void meetingShortcuts()
    {
        QFETCH(QString, who);
        QFETCH(bool, reactions);
        QFETCH(QString, id);
        QFETCH(QString, expect);
        // The host joins in every row, so a guest has an open meeting to enter.
        auto h = host(false);
        QVERIFY(h);
        std::unique_ptr<MeetingSession> other;
        if (who != QLatin1String("host")) {
            // The teacher is signed out first, so that Bea joins under her own name and not with
            // the host's account.
            MeetingWorld::signOut();
            other = w->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
            behaviour(*other);
            if (who == QLatin1String("guest")) {
                other->start();
                // Being connected is not enough: the shortcuts ask whether the session is in the
                // room, so the test waits for both, with ten seconds to spare for the second join.
                QVERIFY(QTest::qWaitFor([&] { return connected(*other) && other->inRoom(); }, 10000));
            }
        }
        MeetingSession &s = other ? *other : *h;
        // The rules are read, changed in one field and written back, so the others keep their
        // values. This is done on the session under test, whichever of the two it is.
        MtSecurity security = s.features()->hostTools->security();
        security.allowReactions = reactions;
        s.features()->hostTools->setSecurity(security);
        // Entering the room may already have been announced, so the record is emptied just before
        // the shortcut runs.
        g_announcer->said.clear();
        const bool mic = s.features()->localMedia->micOn();
        const bool cam = s.features()->localMedia->camOn();
        const qsizetype floats = s.features()->reactions->floats().size();

        behaviour(s).runShortcut(id);
        // Microphone and camera may switch after the call returns, so the rows that expect a
        // change wait for it first.
        if (expect == QLatin1String("mic"))
            QTRY_COMPARE(s.features()->localMedia->micOn(), !mic);
        if (expect == QLatin1String("camera"))
            QTRY_COMPARE(s.features()->localMedia->camOn(), !cam);
        // The other rows expect no change, and a late one would slip past an immediate check.
        // Running the event loop a few times lets pending work finish before all the effects are
        // compared.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(s.features()->localMedia->micOn(), expect == QLatin1String("mic") ? !mic : mic);
        QCOMPARE(s.features()->localMedia->camOn(), expect == QLatin1String("camera") ? !cam : cam);
        const bool dialog =
            s.features()->dialogs->dialog() && s.features()->dialogs->dialog()->is(MtDialog::Plain::MuteAll);
        QCOMPARE(dialog, expect == QLatin1String("dialog"));
        if (dialog) {
            QCOMPARE(s.features()->dialogs->dialog()->title, QStringLiteral("Mute all current and new participants"));
            QCOMPARE(s.features()->dialogs->dialog()->primary, QStringLiteral("Yes"));
            QCOMPARE(s.features()->dialogs->dialog()->close, QStringLiteral("No"));
            // The tick box starts from the rule in force, so confirming the dialog without
            // touching it leaves that rule as it was.
            QCOMPARE(s.features()->dialogs->dialog()->checkOn, s.features()->hostTools->security().allowUnmute);
        }
        QCOMPARE(s.features()->reactions->myHand(), expect == QLatin1String("hand"));
        QCOMPARE(s.features()->dialogs->menu() == MtMenu::React, expect == QLatin1String("menu react"));
        QCOMPARE(s.features()->dialogs->menu() == MtMenu::Info, expect == QLatin1String("menu info"));
        // The count must have grown before the last entry is read. That order matters: on an empty
        // list constLast() has nothing to return, and the size test stops the expression first.
        const bool reacted = s.features()->reactions->floats().size() > floats &&
                             s.features()->reactions->floats().constLast().emoji == QString::fromUcs4(U"\u2764\uFE0F");
        QCOMPARE(reacted, expect == QLatin1String("reaction"));
        const bool said = std::any_of(g_announcer->said.cbegin(), g_announcer->said.cend(), [](const auto &a) {
            return a.text == QLatin1String("No one is speaking") && a.priority == 90;
        });
        QCOMPARE(said, expect == QLatin1String("said"));
    }

    void shortcutsStopAtHome()
    {
        auto s = host();
        QVERIFY(s);
        // With three pages a shortcut still connected would move to page 1, so a page that stays 0
        // proves the point.
        s->windowPort()->galNote(3, 0);
        s->leaveMeeting();
        // Leaving takes some time. The shortcut is sent only when no meeting is current any more,
        // or it would still be allowed to act.
        QTRY_VERIFY(!MeetingSession::current());
        emit s->appLink().shortcutFired(QStringLiteral("galleryNext"));
        QTest::qWait(50);
        QCOMPARE(s->windowPort()->x().galPage, 0);
    }

    // While sharing, the layout goes out at once and again every 10 s; not while not sharing.
    void layoutBeacon()
    {
        auto s = host();
        QVERIFY(s);
        MeetingWorld::signOut();
        // The guest is there to receive: layoutSentAt() shows when the host sent, and the guest's
        // list shows what arrived.
        auto guest = w->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        guest->start();
        QTRY_VERIFY(connected(*guest));
        QList<QJsonObject> layouts;
        guest->features()->dataChannel->onData(
            [&](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                // Payloads of other kinds share the channel. One that is not a JSON object yields
                // an empty object, has no type and is passed over.
                const QJsonObject o = QJsonDocument::fromJson(payload).object();
                if (o.value(QStringLiteral("type")).toString() == QLatin1String("layout"))
                    layouts.append(o);
            });
        FakeShare share;
        s->setShareController(&share);
        w->clock.advance(3000);
        // The value -100 stands for nothing sent in this share. Three idle seconds must not change
        // it.
        QCOMPARE(behaviour(*s).layoutSentAt(), -100);
        share.sharing = true;
        w->clock.advance(1000);
        // The tick has already run, so this is the room's clock in seconds at the moment of the
        // first send.
        const int first = s->features()->roomInfo->clock();
        QCOMPARE(behaviour(*s).layoutSentAt(), first);
        // Nine seconds on, the beacon is not yet due. The tenth second below brings the next one,
        // so a first send at 5 would be followed by one at 15.
        w->clock.advance(9000);
        QCOMPARE(behaviour(*s).layoutSentAt(), first);
        w->clock.advance(1000);
        QCOMPARE(behaviour(*s).layoutSentAt(), first + 10);
        // The messages travel through the room, so their arrival is waited for, unlike the host's
        // own send time.
        QTRY_COMPARE(layouts.size(), 2);
        QCOMPARE(layouts.first().value(QStringLiteral("mode")).toString(), QStringLiteral("content"));
        share.sharing = false;
        w->clock.advance(1000);
        // The end of the share puts the time back to -100, so a later share sends at once instead
        // of waiting out the ten seconds.
        QCOMPARE(behaviour(*s).layoutSentAt(), -100);
        // A full period and a short real wait pass before the count is read again, so a third
        // message would have had time both to be due and to arrive.
        w->clock.advance(10000);
        QTest::qWait(100);
        QCOMPARE(layouts.size(), 2);
    }

    void miniWindow_data()
    {
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<bool>("sharing");
        QTest::newRow("in the room") << true << false;
        QTest::newRow("while sharing") << true << true;
        QTest::newRow("before the room") << false << false;
    }

    void miniWindow()
    {
        QFETCH(bool, inRoom);
        QFETCH(bool, sharing);
        std::unique_ptr<MeetingSession> s;
        if (inRoom) {
            s = host();
        } else {
            // host() would enter the room, so this row makes its session by hand. It must then
            // install the behaviour and adopt the window itself, or the minimise notice would have
            // nowhere to go.
            s = w->session(kOpenMeeting, true);
            behaviour(*s);
            s->windowPort()->adopt(window.get());
        }
        QVERIFY(s);
        FakeShare share;
        share.sharing = sharing;
        s->setShareController(&share);
        // The window is reported as minimised only after the share state is set, because the mini
        // window picks its form from whether a share is running.
        g_windows->set(window.get(), true, false);
        QVERIFY(s->windowPort()->x().windowAway);
        // Outside the room the minimised state is still noted, but no mini window appears.
        QCOMPARE(s->windowPort()->mini() != nullptr, inRoom);
        if (!inRoom)
            return;
        QCOMPARE(s->windowPort()->mini()->share(), sharing);
        QCOMPARE(s->windowPort()->mini()->title(),
                 sharing ? QStringLiteral("Tandro - video panel") : QStringLiteral("Tandro - meeting"));
        QCOMPARE(s->windowPort()->mini()->frame().height(), sharing ? 156 : 155);
        QVERIFY(s->windowPort()->mini()->hasTile());
        // The host is alone in the room, so the tile shown is their own, and the suffix marks it
        // as such.
        QVERIFY(s->windowPort()->mini()->tileName().endsWith(QStringLiteral(" (You)")));
        g_windows->set(window.get(), false, false);
        QVERIFY(!s->windowPort()->mini());
        // The second minimise shows that a new mini window is made after the first was taken away,
        // and it leaves one up for the leave below.
        g_windows->set(window.get(), true, false);
        QVERIFY(s->windowPort()->mini());
        // Leaving while minimised must remove the mini window as well, since no restore notice
        // will come to do it.
        s->leaveMeeting();
        QTRY_VERIFY(!s->windowPort()->mini());
    }

    // A note shown while a flashed note is up is not taken away by the flashed note's timer.
    void flashedNoteKeepsLaterNotes()
    {
        auto s = host();
        QVERIFY(s);
        behaviour(*s).flashNote(QStringLiteral("first"));
        w->clock.advance(4000);
        // Four seconds are enough for a flashed note to go when nothing replaces it.
        QVERIFY(s->windowPort()->x().holdNote.isEmpty());
        behaviour(*s).flashNote(QStringLiteral("second"));
        w->clock.advance(2000);
        behaviour(*s).flashNote(QStringLiteral("third"));
        // Counting from the second note, the third comes at 2 s and this check at 4.5 s. The
        // second's timer has run out by then, but the third is just 2.5 s old and must still
        // stand.
        w->clock.advance(2500);
        QCOMPARE(s->windowPort()->x().holdNote, QStringLiteral("third"));
        // The third note is now 4.5 s old and has been taken away by its own timer.
        w->clock.advance(2000);
        QVERIFY(s->windowPort()->x().holdNote.isEmpty());
    }

    // One waiter joins and two leave in the same poll: the host hears the name, then the count;
    // the alert setting silences it.
    void waitingRoomAnnouncements_data()
    {
        QTest::addColumn<bool>("alertOn");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("host hears both")
            << true
            << QStringList{QStringLiteral("Guest has joined the waiting room"),
                           QStringLiteral("2 people have left the waiting room")};
        QTest::newRow("alert switched off") << false << QStringList{};
    }

    void waitingRoomAnnouncements()
    {
        QFETCH(bool, alertOn);
        QFETCH(QStringList, said);
        SettingsStore::shared().setValue(QStringLiteral("accessibility.alert.waitingRoom"), alertOn);
        auto s = host();
        QVERIFY(s);
        g_announcer->said.clear();
        // The first list holds those who left and the second those who joined. The one who joined
        // has no name and is read as "Guest"; she is announced first although her list comes
        // second.
        behaviour(*s).a11yOnWaiting(
            {{QStringLiteral("w1"), QStringLiteral("Bea")}, {QStringLiteral("w2"), QStringLiteral("Cal")}},
            {{QStringLiteral("w3"), QString()}});
        QStringList texts;
        for (const auto &a : g_announcer->said) {
            texts.append(a.text);
            // With the alert off the list is empty and this loop checks nothing, so the comparison
            // of the texts after it is what covers that row.
            QCOMPARE(a.priority, 90);
            // Each announcement is tied to the meeting window, so the screen reader speaks it for
            // the right one.
            QCOMPARE(a.element.data(), static_cast<QObject *>(window.get()));
        }
        QCOMPARE(texts, said);
        SettingsStore::shared().set(QStringLiteral("accessibility.alert.waitingRoom"), std::nullopt);
    }

    void spokenNames()
    {
        const QList<QPair<QString, QString>> tiles{{QStringLiteral("bea"), QStringLiteral("Bea Stone")}};
        // The part of the key before the bar is looked up among the tiles, and a name found there
        // wins over the given title "x".
        QCOMPARE(MtSpoken::shareName(QStringLiteral("bea|screen"), QStringLiteral("x"), tiles),
                 QStringLiteral("Bea Stone"));
        // Nobody called cal has a tile, so the title is used with its " (screen)" ending cut off.
        // With no title either, the next check falls back to a general wording.
        QCOMPARE(MtSpoken::shareName(QStringLiteral("cal|screen"), QStringLiteral("Cal (screen)"), tiles),
                 QStringLiteral("Cal"));
        QCOMPARE(MtSpoken::shareName(QStringLiteral("cal|screen"), QString(), tiles), QStringLiteral("A participant"));
        SettingsStore::shared().setValue(QStringLiteral("general.skinTone"), 3);
        const QString thumbs = QString::fromUcs4(U"\U0001F44D");
        // The tone is a second character placed after the emoji: setting 3 gives U+1F3FD, the
        // third of the five skin tones that start at U+1F3FB.
        QCOMPARE(MtSpoken::toned(thumbs, SettingsStore::shared()), thumbs + QString::fromUcs4(U"\U0001F3FD"));
        const QString heart = QString::fromUcs4(U"\u2764\uFE0F");
        // A heart takes no skin tone, so it must come back unchanged; an added tone would show as
        // a separate coloured patch.
        QCOMPARE(MtSpoken::toned(heart, SettingsStore::shared()), heart);
        SettingsStore::shared().set(QStringLiteral("general.skinTone"), std::nullopt);
    }

    // A share shown on the stage takes a shown window into full screen when the setting asks,
    // and back out when it ends; a full screen the user chose stays.
    void shareFollowsIntoFullScreen()
    {
        SettingsStore::shared().setValue(QStringLiteral("share.viewFullScreen"), true);
        // The rule applies to a shown window, and the other tests never show theirs.
        window->show();
        auto s = host();
        QVERIFY(s);
        MeetingWorld::signOut();
        auto sharer = w->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        sharer->start();
        QTRY_VERIFY(connected(*sharer));
        auto screen = tandro::room::LocalVideoTrack::createBufferTrack(
            QStringLiteral("screen_share"), tandro::room::TrackSource::ScreenShareVideo, {1920, 1080}, 15);
        auto published = QCoro::waitFor(sharer->room()->localParticipant().publishVideoTrack(screen));
        QVERIFY(published);
        // The host has to learn of the share from the room first. Only then can the tick below act
        // on it.
        QTRY_VERIFY(!s->features()->tiles->currentShareKey().isEmpty());
        // Full screen follows the share on the room's tick, so both the way in and the way out
        // need one second on the world's clock.
        w->clock.advance(1000);
        QVERIFY(s->windowPort()->x().fullScreen);
        QVERIFY(QCoro::waitFor(sharer->room()->localParticipant().unpublish(*published)));
        QTRY_VERIFY(s->features()->tiles->currentShareKey().isEmpty());
        w->clock.advance(1000);
        QVERIFY(!s->windowPort()->x().fullScreen);

        published = QCoro::waitFor(sharer->room()->localParticipant().publishVideoTrack(screen));
        QVERIFY(published);
        // This is the user's own full screen, reported by the window system before the host's next
        // tick. Set after that tick, the share would have claimed the full screen and taken it
        // away again at its end.
        g_windows->set(window.get(), false, true);
        QTRY_VERIFY(!s->features()->tiles->currentShareKey().isEmpty());
        w->clock.advance(1000);
        QVERIFY(QCoro::waitFor(sharer->room()->localParticipant().unpublish(*published)));
        QTRY_VERIFY(s->features()->tiles->currentShareKey().isEmpty());
        w->clock.advance(1000);
        // The share is over, but it did not bring the window into full screen, so it must not take
        // it out.
        QVERIFY(s->windowPort()->x().fullScreen);
        window->hide();
        SettingsStore::shared().set(QStringLiteral("share.viewFullScreen"), std::nullopt);
    }

    // A menu or a dialog notifies through the dialogs object alone, not the whole session.
    void menusNotifyOnTheirOwn()
    {
        auto s = host();
        QVERIFY(s);
        MeetingDialogs *dialogs = s->features()->dialogs;
        // The spies start after the room is entered, so the changes made while joining are not
        // counted.
        QSignalSpy menu(dialogs, &MeetingDialogs::menuChanged);
        QSignalSpy dialog(dialogs, &MeetingDialogs::dialogChanged);
        SessionStateSpies state(s.get());
        QSignalSpy x(s->windowPort(), &MeetingWindowPort::xChanged);
        s->features()->dialogs->openMenu(QStringLiteral("info"));
        QCOMPARE(dialogs->menuText(), QStringLiteral("info"));
        // Opening the menu that is already open closes it. That gives an empty name and a second
        // notice, hence two in all.
        s->features()->dialogs->openMenu(QStringLiteral("info"));
        QCOMPARE(dialogs->menuText(), QString());
        QCOMPARE(menu.size(), 2);
        MtDialog note;
        note.title = QStringLiteral("A note");
        s->features()->dialogs->openDialog(note);
        QCOMPARE(dialogs->dialogView().title, note.title);
        QCOMPARE(dialog.size(), 1);
        // If a menu also reported through the session or the port, everything listening to those
        // would update for each click on a menu.
        QCOMPARE(state.count(), 0);
        QCOMPARE(x.size(), 0);
    }

    // The user's own choices at room entry: the self view hidden, the notes page opened once
    // connected. A second connect in the same room opens nothing more.
    void roomEntryChoices_data()
    {
        QTest::addColumn<bool>("hideSelf");
        QTest::addColumn<bool>("notes");
        QTest::newRow("defaults") << false << false;
        QTest::newRow("self view hidden") << true << false;
        QTest::newRow("notes started") << false << true;
    }

    void roomEntryChoices()
    {
        QFETCH(bool, hideSelf);
        QFETCH(bool, notes);
        SettingsStore::shared().setValue(QStringLiteral("meetings.hideSelf"), hideSelf);
        SettingsStore::shared().setValue(QStringLiteral("meetings.autoStartNotes"), notes);
        // The fake workspace lives as long as the class, so pages opened by earlier tests are
        // dropped before counting.
        g_workspace->opened.clear();
        auto s = host();
        QVERIFY(s);
        QCOMPARE(s->features()->tiles->hideSelf(), hideSelf);
        QCOMPARE(g_workspace->opened.size(), notes ? 1 : 0);
        if (notes) {
            QCOMPARE(g_workspace->opened.first().path(), QStringLiteral("/notes"));
            // The prefix test accepts both http and https, so the check holds whichever of them
            // the address uses.
            QVERIFY(g_workspace->opened.first().scheme().startsWith(QLatin1String("http")));
        }
        // Calls the connect step again by hand, as a reconnect would. The notes row must stay at
        // one opened page and the others at none.
        behaviour(*s).afterConnect();
        QCOMPARE(g_workspace->opened.size(), notes ? 1 : 0);
        // The menu's choice is kept for the next meeting.
        s->features()->tiles->setHideSelf(!hideSelf);
        // The fallback is the old value, so the check passes only if the new choice was really
        // stored.
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("meetings.hideSelf"), hideSelf), !hideSelf);
    }

    // With audio not joined at entry, joining it some other way than the prompt closes the
    // prompt and its note within a second.
    void joinAudioPromptFollowsTheAudio()
    {
        SettingsStore::shared().setValue(QStringLiteral("meetings.autoAudio"), false);
        auto s = host();
        QVERIFY(s);
        QVERIFY(s->windowPort()->x().joinAudioPrompt);
        QVERIFY(s->windowPort()->x().holdNote.contains(QStringLiteral("not connected to audio")));
        // A tick with the audio still out must leave the prompt alone, or it would vanish before
        // the user could answer it.
        w->clock.advance(1000);
        QVERIFY(s->windowPort()->x().joinAudioPrompt);
        // The audio is joined directly and not through the prompt, so only the next tick can
        // notice that the prompt is no longer needed.
        s->features()->localMedia->rejoinComputerAudio();
        w->clock.advance(1000);
        QVERIFY(!s->windowPort()->x().joinAudioPrompt);
        QVERIFY(s->windowPort()->x().holdNote.isEmpty());
    }

    // Once the room connected the window keeps the devices' signature: a device that comes or
    // goes, or a renamed default, changes it; picking another device does not. The room's end
    // forgets it.
    void deviceSignatureAtConnect_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("differs");
        QTest::newRow("a microphone plugged in") << "mic added" << true;
        QTest::newRow("the speaker unplugged") << "speaker gone" << true;
        QTest::newRow("a camera plugged in") << "camera added" << true;
        QTest::newRow("the default microphone renamed") << "default renamed" << true;
        QTest::newRow("another microphone picked") << "mic picked" << false;
    }

    void deviceSignatureAtConnect()
    {
        QFETCH(QString, change);
        QFETCH(bool, differs);
        // The second microphone is there before joining, so it belongs to the signature kept at
        // connect, and the last row has another device to pick.
        w->devices.inputs.push_back({QStringLiteral("mic-2"), QStringLiteral("Headset")});
        auto s = host();
        QVERIFY(s);
        // Held as a value of its own, so the later changes to the devices cannot alter what they
        // are compared with.
        const QString atConnect = behaviour(*s).engine().deviceSig;
        QCOMPARE(atConnect, s->features()->devices->signature());
        QVERIFY(atConnect.contains(QStringLiteral("i:mic-2")));
        if (change == QLatin1String("mic added"))
            w->devices.inputs.push_back({QStringLiteral("mic-3"), QStringLiteral("USB Microphone")});
        else if (change == QLatin1String("speaker gone"))
            w->devices.outputs.clear();
        else if (change == QLatin1String("camera added"))
            w->devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("USB Camera")});
        else if (change == QLatin1String("default renamed"))
            w->devices.inputs.front().name = QStringLiteral("Desk Microphone (2)");
        else
            w->audio.setInputDevice(w->devices.inputs.back());
        QCOMPARE(s->features()->devices->signature() != atConnect, differs);
        s->leaveMeeting();
        // Leaving finishes later, so the emptied signature is waited for. A kept one would make
        // the next meeting compare its devices with those of the old room.
        QTRY_VERIFY(behaviour(*s).engine().deviceSig.isEmpty());
    }

    // The view shortcuts choose speaker view or the gallery; a new room starts in speaker view.
    void viewShortcuts()
    {
        auto s = host();
        QVERIFY(s);
        QVERIFY(s->features()->tiles->viewSpeaker());
        QSignalSpy changed(s->features()->tiles, &MeetingTiles::viewChanged);
        behaviour(*s).runShortcut(QStringLiteral("viewGallery"));
        QVERIFY(!s->features()->tiles->viewSpeaker());
        behaviour(*s).runShortcut(QStringLiteral("viewGallery"));
        // Choosing the view already shown does nothing, so two calls give one signal.
        QCOMPARE(changed.size(), 1);
        behaviour(*s).runShortcut(QStringLiteral("viewSpeaker"));
        QVERIFY(s->features()->tiles->viewSpeaker());
        // The gallery is chosen again first, since a reset to speaker view would not be visible
        // from speaker view.
        behaviour(*s).runShortcut(QStringLiteral("viewGallery"));
        s->features()->tiles->onRoomEntry();
        QVERIFY(s->features()->tiles->viewSpeaker());
    }

    void removedItemsAreMasked()
    {
        // 31 has the five lowest bits set and 29 is the same without the bit worth 2. That item
        // cannot be removed, so a stored value that says otherwise is corrected when read.
        SettingsStore::shared().setValue(QStringLiteral("meetings.toolbarRemoved"), 31);
        auto s = host();
        QVERIFY(s);
        QCOMPARE(s->windowPort()->x().toolbarRemoved, 29);
    }
};

// The test class carries Q_OBJECT inside a .cpp file, so the .moc include that follows must stay,
// and the name in it must match this file's.
TANDRO_TEST_MAIN(TstMeetingWindow)
#include "tst_meeting_window.moc"
