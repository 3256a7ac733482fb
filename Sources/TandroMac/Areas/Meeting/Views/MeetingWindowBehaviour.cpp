/*
 * Runs the meeting window's own behaviour: keys and shortcuts, push to talk, hiding the controls,
 * full screen, the mini window, following shares and watching remote videos for flashing. The
 * state reported by xChanged() is the value m_x, which methods copy, change and pass to setX(),
 * while m_xe and m_ze hold the working state behind it. enterRoom() prepares that state and starts
 * the monitors, tick() and secondTick() bring it in line with settings, audio and shares, and
 * tearDown() clears it. The session and its features are reached through Host.
 */
#include "MeetingWindowBehaviour.h"
#include "MeetingSettings.h"
#include "AudioSettings.h"
#include "CaptionSettings.h"
#include "ScLayoutNames.h"

#include "MeetingSession.h"
#include "MeetingTiles.h"
#include "MtAppLink.h"
#include "MtDimWatch.h"
#include "MtSendPlan.h"
#include "MtTileLayers.h"
#include "RmViewer.h"

#include "CaptionsController.h"
#include "MeetingDevices.h"
#include "MtMiniModel.h"
#include "MtSounds.h"
#include "MtTileList.h"
#include "ShareController.h"

#include "Announcer.h"
#include "ShAuthLinks.h"
#include "ShSystem.h"
#include "Api.h"
#include "AppState.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "RoomClient.h"
#include "Track.h"
#include "VideoFrame.h"
#include "VideoTrack.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QWindow>

namespace {

const QString kPttNote = QStringLiteral("You are temporarily unmuted. Release Space to mute.");
const QString kNoAudioNote = QStringLiteral("You are not connected to audio. Click Join audio to hear and speak.");
const QString kHiddenNote = QStringLiteral("Meeting controls hidden. Press Alt to show them");
// The toolbar bits that may be stored as removed. Anything else is masked out on reading and
// writing: a stored 7 is read as 5, because bit 2 is not in the mask.
constexpr int kRemovableBits = 1 | 4 | 8 | 16;

// Alt is left out because key() uses this mask to ask what else is held while Alt itself is
// pressed or released.
constexpr int kOthers = Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;

} // namespace

// One remote video's flashing-video watcher, fed on the room client's rendering thread.
class MtDimRenderer final : public tandro::room::VideoRenderer
{
public:
    MtDimRenderer(const QString &tileId, MtDimWatcher::Report report)
        : m_watcher(tileId, std::move(report))
    {
    }

    void renderFrame(const tandro::room::VideoFrame &frame) override
    {
        if (!frame.buffer)
            return;
        const tandro::room::VideoBuffer &b = *frame.buffer;
        // The description is filled from plane 0 alone, and a format other than NV12 is passed on
        // as Bgra32.
        MtFlashDetect::Frame f;
        f.data = b.plane(0);
        f.width = b.width();
        f.height = b.height();
        f.stride = b.stride(0);
        // The luma plane of NV12 is the picture's brightness as it stands.
        f.format = b.format() == tandro::room::PixelFormat::Nv12 ? MtFlashDetect::Format::Luma8
                                                                  : MtFlashDetect::Format::Bgra32;
        m_watcher.render(f, MtB3Engine::nowMs());
    }

    // Called before removeRenderer() wherever a watcher is dropped, so reports are cut off before
    // the renderer is taken from its track.
    void detach() { m_watcher.detach(); }

private:
    MtDimWatcher m_watcher;
};

MeetingWindowBehaviour::MeetingWindowBehaviour(std::unique_ptr<Host> host)
    : m_host(std::move(host))
{
}

// Fed by the microphone mode's changed signal, which install() connects; enterRoom() sets the
// starting value from the audio settings.
void MeetingWindowBehaviour::showVoiceMode(int mode)
{
    if (m_x.voiceMode == mode)
        return;
    MtB3 x = m_x;
    x.voiceMode = mode;
    setX(x);
}

SettingsStore &MeetingWindowBehaviour::settings() const
{
    return m_host->settings();
}

MeetingWindowBehaviour::~MeetingWindowBehaviour()
{
    // No watcher may report once the behaviour is gone.
    for (auto &[id, watch] : m_dimWatch) {
        watch.renderer->detach();
        // The watch entry keeps the track beside the renderer, so the renderer is removed from the
        // very track it was added to, whatever the tile holds by now.
        watch.track->removeRenderer(watch.renderer.get());
    }
    stopShortcuts();
}

namespace {

// The window's host over its session, which keeps the behaviour and drops it first when it goes.
class SessionWindow final : public MeetingWindowBehaviour::Host
{
public:
    explicit SessionWindow(MeetingSession &session)
        : m_s(session)
    {
    }

    // The feature accessors look up features() on each call and dereference the result, so it must
    // be non-null for as long as the behaviour uses its host.
    MeetingTiles &tiles() const override { return *m_s.features()->tiles; }
    MeetingLocalMedia &localMedia() const override { return *m_s.features()->localMedia; }
    MeetingDevices &devices() const override { return *m_s.features()->devices; }
    MeetingDialogs &dialogs() const override { return *m_s.features()->dialogs; }
    MeetingHostTools &hostTools() const override { return *m_s.features()->hostTools; }
    MeetingRoomInfo &roomInfo() const override { return *m_s.features()->roomInfo; }
    MeetingRecording &recorder() const override { return *m_s.features()->recorder; }
    MeetingReactions &reactions() const override { return *m_s.features()->reactions; }
    MeetingChat &chat() const override { return *m_s.features()->chat; }
    MtClock &clock() const override { return m_s.mtClock(); }
    MtAppLink &appLink() const override { return m_s.appLink(); }
    QObject &view() const override { return m_s; }
    bool inRoom() const override { return m_s.inRoom(); }
    bool leaving() const override { return m_s.leaving(); }
    bool isHost() const override { return m_s.isHost(); }
    QString meetingId() const override { return m_s.meetingId(); }
    tandro::room::RoomClient *room() const override { return m_s.room(); }
    MtShareControl *share() const override { return m_s.shareController(); }
    bool shareStartAllowed() override { return m_s.features()->hostTools->shareStartAllowed(); }
    CaptionsController *captions() const override { return m_s.captionsController(); }
    MtSounds &sounds() const override { return m_s.sounds(); }
    SettingsStore &settings() const override { return m_s.hubs().settings; }
    AppState &appState() const override { return m_s.hubs().state; }
    WindowStates &windows() const override { return m_s.hubs().windows(); }
    InputMonitor &input() const override { return m_s.hubs().input(); }
    ScreenLock &screenLock() const override { return m_s.hubs().screenLock(); }
    Announcer &announcer() const override { return m_s.hubs().announcer(); }
    Workspace &workspace() const override { return m_s.hubs().workspace(); }
    void copyInvite() override { m_s.copyInvite(); }
    bool endMenuOpen() const override { return m_s.endMenuOpen(); }
    QCoro::Task<> refreshDevices() override { return m_s.features()->devices->refresh(); }
    void deviceFollowTick(QString &lastSignature) override { m_s.deviceFollowTick(lastSignature); }
    MeetingMicMode &micMode() const override { return *m_s.features()->micMode; }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override
    {
        m_s.features()->dataChannel->send(topic, payload, reliable);
    }
    void announce(const QString &kind, const QString &text, bool hostOnly) override
    {
        m_s.a11yAnnounce(kind, text, hostOnly);
    }

private:
    MeetingSession &m_s;
};

} // namespace

