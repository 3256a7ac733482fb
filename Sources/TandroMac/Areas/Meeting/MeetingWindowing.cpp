// The meeting window's behaviour in the room: the bars and their Alt-alone toggle, the window's
// minimised and full-screen state, push-to-talk on Space, the screen lock, the note over the
// stage, gallery paging, the mini window, the in-meeting shortcuts and the layout broadcast.
#include "MeetingSession.h"
#include "MtSendPlan.h"
#include "MtTileLayers.h"

#include "CaptionsController.h"
#include "MtMiniModel.h"
#include "ShareController.h"

#include "Announcer.h"
#include "AppState.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxNotify.h"

#include "LocalParticipant.h"
#include "RoomClient.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QWindow>

namespace {

const QString kPttNote = QStringLiteral("You are temporarily unmuted. Release Space to mute.");
const QString kNoAudioNote = QStringLiteral("You are not connected to audio. Click Join audio to hear and speak.");
const QString kHiddenNote = QStringLiteral("Meeting controls hidden. Press Alt to show them");
// The mask is 29, so bit 2 can never be marked as removed: a stored 31 reads back as 29, and a
// stored 2 as 0.
constexpr int kRemovableBits = 1 | 4 | 8 | 16;

SettingsStore &settings()
{
    return SettingsStore::shared();
}

bool setting(const char *key, bool fallback)
{
    return settings().boolValue(QString::fromLatin1(key), fallback);
}

// Alt itself is left out, because it is the key being watched; any of these held with it makes the
// press a chord.
constexpr int kOthers = Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;

} // namespace

bool MeetingSession::isSignedIn() const
{
    const auto &token = AppState::shared().token();
    return token && !token->isEmpty();
}

// The gate for changes to m_x: callers copy m_x, edit the copy and hand it back, so several fields
// change under one signal. Writing an equal value emits nothing, which lets callers publish
// without comparing first.
void MeetingSession::setX(const MtB3 &x)
{
    if (m_x == x)
        return;
    m_x = x;
    emit stateChanged();
}

// Starts from a default MtB3, so the gallery page, notes and prompts of an earlier room cannot
// carry over; only the stored settings and the real window state are filled in. It also re-arms
// the once-per-room latch that b3AfterConnect uses.
void MeetingSession::b3EnterRoom()
{
    MtB3 x;
    x.toolbarRemoved = int(settings().intValue(QStringLiteral("meetings.toolbarRemoved"), 0)) & kRemovableBits;
    x.captionsPinned = setting("meetings.captionsPinned", false);
    // Any stored value other than 1 counts as 0, so a stray 2 cannot reach the views.
    x.voiceMode = settings().intValue(QStringLiteral("voiceMode"), 0) == 1 ? 1 : 0;
    x.namesVisible = setting("meetings.namesVisible", true);
    WindowStates &ws = WindowStates::shared();
    x.fullScreen = m_xe.window && ws.fullScreen(m_xe.window);
    x.windowAway = m_xe.window && ws.minimized(m_xe.window);
    setX(x);
    m_xe.altAlone = MtAltAlone{};
    m_xe.bars = MtBarMachine{};
    // Space held while the room opens must be released once before it talks.
    m_xe.pttLastDown = true;
    m_xe.sendPlanLogged = false;
    m_xe.afterConnectDone = false;
    m_xe.deviceSig.clear();
    tileLayers().reset();
    sendPlan().roomEntered();
    sendPlan().resetWatch();
    // The older key serves as the fallback when meetings.controlsVisible was never stored. The
    // result is used just for the log line; the bars start shown either way.
    const bool keep = settings().boolValue(QStringLiteral("meetings.controlsVisible"),
                                           setting("meet.alwaysShowControls", false));
    TdxLog::line(QStringLiteral("toolbar: init: the controls are always shown (no auto-hide); Alt alone hides / "
                                "shows them; keep visible ") +
                 (keep ? QStringLiteral("ON") : QStringLiteral("OFF")));
    if (setting("meetings.autoFullScreen", false) && m_xe.window && !ws.fullScreen(m_xe.window))
        toggleFullScreen();
    b3StartMonitors();
}