MeetingWindowBehaviour *MeetingWindowBehaviour::install(MeetingSession &session)
{
    MeetingSession *s = &session;
    auto behaviour = std::make_unique<MeetingWindowBehaviour>(std::make_unique<SessionWindow>(session));
    // Read from the features here, so install() must not run before the session has them.
    MeetingWindowBehaviour *made = behaviour.get();
    // The rows and the pill show the mode as soon as it is applied, from wherever it was set.
    MeetingMicMode *mode = s->features()->micMode;
    // The behaviour is the connection's context object, so Qt drops the connection when it is
    // destroyed and the plain pointer in the lambda is not used afterwards.
    QObject::connect(mode, &MeetingMicMode::changed, made, [mode, made] { made->showVoiceMode(mode->voiceMode()); });
    // Ownership moves to the session here; the plain pointer was taken beforehand because the
    // unique_ptr is empty from now on.
    session.setWindow(std::move(behaviour));
    return made;
}

// The single way to change m_x. An equal value sends no signal, so callers need not test for a
// change first. Take a fresh copy of m_x right before changing it: an older copy would write its
// other fields back over whatever changed in between.
void MeetingWindowBehaviour::setX(const MtB3 &x)
{
    if (m_x == x)
        return;
    m_x = x;
    emit xChanged();
}

void MeetingWindowBehaviour::after(int ms, std::function<void()> work)
{
    // The timer lives as long as the behaviour; work checks what it needs when it fires.
    m_pending.push_back(m_host->clock().schedule(ms, false, std::move(work)));
}

void MeetingWindowBehaviour::enterRoom()
{
    // Starts from a default value, not from m_x, so a note, prompt or talk state of an earlier
    // meeting cannot carry over; only the fields below are filled from settings and window.
    MtB3 x;
    x.toolbarRemoved = int(MeetingSettings::read(settings()).toolbarRemoved) & kRemovableBits;
    x.captionsPinned = MeetingSettings::read(settings()).captionsPinned;
    x.voiceMode = AudioSettings::read(settings()).musicians() ? 1 : 0;
    x.namesVisible = MeetingSettings::read(settings()).namesVisible;
    WindowStates &ws = m_host->windows();
    // Without an adopted window both flags are false; adopt() reads them again when one arrives.
    x.fullScreen = m_xe.window && ws.fullScreen(m_xe.window);
    x.windowAway = m_xe.window && ws.minimized(m_xe.window);
    setX(x);
    m_xe.altAlone = MtAltAlone{};
    m_xe.bars = MtBarMachine{};
    // Space held while the room opens must be released once before it talks.
    m_xe.pttLastDown = true;
    m_xe.sendPlanLogged = false;
    // Lets afterConnect() do its one-time work once more for this meeting.
    m_xe.afterConnectDone = false;
    m_xe.deviceSig.clear();
    m_host->tiles().layers().reset();
    m_host->tiles().sendPlan().roomEntered();
    m_host->tiles().sendPlan().resetWatch();
    const bool keep = MeetingSettings::read(settings()).controlsVisible;
    TdxLog::line(QStringLiteral("toolbar: init: the controls are always shown (no auto-hide); Alt alone hides / "
                                "shows them; keep visible ") +
                 (keep ? QStringLiteral("ON") : QStringLiteral("OFF")));
    // Only turns hiding on; with the setting off, the tiles' present state is left alone.
    if (MeetingSettings::read(settings()).hideSelf)
        m_host->tiles().setHideSelf(true);
    // toggleFullScreen() flips the state, so a window that is already full screen must be kept out
    // or it would leave it.
    if (MeetingSettings::read(settings()).autoFullScreen && m_xe.window && !ws.fullScreen(m_xe.window))
        toggleFullScreen();
    startMonitors();
}

void MeetingWindowBehaviour::afterConnect()
{
    // Device following compares against the devices as they were when the room connected.
    m_xe.deviceSig = m_host->devices().signature();
    // The signature above is taken on each call, but the rest runs once per meeting: a later call
    // must not copy the invite, leave the audio or open the notes again.
    if (m_xe.afterConnectDone || !m_host->inRoom())
        return;
    m_xe.afterConnectDone = true;
    if (MeetingSettings::read(settings()).autoCopyInvite && !m_host->meetingId().isEmpty()) {
        m_host->copyInvite();
        TdxLog::line(QStringLiteral("meetings: invite link copied to the clipboard (Automatically copy invite link)"));
    }
    if (!MeetingSettings::read(settings()).autoAudio) {
        // Before the first publish, so the others never hear a microphone this user did not join.
        m_host->localMedia().leaveComputerAudio();
        // Raising the counter makes a flashNote() timer that is still running give up, so it
        // cannot take this lasting note away.
        ++m_xe.holdNoteGen;
        MtB3 x = m_x;
        x.holdNote = kNoAudioNote;
        x.joinAudioPrompt = true;
        setX(x);
        TdxLog::line(QStringLiteral("meetings: Join audio prompt shown (Automatically connect to computer audio is off)"));
    }
    if (MeetingSettings::read(settings()).autoStartNotes) {
        const QUrl notes(ShAuthLinks::webBase() + QStringLiteral("/notes"), QUrl::StrictMode);
        // Strict parsing makes a malformed address invalid, and one without a scheme is not opened
        // either.
        if (notes.isValid() && !notes.scheme().isEmpty()) {
            ShSystem::open(m_host->workspace(), notes.toString());
            TdxLog::line(QStringLiteral("meetings: Auto-start My Notes - opened the My Notes page"));
        }
    }
}

// The regular pass that picks up what changed without telling this class: devices, audio joined
// elsewhere and settings edited in another place.
void MeetingWindowBehaviour::tick()
{
    m_host->tiles().sendPlan().sendStatsTick();
    m_host->deviceFollowTick(m_xe.deviceSig);
    m_host->micMode().tick(m_x.pttActive);
    // Every other second a layer pass asks again what the room client refused.
    if (m_host->roomInfo().clock() % 2 == 0)
        m_host->tiles().layers().reportTiles();
    // Audio joined some other way than the prompt (the toolbar, a shortcut).
    if (m_x.joinAudioPrompt && !m_host->localMedia().audioLeft()) {
        closeJoinAudioPrompt();
        // The note is cleared only if it is still the one about audio, recognised by a part of
        // kNoAudioNote; that text and this test must change together. Another note shown meanwhile
        // stays.
        if (m_x.holdNote.contains(QStringLiteral("not connected to audio")))
            clearHoldNote();
    }
    const bool names = MeetingSettings::read(settings()).namesVisible;
    if (names != m_x.namesVisible) {
        MtB3 x = m_x;
        x.namesVisible = names;
        setX(x);
    }
    // Turning on "keep controls visible" brings hidden controls back at the next tick. This is why
    // tbToggleAlways() switches the setting off before it hides them; otherwise they would return
    // at once.
    if (m_x.barsHidden && MeetingSettings::read(settings()).controlsVisible)
        tbShow(true);
    miniSync();
}

void MeetingWindowBehaviour::secondTick()
{
    shareFollow();
    MtShareControl *share = m_host->share();
    // The hidden state of the share bar belongs to one running share, so it is forgotten as soon
    // as none runs.
    if (share && !share->isSharing())
        m_ze.shareBarHidden = false;
    if (m_host->roomInfo().clock() % 5 == 0)
        logSendStats();
}

// Forgets the share and sending memory without touching the window: one that was put into full
// screen for a share stays as it is.
void MeetingWindowBehaviour::resetRoomMemory()
{
    m_ze.shareBarHidden = false;
    m_ze.pssHadShare = false;
    m_ze.pssAutoFull = false;
    m_ze.sendPrev.clear();
}

void MeetingWindowBehaviour::tearDown()
{
    // The monitors go first, so no key press or screen lock is handled while the rest is being
    // cleared.
    stopMonitors();
    miniClose();
    if (m_partWindow) {
        m_partWindow->close();
        m_partWindow.reset();
        // Set here directly, so the flag is right whether or not closing the window reports back
        // through the callback from partWindowOpen().
        m_host->hostTools().setPartWindowOpen(false);
    }
    m_host->tiles().layers().reset();
    m_host->tiles().sendPlan().resetWatch();
    m_xe.deviceSig.clear();
    // Timers of notes flashed in this meeting compare this counter and then do nothing, even if
    // they fire in the next one.
    ++m_xe.holdNoteGen;
    // The condition names the same fields that are reset below. A field added to the reset belongs
    // here too, or it stays set whenever the others are already clear.
    if (m_x.pttActive || !m_x.holdNote.isEmpty() || m_x.barsHidden || m_x.joinAudioPrompt || m_x.advancedShare ||
        m_x.audioTest) {
        MtB3 x = m_x;
        // Cleared directly and not through pttUp(), so no microphone switch and no chime happen
        // during teardown.
        x.pttActive = false;
        x.holdNote.clear();
        x.barsHidden = false;
        x.joinAudioPrompt = false;
        x.advancedShare = false;
        x.audioTest = false;
        setX(x);
    }
    m_ze.pssHadShare = false;
    m_ze.pssAutoFull = false;
    m_ze.sendPrev.clear();
}

void MeetingWindowBehaviour::setAudioTest(bool on)
{
    MtB3 x = m_x;
    // Can be switched on only inside a meeting, but switched off at any time.
    x.audioTest = on && m_host->inRoom();
    setX(x);
}

void MeetingWindowBehaviour::tbShow(bool show)
{
    // The request is turned into a show and not merely dropped, so bars that are still hidden come
    // back outside a meeting.
    if (!show && !m_host->inRoom()) {
        TdxLog::line(QStringLiteral("toolbar: hide refused: not in a meeting"));
        show = true;
    }
    // The bar machine hears of each request with its time, including one that leaves the bars as
    // they are.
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
    m_host->dialogs().closeEndMenu();
}

// Reached by Alt alone and by the keepControls shortcut. It does nothing outside a meeting or
// while this user is sharing.
void MeetingWindowBehaviour::tbToggleAlways()
{
    if (!m_host->inRoom())
        return;
    MtShareControl *share = m_host->share();
    if (share && share->isSharing())
        return;
    const MeetingSettings prefs = MeetingSettings::read(settings());
    // Hiding has to switch both settings off, since tick() shows the bars again while
    // controlsVisible is on. When the bars are hidden already, this call is going to show them and
    // the settings stay untouched.
    if (!m_x.barsHidden && (prefs.alwaysShowControls || prefs.controlsVisible)) {
        settings().setValue(MeetingSettings::kAlwaysShowControls, false);
        settings().setValue(MeetingSettings::kControlsVisible, false);
        TdxLog::line(QStringLiteral("toolbar: Alt hid the controls - \"Keep meeting controls visible\" turned OFF"));
    }
    const bool show = m_x.barsHidden;
    TdxLog::line(QStringLiteral("toolbar: Alt alone -> ") + (show ? QStringLiteral("show") : QStringLiteral("hide")));
    tbShow(show);
    // m_x is read again because tbShow() decides what really happens; the hint appears only if the
    // bars did end up hidden.
    if (m_x.barsHidden)
        flashNote(kHiddenNote);
}

// Only asks the window to change. m_x.fullScreen follows when the window's notice reaches
// windowChanged(), so it may still hold the old value right after this call.
void MeetingWindowBehaviour::toggleFullScreen()
{
    if (!m_xe.window)
        return;
    WindowStates &ws = m_host->windows();
    ws.setFullScreen(m_xe.window, !ws.fullScreen(m_xe.window));
}

void MeetingWindowBehaviour::partWindowOpen()
{
    m_host->chat().setPanel(MtPanel::None);
    // The window object is made on first use and reused until tearDown() drops it.
    if (!m_partWindow)
        m_partWindow = std::make_unique<MtPeopleWindow>();
    // The callback can outlive the behaviour, so it holds a guarded pointer that becomes null on
    // destruction.
    QPointer<MeetingWindowBehaviour> self(this);
    const bool made = m_partWindow->open(m_host->view(), m_xe.window, [self](bool shown) {
        if (self)
            self->m_host->hostTools().setPartWindowOpen(shown);
    });
    // When the window could not be opened the flag stays as it was, though the side panel has been
    // closed by then.
    if (!made)
        return;
    m_host->hostTools().setPartWindowOpen(true);
    if (m_host->inRoom())
        m_host->hostTools().refreshParticipants();
}

void MeetingWindowBehaviour::setTasksPrefill(const QString &userId)
{
    if (m_x.tasksPrefill == userId)
        return;
    MtB3 x = m_x;
    x.tasksPrefill = userId;
    setX(x);
}

void MeetingWindowBehaviour::setAdvancedShare(bool on)
{
    // A minimised window comes back first, so the card is seen.
    if (on && windowMinimised())
        bringForward();
    if (m_x.advancedShare == on)
        return;
    MtB3 x = m_x;
    x.advancedShare = on;
    setX(x);
}

void MeetingWindowBehaviour::openAdvancedShare()
{
    // Only a host in a meeting gets the card, and not over an open dialog.
    if (!m_host->isHost() || !m_host->inRoom() || m_host->dialogs().dialog())
        return;
    m_host->dialogs().closeMenu();
    setAdvancedShare(true);
}

void MeetingWindowBehaviour::flashNote(const QString &text)
{
    // Each note gets its own number, and the timer clears only the note it was started for. With A
    // flashed at 0 s and B at 2 s, A's timer at 4 s finds a newer number and leaves B, which goes
    // at 6 s. Comparing the text as well protects a note that was replaced without raising the
    // counter.
    const int gen = ++m_xe.holdNoteGen;
    MtB3 x = m_x;
    x.holdNote = text;
    setX(x);
    QPointer<MeetingWindowBehaviour> self(this);
    after(4000, [self, gen, text] {
        if (!self || self->m_xe.holdNoteGen != gen || self->m_x.holdNote != text)
            return;
        MtB3 x = self->m_x;
        x.holdNote.clear();
        self->setX(x);
    });
}