// Runs its body once per room. The phase is tested before the latch is set, so a call that comes
// too early does not use up the one run.
void MeetingSession::b3AfterConnect()
{
    if (m_xe.afterConnectDone || !m_mtPhase.is(MtPhase::Kind::Room))
        return;
    m_xe.afterConnectDone = true;
    if (setting("meetings.autoCopyInvite", false) && !m_meetingId.isEmpty()) {
        copyInvite();
        TdxLog::line(QStringLiteral("meetings: invite link copied to the clipboard (Automatically copy invite link)"));
    }
    if (!setting("meetings.autoAudio", true)) {
        // Before the first publish, so the others never hear a microphone this user did not join.
        leaveComputerAudio();
        // A timer left by an earlier flashNote now finds another generation and leaves this note
        // alone. The note has no timer of its own, so it stays until something clears or replaces
        // it.
        ++m_xe.holdNoteGen;
        MtB3 x = m_x;
        x.holdNote = kNoAudioNote;
        x.joinAudioPrompt = true;
        setX(x);
        TdxLog::line(QStringLiteral("meetings: Join audio prompt shown (Automatically connect to computer audio is off)"));
    }
}

// Settings are polled here, so a change made elsewhere during the meeting shows up at the next
// tick without a signal from the settings store.
void MeetingSession::b3Tick()
{
    const bool names = setting("meetings.namesVisible", true);
    if (names != m_x.namesVisible) {
        MtB3 x = m_x;
        x.namesVisible = names;
        setX(x);
    }
    // With this setting on, hidden bars come back within a tick. That is why tbToggleAlways turns
    // the setting off before it hides them.
    if (m_x.barsHidden && setting("meetings.controlsVisible", false))
        tbShow(true);
    sendPlan().sendStatsTick();
    // Every other second a layer pass asks again what the room client refused.
    if (clock() % 2 == 0)
        tileLayers().reportTiles();
    if (m_xe.mini)
        m_xe.mini->sync(miniTiles(), m_camOn, false, QString());
}

// The input watches go first, so no key or lock notice can act on a room that is being taken
// apart.
void MeetingSession::b3TearDown()
{
    b3StopMonitors();
    miniClose();
    tileLayers().reset();
    sendPlan().resetWatch();
    m_xe.deviceSig.clear();
    // Makes a pending flashNote timer stale, so it cannot touch the state of the next room.
    ++m_xe.holdNoteGen;
    if (m_x.pttActive || !m_x.holdNote.isEmpty() || m_x.barsHidden || m_x.joinAudioPrompt || m_x.advancedShare ||
        m_x.audioTest) {
        // Just the passing fields are cleared. Window state, gallery place and the copies of
        // settings stay until b3EnterRoom builds a new value.
        MtB3 x = m_x;
        x.pttActive = false;
        x.holdNote.clear();
        x.barsHidden = false;
        x.joinAudioPrompt = false;
        x.advancedShare = false;
        x.audioTest = false;
        setX(x);
    }
}

// Outside a room a request to hide is turned into a request to show, so callers must read
// m_x.barsHidden afterwards instead of assuming they got what they asked for.
void MeetingSession::tbShow(bool show)
{
    if (!show && !m_mtPhase.is(MtPhase::Kind::Room)) {
        TdxLog::line(QStringLiteral("toolbar: hide refused: not in a meeting"));
        show = true;
    }
    m_xe.bars.request(show, m_xe.clock());
    MtB3 x = m_x;
    if (show) {
        if (x.barsHidden)
            TdxLog::line(QStringLiteral("toolbar: shown"));
        x.barsHidden = false;
        setX(x);
        return;
    }
    if (!x.barsHidden)
        TdxLog::line(x.fullScreen ? QStringLiteral("toolbar: hidden: toolbar + top bar slid out")
                                  : QStringLiteral("toolbar: hidden: toolbar slid out"));
    x.barsHidden = true;
    setX(x);
    // The end menu is closed after the hidden state is published, so it does not stay open over
    // bars that slid out.
    closeEndMenu();
}

// Flips the bars, but does nothing outside a room or while this user is sharing.
void MeetingSession::tbToggleAlways()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    if (m_shareController && m_shareController->isSharing())
        return;
    // Both keys are cleared because either one can ask for permanent controls; if
    // meetings.controlsVisible stayed on, b3Tick would undo the hide.
    if (!m_x.barsHidden && (setting("meet.alwaysShowControls", false) || setting("meetings.controlsVisible", false))) {
        settings().setValue(QStringLiteral("meet.alwaysShowControls"), false);
        settings().setValue(QStringLiteral("meetings.controlsVisible"), false);
        TdxLog::line(QStringLiteral("toolbar: Alt hid the controls - \"Keep meeting controls visible\" turned OFF"));
    }
    const bool show = m_x.barsHidden;
    TdxLog::line(QStringLiteral("toolbar: Alt alone -> ") + (show ? QStringLiteral("show") : QStringLiteral("hide")));
    tbShow(show);
    // Tests the outcome and not the request, since tbShow may have refused to hide; the hint about
    // Alt would then be wrong.
    if (m_x.barsHidden)
        flashNote(kHiddenNote);
}

// m_x.fullScreen is not written here. It is read back from WindowStates in b3WindowChanged, so the
// views show what the window really did.
void MeetingSession::toggleFullScreen()
{
    if (!m_xe.window)
        return;
    WindowStates &ws = WindowStates::shared();
    ws.setFullScreen(m_xe.window, !ws.fullScreen(m_xe.window));
}

// Shows a note for 4 seconds. Each call takes a new generation number, so an older timer cannot
// cut a newer note short: with notes at 0 s and 3 s, the timer at 4 s sees a newer generation and
// quits, and the second note goes at 7 s.
void MeetingSession::flashNote(const QString &text)
{
    const int gen = ++m_xe.holdNoteGen;
    MtB3 x = m_x;
    x.holdNote = text;
    setX(x);
    QPointer<MeetingSession> self(this);
    after(4000, [self, gen, text] {
        // The text is compared as well, because b3EnterRoom replaces the note without raising the
        // generation.
        if (!self || self->m_xe.holdNoteGen != gen || self->m_x.holdNote != text)
            return;
        MtB3 x = self->m_x;
        x.holdNote.clear();
        self->setX(x);
    });
}

void MeetingSession::clearHoldNote()
{
    // Raised even when no note is showing, so that timers already running become stale in any
    // case.
    ++m_xe.holdNoteGen;
    if (m_x.holdNote.isEmpty())
        return;
    MtB3 x = m_x;
    x.holdNote.clear();
    setX(x);
}

// Here on means removed, not shown. From a stored 4, bit 8 with on gives 12, and then bit 4 with
// off gives 8. Bit 2 is masked away and changes nothing. The sum starts from the stored setting,
// not from m_x.
void MeetingSession::toolbarRemove(int bit, bool on)
{
    int removed = int(settings().intValue(QStringLiteral("meetings.toolbarRemoved"), 0)) & kRemovableBits;
    removed = on ? (removed | bit) : (removed & ~bit);
    removed &= kRemovableBits;
    settings().setValue(QStringLiteral("meetings.toolbarRemoved"), removed);
    MtB3 x = m_x;
    x.toolbarRemoved = removed;
    setX(x);
}

void MeetingSession::captionsPin(bool on)
{
    // Stored as well as published, because b3EnterRoom fills the field from the setting for the
    // next room.
    settings().setValue(QStringLiteral("meetings.captionsPinned"), on);
    MtB3 x = m_x;
    x.captionsPinned = on;
    setX(x);
}