void MeetingWindowBehaviour::holdNoteShow(const QString &text)
{
    // This note stays until it is cleared. Raising the counter matters even when the text is the
    // same, because an earlier flash of that text would otherwise remove it.
    ++m_xe.holdNoteGen;
    MtB3 x = m_x;
    x.holdNote = text;
    setX(x);
}

void MeetingWindowBehaviour::clearHoldNote()
{
    ++m_xe.holdNoteGen;
    if (m_x.holdNote.isEmpty())
        return;
    MtB3 x = m_x;
    x.holdNote.clear();
    setX(x);
}

void MeetingWindowBehaviour::toolbarRemove(int bit, bool on)
{
    // Starts from the stored value and not from m_x, so the setting is what gets changed. With 5
    // stored, adding bit 8 gives 13, while adding bit 2 leaves 5 because the mask takes it out
    // again.
    int removed = int(MeetingSettings::read(settings()).toolbarRemoved) & kRemovableBits;
    removed = on ? (removed | bit) : (removed & ~bit);
    removed &= kRemovableBits;
    settings().setValue(MeetingSettings::kToolbarRemoved, removed);
    MtB3 x = m_x;
    x.toolbarRemoved = removed;
    setX(x);
}

void MeetingWindowBehaviour::captionsPin(bool on)
{
    settings().setValue(MeetingSettings::kCaptionsPinned, on);
    MtB3 x = m_x;
    x.captionsPinned = on;
    setX(x);
}

void MeetingWindowBehaviour::toolbarReset()
{
    // The settings are written along with m_x, since enterRoom() reads them back for the next
    // meeting.
    settings().setValue(MeetingSettings::kToolbarRemoved, 0);
    settings().setValue(MeetingSettings::kCaptionsPinned, false);
    MtB3 x = m_x;
    x.toolbarRemoved = 0;
    x.captionsPinned = false;
    setX(x);
}

// Makes a window the one whose keys and state are followed. Null is ignored and leaves the present
// window in place; repeating the same window does not start a second watch.
void MeetingWindowBehaviour::adopt(QWindow *window)
{
    if (!window || window == m_xe.window)
        return;
    // The old watch ends before the pointer changes, so a late notice from the old window is not
    // taken as news about the new one.
    m_xe.windowTokens.reset();
    m_xe.window = window;
    QPointer<MeetingWindowBehaviour> self(this);
    WindowStates::Notices notices;
    notices.changed = [self] {
        if (self)
            self->windowChanged();
    };
    m_xe.windowTokens = m_host->windows().watch(window, notices);
    // The watch reports later changes only as they come, so the window's present state is read
    // once by hand.
    windowChanged();
}

void MeetingWindowBehaviour::windowChanged()
{
    if (!m_xe.window)
        return;
    WindowStates &ws = m_host->windows();
    const bool away = ws.minimized(m_xe.window);
    const bool full = ws.fullScreen(m_xe.window);
    MtB3 x = m_x;
    // Compared before the field is overwritten. The notice also comes for other changes, and the
    // mini window should react only when minimising itself changed.
    const bool awayChanged = away != x.windowAway;
    x.windowAway = away;
    x.fullScreen = full;
    setX(x);
    // Outside a meeting the flags above are still kept current, but no mini window opens and no
    // layers are reported.
    if (awayChanged && m_host->inRoom()) {
        m_host->tiles().layers().queueReport();
        if (away)
            miniShow();
        else
            miniClose();
    }
}

bool MeetingWindowBehaviour::windowShown() const
{
    // This and the next two tests answer false without a window, so callers need no check of their
    // own.
    return m_xe.window && m_xe.window->isVisible();
}

bool MeetingWindowBehaviour::windowMinimised() const
{
    return m_xe.window && m_host->windows().minimized(m_xe.window);
}

bool MeetingWindowBehaviour::windowFullScreen() const
{
    return m_xe.window && m_host->windows().fullScreen(m_xe.window);
}

void MeetingWindowBehaviour::startMonitors()
{
    // Ends earlier watches first, so entering a second time does not leave two key handlers that
    // would each act on one press.
    stopMonitors();
    QPointer<MeetingWindowBehaviour> self(this);
    // The result tells the monitor whether the event was taken; once the behaviour is gone it is
    // false and the key goes on its way.
    m_xe.keyMonitor = m_host->input().watch([self](const InputEvent &e) { return self && self->key(e); });
    m_xe.lockToken = m_host->screenLock().watch([self] {
        if (self)
            self->onSessionLock();
    });
}

void MeetingWindowBehaviour::stopMonitors()
{
    m_xe.keyMonitor.reset();
    m_xe.lockToken.reset();
}

// Decides which key events the meeting takes; true means taken. It handles Alt pressed and
// released alone, F1, and Space as push to talk, and only for events of the adopted window during
// a meeting that is not being left.
bool MeetingWindowBehaviour::key(const InputEvent &e)
{
    if (!m_host->inRoom() || m_host->leaving() || !m_xe.window || e.window != m_xe.window.data())
        return false;
    const quint64 now = m_xe.clock();
    const bool othersHeld = (e.modifiers & kOthers) != 0 || e.mouseHeld;
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::MouseDown:
        // A click, another modifier or another key while Alt is down means Alt is not being used
        // alone, so its release must not toggle the controls.
        m_xe.altAlone.spoil();
        return false;
    case K::ModifierChanged:
        if (e.key == Qt::Key_Alt) {
            if (e.modifiers & Qt::AltModifier) {
                m_xe.altAlone.press(now, othersHeld);
            } else if (m_xe.altAlone.release(now, othersHeld)) {
                tbToggleAlways();
                // Taken: the shortcuts' own Alt gesture would toggle the controls back.
                return true;
            }
        } else {
            m_xe.altAlone.spoil();
        }
        return false;
    case K::KeyDown: {
        m_xe.altAlone.spoil();
        // The keypad flag is masked out here and for Space, since it says where the key sits and
        // is not a modifier the user holds.
        if (e.key == Qt::Key_F1 && (e.modifiers & ~Qt::KeypadModifier) == 0) {
            // The assistant lives above the meeting: the shell opens it.
            emit m_host->appLink().helpKeyPressed();
            return true;
        }
        if (e.key != Qt::Key_Space || (e.modifiers & ~Qt::KeypadModifier) != 0)
            return false;
        if (m_x.pttActive)
            return true; // repeats while talking
        // Space keeps its normal meaning while text is typed or a dialog is open. A repeat cannot
        // start talking either, so holding the key through a refused press has no effect.
        if (e.autoRepeat || e.typing || m_host->dialogs().dialog())
            return false;
        // pttLastDown is true from entering the room and from each accepted press until a release,
        // so Space must go up once before it can start talking.
        if (!MeetingSettings::read(settings()).spaceToTalk || m_xe.pttLastDown)
            return false;
        m_xe.pttLastDown = true;
        return pttDown();
    }
    case K::KeyUp:
        if (e.key != Qt::Key_Space || e.autoRepeat)
            return false;
        // Cleared even when nobody was talking, or a press refused by pttDown() would block the
        // next one.
        m_xe.pttLastDown = false;
        // A release that ends no talk is passed on, just as its press was.
        if (!m_x.pttActive)
            return false;
        pttUp();
        return true;
    }
    return false;
}