void MeetingSession::toolbarReset()
{
    settings().setValue(QStringLiteral("meetings.toolbarRemoved"), 0);
    settings().setValue(QStringLiteral("meetings.captionsPinned"), false);
    MtB3 x = m_x;
    x.toolbarRemoved = 0;
    x.captionsPinned = false;
    setX(x);
}

// Takes over the window whose state the session follows. Null and the window already held are
// ignored, so it can be called repeatedly.
void MeetingSession::b3Adopt(QWindow *window)
{
    if (!window || window == m_xe.window)
        return;
    // The old window's watch is dropped before the pointer moves, so its notices cannot arrive
    // while m_xe.window already names the new one.
    m_xe.windowTokens.reset();
    m_xe.window = window;
    QPointer<MeetingSession> self(this);
    WindowStates::Notices notices;
    notices.changed = [self] {
        if (self)
            self->b3WindowChanged();
    };
    m_xe.windowTokens = WindowStates::shared().watch(window, notices);
    // The window may already be minimised or full screen when it is adopted, and no change notice
    // would tell of that.
    b3WindowChanged();
}

void MeetingSession::b3WindowChanged()
{
    if (!m_xe.window)
        return;
    WindowStates &ws = WindowStates::shared();
    const bool away = ws.minimized(m_xe.window);
    const bool full = ws.fullScreen(m_xe.window);
    MtB3 x = m_x;
    const bool awayChanged = away != x.windowAway;
    x.windowAway = away;
    x.fullScreen = full;
    setX(x);
    // Only a flip of the minimised state gets here, so going in or out of full screen neither
    // opens nor closes the mini window. The new state is already published when miniShow runs.
    if (awayChanged && m_mtPhase.is(MtPhase::Kind::Room)) {
        tileLayers().queueReport();
        if (away)
            miniShow();
        else
            miniClose();
    }
}

// Stops first, so entering a second room cannot leave two watches that each handle the same key.
void MeetingSession::b3StartMonitors()
{
    b3StopMonitors();
    QPointer<MeetingSession> self(this);
    m_xe.keyMonitor = InputMonitor::shared().watch([self](const InputEvent &e) { return self && self->b3Key(e); });
    m_xe.lockToken = ScreenLock::shared().watch([self] {
        if (self)
            self->onSessionLock();
    });
}

void MeetingSession::b3StopMonitors()
{
    m_xe.keyMonitor.reset();
    m_xe.lockToken.reset();
}

// Returns true just for a Space that push-to-talk took. Alt and mouse events are observed and
// still answered with false, and events of other windows are ignored.
bool MeetingSession::b3Key(const InputEvent &e)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || m_leaving || !m_xe.window || e.window != m_xe.window.data())
        return false;
    const quint64 now = m_xe.clock();
    const bool othersHeld = (e.modifiers & kOthers) != 0 || e.mouseHeld;
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::MouseDown:
        // A click while Alt is down makes it an Alt-click, so the coming release must not toggle
        // the bars.
        m_xe.altAlone.spoil();
        return false;
    case K::ModifierChanged:
        if (e.key == Qt::Key_Alt) {
            // The Alt bit after the change tells the direction: set means Alt went down, clear
            // means it came up. The toggle waits for the release, because only then is it known
            // that nothing else was pressed meanwhile.
            if (e.modifiers & Qt::AltModifier)
                m_xe.altAlone.press(now, othersHeld);
            else if (m_xe.altAlone.release(now, othersHeld))
                tbToggleAlways();
        } else {
            m_xe.altAlone.spoil();
        }
        return false;
    case K::KeyDown: {
        m_xe.altAlone.spoil();
        // Space must come without modifiers; the keypad flag alone is tolerated. Shift+Space, for
        // one, passes through.
        if (e.key != Qt::Key_Space || (e.modifiers & ~Qt::KeypadModifier) != 0)
            return false;
        if (m_x.pttActive)
            return true; // repeats while talking
        // Space belongs to the text field or dialog in use, and a held key's repeats must not
        // start talking midway.
        if (e.autoRepeat || e.typing || m_dialog)
            return false;
        if (!setting("meetings.spaceToTalk", true) || m_xe.pttLastDown)
            return false;
        // Set before pttDown, so a press it refuses is not tried again until Space has been
        // released.
        m_xe.pttLastDown = true;
        return pttDown();
    }
    case K::KeyUp:
        if (e.key != Qt::Key_Space || e.autoRepeat)
            return false;
        // Cleared even if nobody was talking; otherwise the latch set on entering the room would
        // block push-to-talk for good. Modifiers are not looked at, so adding Shift while talking
        // cannot leave the microphone open.
        m_xe.pttLastDown = false;
        if (!m_x.pttActive)
            return false;
        pttUp();
        return true;
    }
    return false;
}