// Opens the microphone while Space is held and returns true if the key was taken. It refuses when
// the microphone is already on or busy, so that releasing Space cannot mute someone who had
// unmuted in the usual way.
bool MeetingWindowBehaviour::pttDown()
{
    // The same rules as the Audio button: no way around the host's mute rule or a left audio.
    if (m_x.pttActive || !m_host->inRoom() || m_host->localMedia().micOn() || m_host->localMedia().audioLeft() ||
        m_host->localMedia().micBusy())
        return false;
    if (!m_host->isHost() && !m_host->hostTools().security().allowUnmute)
        return false;
    ++m_xe.holdNoteGen;
    MtB3 x = m_x;
    x.pttActive = true;
    x.holdNote = kPttNote;
    setX(x);
    // The local state changes before the room is asked, so the window shows the open microphone
    // without waiting for it.
    m_host->localMedia().setMicOn(true);
    if (MeetingSettings::read(settings()).muteChime)
        m_host->sounds().play(MtSounds::Joined, m_host->devices().speakerId());
    if (!m_host->room())
        return true;
    // The guarded pointer is a parameter and not a capture: a coroutine copies its parameters into
    // its frame, while captures live in the lambda object, which is gone after this statement.
    [](QPointer<MeetingWindowBehaviour> self) -> QCoro::Task<> {
        co_await self->m_host->room()->localParticipant().setMicrophoneEnabled(true);
        // The wait may outlast the key press, the meeting or this object. If Space is still held
        // the microphone stays on. If it was released and the local state says muted, the room's
        // microphone is closed again, because the mute from pttUp() may have come before the
        // opening was complete.
        if (!self || self->m_x.pttActive || !self->m_host->room())
            co_return;
        // Space went up while the microphone was still opening.
        if (!self->m_host->localMedia().micOn())
            co_await self->m_host->room()->localParticipant().setMicrophoneEnabled(false);
    }(QPointer<MeetingWindowBehaviour>(this));
    return true;
}

// Ends a talk begun by pttDown(). The state and note are cleared first, whatever happens to the
// microphone afterwards.
void MeetingWindowBehaviour::pttUp()
{
    if (!m_x.pttActive)
        return;
    MtB3 x = m_x;
    x.pttActive = false;
    // Another message may have replaced the talk note while the key was down; that one is left
    // standing.
    if (x.holdNote == kPttNote) {
        ++m_xe.holdNoteGen;
        x.holdNote.clear();
    }
    setX(x);
    // Nothing to mute if the meeting has ended, the microphone was switched off meanwhile or the
    // audio was left; the chime is skipped then as well.
    if (!m_host->inRoom() || !m_host->localMedia().micOn() || m_host->localMedia().audioLeft())
        return;
    setLocalMic(false);
    if (MeetingSettings::read(settings()).muteChime)
        m_host->sounds().play(MtSounds::Left, m_host->devices().speakerId());
}

// Sets the local state first and then tells the room client, if there is one. Asking for the
// present state does nothing, so repeated calls send no request to the room.
void MeetingWindowBehaviour::setLocalMic(bool on)
{
    if (m_host->localMedia().micOn() == on)
        return;
    m_host->localMedia().setMicOn(on);
    if (tandro::room::RoomClient *room = m_host->room()) {
        [](tandro::room::RoomClient *room, bool on) -> QCoro::Task<> {
            co_await room->localParticipant().setMicrophoneEnabled(on);
        }(room, on);
    }
}

void MeetingWindowBehaviour::setLocalCam(bool on)
{
    if (m_host->localMedia().camOn() == on)
        return;
    m_host->localMedia().setCamOn(on);
    if (tandro::room::RoomClient *room = m_host->room()) {
        [](tandro::room::RoomClient *room, bool on) -> QCoro::Task<> {
            co_await room->localParticipant().setCameraEnabled(on);
        }(room, on);
    }
}

// Stops microphone and camera when the screen locks, if the setting asks for it. Neither is
// switched on again here after unlocking.
void MeetingWindowBehaviour::onSessionLock()
{
    if (!m_host->inRoom() || !MeetingSettings::read(settings()).stopOnLock)
        return;
    // With talking ended here, the later release of Space finds nothing to do. A microphone that
    // is still opening is caught as well: the coroutine in pttDown() then finds no talk and a
    // muted state, and closes it.
    if (m_x.pttActive) {
        MtB3 x = m_x;
        x.pttActive = false;
        setX(x);
    }
    setLocalMic(false);
    setLocalCam(false);
    TdxLog::line(QStringLiteral("meetings: computer locked - microphone muted and video stopped"));
}

void MeetingWindowBehaviour::galNote(int pages, int page)
{
    // There is at least one page, and pages count from 0: 3 pages with page 5 become page 2, and 0
    // pages become one page at 0. The pages must be corrected first, since the upper limit of the
    // clamp comes from them.
    pages = std::max(1, pages);
    page = std::clamp(page, 0, pages - 1);
    if (pages == m_x.galPages && page == m_x.galPage)
        return;
    MtB3 x = m_x;
    x.galPages = pages;
    x.galPage = page;
    setX(x);
}

void MeetingWindowBehaviour::hoverNote(const QString &tileId)
{
    MtB3 x = m_x;
    x.hoverTile = tileId;
    setX(x);
}

// The result says whether there are pages to step through, not whether the page changed: stepping
// back on page 0 of 3 stays there and still returns true.
bool MeetingWindowBehaviour::galStep(int delta)
{
    if (!m_host->inRoom() || m_x.galPages <= 1)
        return false;
    const int page = std::clamp(m_x.galPage + delta, 0, m_x.galPages - 1);
    if (page != m_x.galPage) {
        MtB3 x = m_x;
        x.galPage = page;
        setX(x);
    }
    return true;
}

void MeetingWindowBehaviour::joinAudioFromPrompt()
{
    // Closed first, so the prompt goes away even if the audio has been joined already and there is
    // nothing to rejoin.
    closeJoinAudioPrompt();
    if (m_host->localMedia().audioLeft())
        m_host->localMedia().rejoinComputerAudio();
    if (m_x.holdNote.contains(QStringLiteral("not connected to audio")))
        clearHoldNote();
}

void MeetingWindowBehaviour::closeJoinAudioPrompt()
{
    if (!m_x.joinAudioPrompt)
        return;
    MtB3 x = m_x;
    x.joinAudioPrompt = false;
    setX(x);
}

void MeetingWindowBehaviour::bringForward()
{
    if (m_xe.window)
        m_host->windows().bringForward(m_xe.window);
}