bool MeetingSession::pttDown()
{
    // The same rules as the Audio button: no way around the host's mute rule or a left audio.
    if (m_x.pttActive || !m_mtPhase.is(MtPhase::Kind::Room) || m_micOn || m_audioLeft || m_micBusy)
        return false;
    // The host may always talk; the others need the room's permission to unmute.
    if (!m_isHost && !security().allowUnmute)
        return false;
    // Flipped before the room is asked, so a quick pttUp sees an open microphone and closes it
    // through setLocalMic.
    m_micOn = true;
    ++m_xe.holdNoteGen;
    MtB3 x = m_x;
    x.pttActive = true;
    x.holdNote = kPttNote;
    setX(x);
    emit stateChanged();
    if (!m_room)
        return true;
    QPointer<MeetingSession> self(this);
    // The session pointer is passed as a parameter, not captured: the lambda object is gone after
    // this statement, while parameters live in the coroutine's frame across the await.
    [](QPointer<MeetingSession> self) -> QCoro::Task<> {
        co_await self->m_room->localParticipant().setMicrophoneEnabled(true);
        // After the wait the session or room may be gone, or Space may still be held; in each case
        // there is nothing to undo.
        if (!self || self->m_x.pttActive || !self->m_room)
            co_return;
        // Space went up while the microphone was still opening.
        if (!self->m_micOn)
            co_await self->m_room->localParticipant().setMicrophoneEnabled(false);
    }(self);
    return true;
}

void MeetingSession::pttUp()
{
    if (!m_x.pttActive)
        return;
    MtB3 x = m_x;
    x.pttActive = false;
    // Only push-to-talk's own note is removed; another note that replaced it meanwhile stays.
    if (x.holdNote == kPttNote) {
        ++m_xe.holdNoteGen;
        x.holdNote.clear();
    }
    setX(x);
    // The microphone may already have been muted another way while Space was down.
    if (m_mtPhase.is(MtPhase::Kind::Room) && m_micOn)
        setLocalMic(false);
}

// Local state changes and is announced at once, and the room follows asynchronously. Asking for
// the current value does nothing, and without a room only the flag moves.
void MeetingSession::setLocalMic(bool on)
{
    if (m_micOn == on)
        return;
    m_micOn = on;
    emit stateChanged();
    if (!m_room)
        return;
    QPointer<MeetingSession> self(this);
    [](QPointer<MeetingSession> self, bool on) -> QCoro::Task<> {
        co_await self->m_room->localParticipant().setMicrophoneEnabled(on);
    }(self, on);
}

void MeetingSession::setLocalCam(bool on)
{
    if (m_camOn == on)
        return;
    m_camOn = on;
    emit stateChanged();
    if (!m_room)
        return;
    QPointer<MeetingSession> self(this);
    [](QPointer<MeetingSession> self, bool on) -> QCoro::Task<> {
        co_await self->m_room->localParticipant().setCameraEnabled(on);
    }(self, on);
}