void MeetingWindowBehaviour::miniShare()
{
    bringForward();
    MtShareControl *control = m_host->share();
    if (!control)
        return;
    // Stopping needs no permission; only starting asks shareStartAllowed(). The window has come
    // forward before either happens.
    if (control->isSharing())
        control->stop();
    else if (m_host->shareStartAllowed())
        control->pickAndStart();
}

void MeetingWindowBehaviour::focusControls()
{
    if (!m_host->inRoom())
        return;
    bringForward();
    tbShow(true);
    // A counter and not a flag, so each request is a new value and a second one is noticed even if
    // nothing reset the first.
    ++m_controlsFocus;
    emit controlsFocusChanged();
}

QList<MtMiniTile> MeetingWindowBehaviour::miniTiles() const
{
    // Any other kind of model fails the cast and gives an empty list, so the mini window shows no
    // tiles.
    const auto *list = qobject_cast<const MtTileList *>(m_host->tiles().model());
    return list ? MtMiniModel::tilesOf(*list) : QList<MtMiniTile>{};
}

void MeetingWindowBehaviour::miniSync()
{
    if (m_xe.mini)
        m_xe.mini->sync(miniTiles(), m_host->localMedia().camOn(), m_host->tiles().hideSelf(), m_host->tiles().activeSpeaker());
}

void MeetingWindowBehaviour::miniShow()
{
    if (!m_host->inRoom())
        return;
    MtShareControl *control = m_host->share();
    const bool share = control && control->isSharing();
    if (m_xe.mini) {
        // Whether the panel is the sharing kind is fixed when it is made, so a change needs a new
        // one; with the same kind the open panel is kept.
        if (m_xe.mini->share() == share)
            return;
        miniClose();
    }
    auto *mini = new MtMiniModel(share, m_host->windows(), this);
    // The free area and the share bar's frame are set before place(), so both are known when the
    // position is chosen.
    mini->setArea(m_host->windows().availableArea(m_xe.window));
    if (control) {
        mini->setKeepClear(control->barFrame());
        // The bar grows to the running share's tools after the panel has shown.
        connect(control, &MtShareControl::barFrameChanged, mini,
                [mini, control] { mini->setKeepClear(control->barFrame()); });
    }
    // Stored before miniSync(), which works on m_xe.mini and would otherwise skip the first
    // filling with tiles.
    m_xe.mini = mini;
    mini->place();
    mini->setVisible(true);
    miniSync();
    emit miniChanged();
    TdxLog::line(QStringLiteral("meeting: the meeting window is minimized - ") +
                 (share ? QStringLiteral("video panel") : QStringLiteral("mini window")) + QStringLiteral(" shown"));
}

void MeetingWindowBehaviour::miniClose()
{
    if (!m_xe.mini)
        return;
    MtMiniModel *mini = m_xe.mini.data();
    // Emptied before hiding, so code that reacts to the hiding already finds no mini window.
    // deleteLater() keeps the object alive until the event loop runs again, in case the call came
    // from the panel itself.
    m_xe.mini = nullptr;
    mini->setVisible(false);
    mini->deleteLater();
    emit miniChanged();
}

void MeetingWindowBehaviour::startShortcuts()
{
    // Drops an earlier connection first; with two of them each shortcut would run twice, and a
    // toggle would undo itself.
    stopShortcuts();
    // After the key's own handling has finished.
    m_shortcuts = connect(&m_host->appLink(), &MtAppLink::shortcutFired, this, &MeetingWindowBehaviour::runShortcut,
                          Qt::QueuedConnection);
}

void MeetingWindowBehaviour::stopShortcuts()
{
    // Also fine when no connection was made: disconnecting an empty handle simply returns false.
    disconnect(m_shortcuts);
    m_shortcuts = {};
}

void MeetingWindowBehaviour::runShortcut(const QString &id)
{
    // Tested here because the connection is queued: the meeting may have ended between the key
    // press and this call.
    if (!m_host->inRoom() || m_host->leaving())
        return;
    // Must stay ahead of the keyboard test below, so that control can be revoked while the
    // remotely controlled screen has the keys.
    if (id == QLatin1String("rcRevoke")) {
        RmViewer::revokeShortcut();
        return;
    }
    // The shared screen under remote control has the keyboard.
    if (RmViewer::keysCaptured())
        return;
    MtShareControl *share = m_host->share();
    const bool sharing = share && share->isSharing();
    if (id == QLatin1String("viewSpeaker")) {
        m_host->tiles().setViewSpeaker(true);
    } else if (id == QLatin1String("viewGallery")) {
        m_host->tiles().setViewSpeaker(false);
    } else if (id == QLatin1String("video")) {
        m_host->localMedia().toggleCam();
    } else if (id == QLatin1String("mic")) {
        m_host->localMedia().toggleMic();
    } else if (id == QLatin1String("muteAll")) {
        if (m_host->isHost())
            m_host->hostTools().askMuteAll();
    } else if (id == QLatin1String("share")) {
        if (!share)
            return;
        if (sharing)
            share->stop();
        else if (m_host->shareStartAllowed())
            share->pickAndStart();
    } else if (id == QLatin1String("sharePicker")) {
        if (!share)
            return;
        if (!sharing) {
            if (m_host->shareStartAllowed())
                share->pickAndStart();
            return;
        }
        // While sharing, this shortcut swaps the share: it stops the running one and opens the
        // picker 400 ms later.
        share->stop();
        QPointer<MeetingWindowBehaviour> self(this);
        after(400, [self] {
            // Everything is asked anew after the pause, since the meeting may be over, another
            // share may have started or sharing may no longer be allowed.
            if (!self || !self->m_host->inRoom())
                return;
            MtShareControl *share = self->m_host->share();
            if (share && !share->isSharing() && self->m_host->shareStartAllowed())
                share->pickAndStart();
        });
    } else if (id == QLatin1String("sharePause")) {
        if (sharing)
            share->togglePause();
    } else if (id == QLatin1String("recordLocal")) {
        m_host->recorder().recToggleLocal();
    } else if (id == QLatin1String("recordPause")) {
        m_host->recorder().recTogglePauseLocal();
    } else if (id == QLatin1String("nextCamera")) {
        nextCamera();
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
    } else if (id == QLatin1String("floatingBar")) {
        floatingBarToggle();
    } else if (id == QLatin1String("readSpeaker")) {
        readSpeaker();
    } else if (id == QLatin1String("chatPanel")) {
        m_host->chat().toggleChatPanel();
    } else if (id == QLatin1String("participants")) {
        m_host->hostTools().toggleParticipantsPanel();
    } else if (id == QLatin1String("invite")) {
        m_host->dialogs().setMenu(MtMenu::Info);
    } else if (id == QLatin1String("copyInvite")) {
        m_host->copyInvite();
    } else if (id == QLatin1String("hand")) {
        m_host->reactions().toggleHand();
    } else if (id == QLatin1String("end")) {
        // The same key closes the end menu when it is open, so pressing it twice returns to the
        // meeting.
        if (m_host->endMenuOpen())
            m_host->dialogs().closeEndMenu();
        else
            m_host->dialogs().endFromClose();
    } else if (id == QLatin1String("reactPanel")) {
        // A host gets the reactions menu even when reactions are switched off for the others.
        if (m_host->hostTools().security().allowReactions || m_host->isHost())
            m_host->dialogs().setMenu(MtMenu::React);
    } else if (id.size() == 6 && id.startsWith(QLatin1String("react")) && id.at(5) >= QLatin1Char('1') &&
               id.at(5) <= QLatin1Char('6')) {
        // The digit becomes an index from 0, so react1 is 0 and react6 is 5. The length and digit
        // tests above keep names such as reactPanel out and the index within the six reactions.
        keyReaction(id.at(5).unicode() - '1');
    } else if (id == QLatin1String("captions")) {
        if (CaptionsController *captions = m_host->captions())
            captions->toggle();
    }
}

// The share's floating bar comes back pinned, or slides away to its tab; outside a share the
// key does nothing.
void MeetingWindowBehaviour::floatingBarToggle()
{
    MtShareControl *share = m_host->share();
    if (!share || !share->isSharing())
        return;
    share->commandBar(MtShareControl::BarCommand::Toggle);
    // Read back after the command instead of being flipped here, so it matches what the bar really
    // did.
    m_ze.shareBarHidden = share->barAway();
}

void MeetingWindowBehaviour::keyReaction(int index)
{
    // The reactions the keys send, in the order of the reaction keys.
    static const QStringList reactions{QString::fromUcs4(U"\U0001F44F"),   QString::fromUcs4(U"\U0001F44D"),
                                       QString::fromUcs4(U"\u2764\uFE0F"), QString::fromUcs4(U"\U0001F602"),
                                       QString::fromUcs4(U"\U0001F62E"),   QString::fromUcs4(U"\U0001F389")};
    if (index < 0 || index >= reactions.size() || !m_host->hostTools().security().allowReactions)
        return;
    const QString &reaction = reactions.at(index);
    // An empty list of allowed reactions means no restriction; otherwise the reaction must be in
    // it.
    if (!m_host->reactions().allowed().isEmpty() && !m_host->reactions().allowed().contains(reaction))
        return;
    m_host->reactions().sendReaction(reaction);
}

// Moves on to the camera after the chosen one and starts over at the end; with fewer than two
// cameras it does nothing.
void MeetingWindowBehaviour::nextCamera()
{
    // The device lists are read afresh first; the meeting may be gone by then, and its window
    // behaviour with it.
    [](QPointer<MeetingWindowBehaviour> self) -> QCoro::Task<> {
        co_await self->m_host->refreshDevices();
        if (!self || !self->m_host->inRoom())
            co_return;
        MeetingDevices &devices = self->m_host->devices();
        const QList<MtDevice> &cameras = devices.cameras();
        if (cameras.size() < 2)
            co_return;
        // Stays -1 if the chosen camera is no longer listed, and the step below then picks (-1 +
        // 1) % size, the first one. With three cameras, index 2 is followed by 0.
        qsizetype at = -1;
        for (qsizetype i = 0; i < cameras.size(); ++i) {
            if (cameras.at(i).id == devices.camId()) {
                at = i;
                break;
            }
        }
        devices.pickCamera(cameras.at((at + 1) % cameras.size()).id);
    }(QPointer<MeetingWindowBehaviour>(this));
}

void MeetingWindowBehaviour::readSpeaker()
{
    const QString speaker = m_host->tiles().activeSpeaker();
    QString name;
    if (!speaker.isEmpty()) {
        for (const MtTileModel &tile : m_host->tiles().tileList()) {
            if (tile.id == speaker) {
                name = tile.name;
                break;
            }
        }
    }
    // Says that no one is speaking also when the speaker has no tile or the tile has no name.
    a11ySay(name.isEmpty() ? QStringLiteral("No one is speaking") : name, true);
}

void MeetingWindowBehaviour::sendLayout()
{
    MtShareControl *share = m_host->share();
    if (!m_host->inRoom() || !share || !share->isSharing())
        return;
    m_host->send(QString(), ScLayoutNames::packet(share->layout()), true);
    // Remembered for layoutBeaconTick(), so a layout sent for another reason also puts off the
    // next repeat.
    m_layoutSentAt = m_host->roomInfo().clock();
}

// Repeats the layout while sharing, each time the room clock has moved on by 10 or more since the
// last sending.
void MeetingWindowBehaviour::layoutBeaconTick()
{
    MtShareControl *share = m_host->share();
    if (share && share->isSharing()) {
        if (m_host->roomInfo().clock() - m_layoutSentAt >= 10)
            sendLayout();
    } else {
        // Far enough in the past that the first tick of a new share sends at once: at clock 0 the
        // difference is already 100.
        m_layoutSentAt = -100;
    }
}

void MeetingWindowBehaviour::a11ySay(const QString &text, bool important)
{
    QObject *element = m_xe.window.data();
    // Without a meeting window the focused window speaks for it; with neither, the text is
    // dropped.
    if (!element)
        element = QGuiApplication::focusWindow();
    if (!element)
        return;
    m_host->announcer().announce(element, text, important ? 90 : 50);
}

// Compares two states of the waiting room and announces who came and who went, to the host only.
// From a, b to b, c, d it says that 2 people have joined and that a, by name, has left.
void MeetingWindowBehaviour::a11yOnWaiting(const QList<QPair<QString, QString>> &before,
                                           const QList<QPair<QString, QString>> &after)
{
    auto missing = [](const QList<QPair<QString, QString>> &from, const QList<QPair<QString, QString>> &in) {
        QStringList names;
        for (const auto &w : from) {
            // People are matched by the first value of the pair, so a changed name alone is not
            // announced as someone leaving and joining.
            const bool found = std::any_of(in.begin(), in.end(), [&](const auto &o) { return o.first == w.first; });
            if (!found)
                names.append(w.second.isEmpty() ? QStringLiteral("Guest") : w.second);
        }
        return names;
    };
    // The same helper serves both directions: those in the new list but not in the old have
    // joined, and the reverse have left.
    const QStringList joined = missing(after, before);
    const QStringList left = missing(before, after);
    auto say = [this](const QStringList &names, const QString &what) {
        if (names.isEmpty())
            return;
        const QString who = names.size() == 1 ? names.first() + QStringLiteral(" has ")
                                              : QString::number(names.size()) + QStringLiteral(" people have ");
        m_host->announce(QStringLiteral("waitingRoom"), who + what, true);
    };
    say(joined, QStringLiteral("joined the waiting room"));
    say(left, QStringLiteral("left the waiting room"));
}

void MeetingWindowBehaviour::a11yDimSync()
{
    const bool on = A11ySettings::read(settings()).autoDim;
    // Acts only when the setting differs from the state kept with the tiles, so repeated calls
    // neither attach nor stop anything again.
    if (on == m_host->tiles().ye().dimOn)
        return;
    m_host->tiles().ye().dimOn = on;
    if (on)
        a11yDimAttach(m_host->tiles().tileList());
    else
        a11yDimStop();
}