void MeetingSession::onSessionLock()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !setting("meetings.stopOnLock", false))
        return;
    // Cleared before the mute: a pttDown still waiting for the microphone stops early while
    // pttActive is set, and would then not close it again.
    if (m_x.pttActive) {
        MtB3 x = m_x;
        x.pttActive = false;
        setX(x);
    }
    setLocalMic(false);
    setLocalCam(false);
    TdxLog::line(QStringLiteral("meetings: computer locked - microphone muted and video stopped"));
}

void MeetingSession::galNote(int pages, int page)
{
    // The page count is raised to at least 1 first, because std::clamp needs its upper bound not
    // below 0. Page 5 of 3 becomes 2; 0 pages become one page, index 0.
    pages = std::max(1, pages);
    page = std::clamp(page, 0, pages - 1);
    if (pages == m_x.galPages && page == m_x.galPage)
        return;
    MtB3 x = m_x;
    x.galPages = pages;
    x.galPage = page;
    setX(x);
}

// True means that there are pages to step through, not that the page moved: on index 2 of 3 pages,
// +1 stays at 2, publishes nothing and still returns true.
bool MeetingSession::galStep(int delta)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || m_x.galPages <= 1)
        return false;
    const int page = std::clamp(m_x.galPage + delta, 0, m_x.galPages - 1);
    if (page != m_x.galPage) {
        MtB3 x = m_x;
        x.galPage = page;
        setX(x);
    }
    return true;
}

void MeetingSession::joinAudioFromPrompt()
{
    closeJoinAudioPrompt();
    if (m_audioLeft)
        rejoinComputerAudio();
    // Matches a phrase of kNoAudioNote, so an unrelated note survives. Rewording that note means
    // changing this test too.
    if (m_x.holdNote.contains(QStringLiteral("not connected to audio")))
        clearHoldNote();
}

void MeetingSession::closeJoinAudioPrompt()
{
    if (!m_x.joinAudioPrompt)
        return;
    MtB3 x = m_x;
    x.joinAudioPrompt = false;
    setX(x);
}

void MeetingSession::bringMeetingForward()
{
    if (m_xe.window)
        WindowStates::shared().bringForward(m_xe.window);
}

void MeetingSession::focusControls()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    bringMeetingForward();
    tbShow(true);
    // A counter and not a flag, so a second request is still a change. It lies outside m_x, and
    // tbShow emits nothing when the bars were already shown, hence the explicit signal.
    ++m_controlsFocus;
    emit stateChanged();
}

QList<MtMiniTile> MeetingSession::miniTiles() const
{
    // The own tile from the local state; the room's other tiles join when the stage's tile
    // list is part of the session.
    MtMiniTile self;
    self.id = QStringLiteral("__self__");
    self.name = selfName();
    self.isSelf = true;
    self.micOn = m_micOn;
    return {self};
}

// The panel's kind is fixed when it is made, by whether this user is sharing. One of the right
// kind is kept; one of the wrong kind is closed and replaced.
void MeetingSession::miniShow()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    const bool share = m_shareController && m_shareController->isSharing();
    if (m_xe.mini) {
        if (m_xe.mini->share() == share)
            return;
        miniClose();
    }
    auto *mini = new MtMiniModel(share, this);
    mini->setArea(WindowStates::shared().availableArea(m_xe.window));
    m_xe.mini = mini;
    mini->place();
    mini->setVisible(true);
    mini->sync(miniTiles(), m_camOn, false, QString());
    emit stateChanged();
    TdxLog::line(QStringLiteral("meeting: the meeting window is minimized - ") +
                 (share ? QStringLiteral("video panel") : QStringLiteral("mini window")) + QStringLiteral(" shown"));
}