// Makes the set of watchers match the given tiles: one for each remote tile with a track. It can
// be called again with any newer list, as watchers whose track is unchanged are kept.
void MeetingWindowBehaviour::a11yDimAttach(const QList<MtTileModel> &tiles)
{
    QSet<QString> kept;
    for (const MtTileModel &t : tiles) {
        if (t.isSelf || t.id == MtTileModel::kSelfId || !t.track)
            continue;
        kept.insert(t.id);
        auto found = m_dimWatch.find(t.id);
        if (found != m_dimWatch.end()) {
            // The same tile on a new track needs a new watcher, because the old renderer is
            // attached to the old track.
            if (found->second.track == t.track)
                continue;
            dimDrop(t.id);
        }
        // Frames arrive on a rendering thread: the report hops to the main thread, and is
        // dropped with the behaviour.
        auto renderer = std::make_unique<MtDimRenderer>(t.id, [this](const QString &id, bool dim) {
            QMetaObject::invokeMethod(this, [this, id, dim] { dimSet(id, dim); }, Qt::QueuedConnection);
        });
        // The track is given a plain pointer; ownership goes to m_dimWatch in the next step.
        // Moving the unique_ptr does not move the renderer, so the pointer stays right until
        // dimDrop() removes it.
        t.track->addRenderer(renderer.get());
        m_dimWatch[t.id] = DimWatch{t.track, std::move(renderer)};
    }
    // Collected first and dropped afterwards, because dimDrop() erases from the map that this loop
    // is walking through.
    QStringList gone;
    for (const auto &[id, watch] : m_dimWatch)
        if (!kept.contains(id))
            gone.append(id);
    for (const QString &id : gone) {
        dimDrop(id);
        // No watcher is left to report this video as calm again, so its dimming is lifted here.
        dimSet(id, false);
    }
}

void MeetingWindowBehaviour::dimDrop(const QString &tileId)
{
    auto found = m_dimWatch.find(tileId);
    if (found == m_dimWatch.end())
        return;
    // The order matters: stop the reports, take the renderer off the track, then erase. Erasing
    // destroys the renderer, and the track must not still point to it.
    found->second.renderer->detach();
    found->second.track->removeRenderer(found->second.renderer.get());
    m_dimWatch.erase(found);
}

void MeetingWindowBehaviour::a11yDimStop()
{
    for (auto &[id, watch] : m_dimWatch) {
        watch.renderer->detach();
        watch.track->removeRenderer(watch.renderer.get());
    }
    m_dimWatch.clear();
    // With no watchers left nothing would lift the dimming later, so it is cleared here;
    // dimmedChanged() is sent only if something was dimmed.
    if (!m_host->tiles().y().dimmed.isEmpty()) {
        MtB4 y = m_host->tiles().y();
        y.dimmed.clear();
        m_host->tiles().setY(y);
        emit dimmedChanged();
    }
}

void MeetingWindowBehaviour::dimSet(const QString &tileId, bool on)
{
    // A repeated report changes nothing, so the log line and the signal come once per real change.
    if (m_host->tiles().y().dimmed.contains(tileId) == on)
        return;
    MtB4 y = m_host->tiles().y();
    if (on) {
        TdxLog::line(QStringLiteral("accessibility: video dimmed (flashing or stripes detected)"));
        y.dimmed.insert(tileId);
    } else {
        y.dimmed.remove(tileId);
    }
    m_host->tiles().setY(y);
    emit dimmedChanged();
}

QStringList MeetingWindowBehaviour::dimmed() const
{
    QStringList ids(m_host->tiles().y().dimmed.begin(), m_host->tiles().y().dimmed.end());
    // A QSet has no fixed order; sorting gives the same list for the same tiles.
    ids.sort();
    return ids;
}

QStringList MeetingWindowBehaviour::dimWatched() const
{
    QStringList ids;
    for (const auto &[id, watch] : m_dimWatch)
        ids.append(id);
    return ids;
}

// Reacts once to each start and end of a share on the stage. It can enter full screen at the
// start, and at the end it leaves only a full screen it entered itself.
void MeetingWindowBehaviour::shareFollow()
{
    bool ended = false;
    if (!m_host->inRoom()) {
        // Leaving the meeting while a share was shown counts as its end, so the window still
        // returns from full screen.
        if (!m_ze.pssHadShare)
            return;
        m_ze.pssHadShare = false;
        ended = true;
    } else {
        const bool has = !m_host->tiles().currentShareKey().isEmpty();
        if (has == m_ze.pssHadShare)
            return;
        // Recorded before the tests below, so a start that is passed over, say with the window
        // minimised, is not tried again later during that share.
        m_ze.pssHadShare = has;
        ended = !has;
    }
    if (!ended) {
        if (!ShareSettings::read(settings()).viewFullScreen)
            return;
        MtShareControl *share = m_host->share();
        // A window that is already full screen is left alone and pssAutoFull stays false, so the
        // end of the share does not undo the user's own choice.
        if ((share && share->isSharing()) || !windowShown() || windowMinimised() || windowFullScreen())
            return;
        toggleFullScreen();
        m_ze.pssAutoFull = true;
        TdxLog::line(QStringLiteral("share settings: a share started - entered full screen (Enter into fullscreen)"));
        return;
    }
    if (m_ze.pssAutoFull) {
        m_ze.pssAutoFull = false;
        // The user may have left full screen during the share; toggling then would wrongly enter
        // it again.
        if (windowShown() && windowFullScreen())
            toggleFullScreen();
    }
}

void MeetingWindowBehaviour::logSendStats()
{
    tandro::room::RoomClient *room = m_host->room();
    if (!m_host->inRoom() || !room || room->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    // Taken once before the loop, so the camera and share lines of one pass are worked out for the
    // same moment.
    const qint64 nowMs = m_host->clock().now().toMSecsSinceEpoch();
    for (const auto &pub : room->localParticipant().trackPublications()) {
        QString kind;
        if (pub->source() == tandro::room::TrackSource::Camera)
            kind = QStringLiteral("camera");
        else if (pub->source() == tandro::room::TrackSource::ScreenShareVideo)
            kind = QStringLiteral("share");
        // Only camera and screen video are logged; other sources leave the kind empty and are
        // skipped, as are muted publications and those without a track.
        if (kind.isEmpty() || pub->isMuted() || !pub->track())
            continue;
        const auto stats = pub->track()->statistics();
        if (!stats)
            continue;
        if (const auto line = m_ze.sendLine(kind, *stats, nowMs); line && !line->isEmpty())
            TdxLog::line(*line);
    }
}

// Gives the address of the user's picture, or an empty one when there is none. A complete http or
// https address is used as it stands.
QUrl MeetingWindowBehaviour::myPhotoUrl() const
{
    const auto &user = m_host->appState().user();
    if (!user || !user->avatarUrl || user->avatarUrl->isEmpty())
        return {};
    const QString a = *user->avatarUrl;
    if (a.startsWith(QLatin1String("http://")) || a.startsWith(QLatin1String("https://")))
        return QUrl(a);
    const QUrl base(Api::base());
    // Only the scheme and authority of the service's base are kept, so a path in the base is not
    // carried over. A value such as img/me.png gets the missing slash and becomes /img/me.png on
    // that host.
    QString path = a.startsWith(u'/') ? a : u'/' + a;
    return QUrl(base.scheme() + QStringLiteral("://") + base.authority() + path);
}