void MeetingSession::miniClose()
{
    if (!m_xe.mini)
        return;
    MtMiniModel *mini = m_xe.mini.data();
    // The pointer is cleared before the model is hidden, so code reacting to the hide finds no
    // mini window. Deletion waits for the event loop, in case the model is still on the call
    // stack.
    m_xe.mini = nullptr;
    mini->setVisible(false);
    mini->deleteLater();
    emit stateChanged();
}

void MeetingSession::startShortcuts()
{
    stopShortcuts();
    QPointer<MeetingSession> self(this);
    for (const QString &name : {QStringLiteral("TdxShortcuts.fired"), QStringLiteral("TdxShortcutsFired")}) {
        m_shortcutTokens.push_back(TdxNotify::observe(name, this, [self](const TdxNotification &n) {
            if (n.object.typeId() != QMetaType::QString)
                return;
            const QString id = n.object.toString();
            // Queued, so the shortcut runs from the event loop and not inside the sender's
            // notification. The session can vanish in between, so it is checked again there.
            QMetaObject::invokeMethod(
                self.data(),
                [self, id] {
                    if (self)
                        self->runShortcut(id);
                },
                Qt::QueuedConnection);
        }));
    }
}

void MeetingSession::stopShortcuts()
{
    for (int token : m_shortcutTokens)
        TdxNotify::remove(token);
    m_shortcutTokens.clear();
}

// Carries out a shortcut by its id; unknown ids do nothing, and so does any id outside a room or
// while leaving.
void MeetingSession::runShortcut(const QString &id)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || m_leaving)
        return;
    MtShareControl *share = m_shareController.data();
    const bool sharing = share && share->isSharing();
    if (id == QLatin1String("share")) {
        if (!share)
            return;
        if (sharing)
            share->stop();
        else
            share->pickAndStart();
    } else if (id == QLatin1String("sharePicker")) {
        if (!share)
            return;
        if (!sharing) {
            share->pickAndStart();
            return;
        }
        share->stop();
        QPointer<MeetingSession> self(this);
        // The running share gets 400 ms to stop before the picker opens. By then the meeting may
        // have ended or another share begun, so every condition is tested anew.
        after(400, [self] {
            if (self && self->m_mtPhase.is(MtPhase::Kind::Room) && self->m_shareController &&
                !self->m_shareController->isSharing())
                self->m_shareController->pickAndStart();
        });
    } else if (id == QLatin1String("sharePause")) {
        if (sharing)
            share->togglePause();
    } else if (id == QLatin1String("fullScreen")) {
        toggleFullScreen();
    } else if (id == QLatin1String("galleryPrev")) {
        galStep(-1);
    } else if (id == QLatin1String("galleryNext")) {
        galStep(+1);
    } else if (id == QLatin1String("keepControls")) {
        if (!sharing)
            tbToggleAlways();
    } else if (id == QLatin1String("focusControls")) {
        focusControls();
    } else if (id == QLatin1String("copyInvite")) {
        copyInvite();
    } else if (id == QLatin1String("end")) {
        if (endMenuOpen())
            closeEndMenu();
        else
            endFromClose();
    } else if (id == QLatin1String("captions")) {
        if (m_captionsController)
            m_captionsController->toggle();
    }
}

void MeetingSession::sendLayout()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_shareController || !m_shareController->isSharing())
        return;
    const int layout = m_shareController->layout();
    const QString mode = layout == 1   ? QStringLiteral("shoulder")
                         : layout == 2 ? QStringLiteral("side")
                                       : QStringLiteral("content");
    const QJsonObject packet{{QStringLiteral("type"), QStringLiteral("layout")}, {QStringLiteral("mode"), mode}};
    send(QString(), QJsonDocument(packet).toJson(QJsonDocument::Compact), true);
    // Any send restarts the beacon's interval, so a layout change is not repeated straight away by
    // layoutBeaconTick.
    m_layoutSentAt = clock();
}

// Repeats the layout while sharing. Sent at 30, it is skipped at 35 (a gap of 5) and sent at 40 (a
// gap of 10).
void MeetingSession::layoutBeaconTick()
{
    if (m_shareController && m_shareController->isSharing()) {
        if (clock() - m_layoutSentAt >= 10)
            sendLayout();
    } else {
        // Far enough back that the first tick of the next share sends at once: even at clock 0 the
        // gap is 100.
        m_layoutSentAt = -100;
    }
}

void MeetingSession::a11ySay(const QString &text, bool important)
{
    QObject *element = m_xe.window.data();
    if (!element)
        element = QGuiApplication::focusWindow();
    if (!element)
        return;
    Announcer::shared().announce(element, text, important ? 90 : 50);
}

// Finds the name to speak for a share. For the id "ab|screen" the owner is "ab", and a tile ("ab",
// "Ann") gives "Ann"; an owner without a tile or with an empty name leaves the given name in
// place.
QString MeetingSession::a11yShareName(const QString &id, const QString &name,
                                      const QList<QPair<QString, QString>> &tiles)
{
    QString out = name;
    const QString suffix = QStringLiteral("|screen");
    if (id.endsWith(suffix)) {
        const QString owner = id.left(id.size() - suffix.size());
        for (const auto &tile : tiles) {
            if (tile.first == owner) {
                if (!tile.second.isEmpty())
                    out = tile.second;
                break;
            }
        }
    }
    const QString screen = QStringLiteral(" (screen)");
    // The suffix has 9 characters, so at least one must stand before it: "Ann (screen)" becomes
    // "Ann", while a bare " (screen)" is kept whole.
    if (out.endsWith(screen) && out.size() >= 10)
        out.chop(screen.size());
    return out.isEmpty() ? QStringLiteral("A participant") : out;
}

QString MeetingSession::toned(const QString &emoji)
{
    static const QStringList hands{QString::fromUcs4(U"\U0001F44F"), QString::fromUcs4(U"\U0001F44D"),
                                   QString::fromUcs4(U"\u270B")};
    // Other emoji are returned unchanged, so the modifier is never put after one outside this
    // list.
    if (!hands.contains(emoji))
        return emoji;
    const int tone = int(settings().intValue(QStringLiteral("general.skinTone"), 0));
    if (tone < 1 || tone > 5)
        return emoji;
    // Tones 1 to 5 give the Unicode skin tone modifiers U+1F3FB to U+1F3FF; tone 1 is 0x1F3FA + 1.
    // Tone 0 would fall just below that block and has already returned the plain emoji.
    const char32_t modifier = char32_t(0x1F3FA + tone);
    return emoji + QString::fromUcs4(&modifier, 1);
}

// Compares two waiting lists by id, so a changed name is not announced. From {a, b} to {b, c, d},
// two people have joined and one has left, which makes two announcements, joins first.
void MeetingSession::a11yOnWaiting(const QList<QPair<QString, QString>> &before,
                                   const QList<QPair<QString, QString>> &after)
{
    auto missing = [](const QList<QPair<QString, QString>> &from, const QList<QPair<QString, QString>> &in) {
        QStringList names;
        for (const auto &w : from) {
            const bool found = std::any_of(in.begin(), in.end(), [&](const auto &o) { return o.first == w.first; });
            if (!found)
                names.append(w.second.isEmpty() ? QStringLiteral("Guest") : w.second);
        }
        return names;
    };
    const QStringList joined = missing(after, before);
    const QStringList left = missing(before, after);
    auto say = [this](const QStringList &names, const QString &what) {
        if (names.isEmpty())
            return;
        const QString who = names.size() == 1 ? names.first() + QStringLiteral(" has ")
                                              : QString::number(names.size()) + QStringLiteral(" people have ");
        a11yAnnounce(QStringLiteral("waitingRoom"), who + what, true);
    };
    say(joined, QStringLiteral("joined the waiting room"));
    say(left, QStringLiteral("left the waiting room"));
}
