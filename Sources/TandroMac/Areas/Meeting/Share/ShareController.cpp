/*
 * Carries one screen share from the choice of a source to its end. pickAndStart() or the picker
 * leads to start(), which sets the state and opens the bar at once; the coroutine startAsync()
 * then prepares the capture, publishes the track and turns m_starting into m_sharing. While the
 * share runs, a one-second watch and several change hooks call planChanged(), and applyPlan()
 * brings the capture in line. A stop, a lost source and a failed start all go through teardown().
 * The coroutines hold a QPointer to the controller and check it after waiting, since the
 * controller can be deleted in between.
 */
#include "ShareController.h"
#include "MeetingSettings.h"
#include "MtShared.h"

#include "ScLayoutNames.h"

#include "MeetingSession.h"
#include "MtSendPlan.h"
#include "MtShareSend.h"
#include "InputInjector.h"
#include "RmHost.h"
#include "RmViewer.h"
#include "ScMeetingWindow.h"
#include "ScPicker.h"
#include "ScShareAudio.h"
#include "ScShareBar.h"
#include "ScSoundMic.h"
#include "ScShareState.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "RoomClient.h"
#include "ScreenCapture.h"

#include "SettingsStore.h"
#include "TdxLog.h"

#include "TdxAwait.h"
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Capture, picker and meeting-window texts name this system rather than another.
const QString kWindowClosedNote = QStringLiteral("Screen sharing could not start: that window was closed.");
const QString kScreenGoneNote = QStringLiteral("Screen sharing could not start: that screen is no longer connected.");
const QString kStartFailedNote = QStringLiteral("Screen sharing could not start.");

QString viewerNotice()
{
    return QStringLiteral("Participants can now see your screen");
}

// The border goes just outside what it is given: a screen's lies over its outermost line.
QRect inside(const QRect &screen)
{
    const int t = ScBorder::kThickness;
    return screen.adjusted(t, t, -t, -t);
}

} // namespace

// Lets the remote-control host read the share's present state without owning any of it. The host
// gets a raw pointer to this object, so the controller's destructor takes it back first.
class ShareController::RemoteShare final : public RmHost::Share
{
public:
    explicit RemoteShare(ShareController &share)
        : m_share(share)
    {
    }

    RmShareInfo shareInfo() const override
    {
        RmShareInfo info;
        info.sharing = m_share.m_sharing;
        info.isWindow = m_share.m_isWindow;
        info.portion = m_share.m_portion;
        info.canSendData = m_share.roomConnected();
        // A portion is described by its own rectangle and a whole screen by its frame. For a
        // shared window m_displayFrame is kept empty, so the rectangle is empty too.
        info.rect = m_share.m_portion && !m_share.m_regionRect.isEmpty() ? m_share.m_regionRect : m_share.m_displayFrame;
        return info;
    }
    void toast(const QString &text) override
    {
        if (MeetingSession *s = m_share.session())
            s->cards()->noticeFor(text, 2500);
    }

private:
    ShareController &m_share;
};

ShareController::ShareController(MeetingBridge *bridge, const ScShareHubs &hubs, QObject *parent,
                                 std::unique_ptr<InputInjector> injector)
    : MtShareControl(parent)
    , m_hubs(hubs)
    , m_bridge(bridge)
    , m_capture(hubs.capture)
    , m_watch(this)
    , m_annotator(new ScAnnotator(bridge, *this, this))
    , m_toast(new ScShareToast(hubs.state, this))
    , m_border(new ScBorder(hubs.state, this))
    , m_region(new ScRegionFrame(hubs.state, hubs.ink, this))
    , m_remote(new RmHost(bridge, hubs, this, std::move(injector)))
{
    m_layoutWindow = new ScLayoutWindow(*this);
    m_audio = new ScShareAudio(hubs.audio, nullptr, this);
    connect(m_audio, &ScShareAudio::changed, this, &ShareController::soundPublished);
    // The soft-mute object comes from the hubs and can still hold the guard and the peers of an
    // earlier meeting; this clears them unless a share's sound is still using it.
    m_hubs.soundMic.meetingOpened();
    if (bridge) {
        QPointer<ShareController> self(this);
        bridge->onData([self](const QString &, const QByteArray &payload, const std::optional<QString> &sender) {
            // A cheap search of the raw bytes comes first, so that other traffic is not parsed as
            // JSON. The text could also stand elsewhere in a packet, which is why onPacket() still
            // compares the type.
            if (!self || !payload.contains("mic_soft"))
                return;
            const QJsonObject o = QJsonDocument::fromJson(payload).object();
            self->m_hubs.soundMic.onPacket(o.value(QStringLiteral("type")).toString(), sender, o);
        });
    }
    // A shared portion's frame stays put while the user annotates it, and while the marks drawn
    // then stay; it is free again once the layer closes.
    auto lockPortion = [this] {
        const bool marks = m_annotator->layerOpen() && m_annotator->objectCount() > 0;
        // The old lock state takes part on purpose: closing the annotation bar with marks left
        // keeps a locked frame locked, but marks alone do not lock a frame that was free.
        m_region->setLocked(m_annotator->barOpen() || (marks && m_region->locked()));
    };
    connect(m_annotator, &ScAnnotator::changed, this, lockPortion);
    connect(m_annotator, &ScAnnotator::inkChanged, this, lockPortion);
    // The user moved or resized the shared portion: the capture takes the new one.
    connect(m_region, &ScRegionFrame::portionChanged, this, [this](const QRect &r) {
        // The frame can already be moved during the start. planChanged() does nothing until a
        // stream exists, but the rectangle stored here is read when startAsync() builds its plan.
        if (!m_portion || (!m_sharing && !m_starting))
            return;
        m_regionRect = r;
        emit changed();
        planChanged();
    });
    m_remoteShare = std::make_unique<RemoteShare>(*this);
    m_remote->setShare(m_remoteShare.get());
    // The meeting's viewer hands the presenter every remote-control message it does not claim.
    m_viewer = RmViewer::shared(bridge, m_hubs.pasteboard);
    if (m_viewer)
        m_viewer->host = m_remote;
}

RmViewer *ShareController::viewer() const
{
    return m_viewer;
}

ShareController::~ShareController()
{
    // The host, a child, outlives the members it reads the share through.
    m_remote->setShare(nullptr);
    closeBar();
    // The stream feeds the track from its own thread: it stops before the track goes.
    if (m_stream)
        m_stream->stop();
    // A system dialog still asking for this share is withdrawn.
    if (m_starting && !m_stream)
        m_capture.abandonPrepared();
    // These flags belong to the whole process, so they are reset only if this controller had a
    // share running or starting.
    if (m_sharing || m_starting) {
        m_hubs.state.onHelpersChanged = {};
        m_hubs.state.setSharing(false);
    }
    // m_micBegun pairs each begin() with one end(); without a begin() from here the microphone is
    // left alone.
    if (m_micBegun)
        m_hubs.soundMic.end();
}

MeetingSession *ShareController::session() const
{
    return MtShared::sessionOf(m_bridge.get());
}

bool ShareController::roomConnected() const
{
    MeetingBridge *bridge = m_bridge.get();
    return bridge && bridge->room() && bridge->room()->connectionState() == tandro::room::ConnectionState::Connected;
}

void ShareController::set(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void ShareController::pickAndStart()
{
    if (m_sharing || m_starting)
        return;
    if (m_picker) {
        emit m_picker->raiseRequested();
        return;
    }
    // X11 asks for no screen-recording permission; the portal's own dialog is the gate on Wayland.
    pickAndStartAllowed();
}

void ShareController::pickAndStartAllowed()
{
    if (m_sharing || m_starting || m_picker)
        return;
    // Only behaviour 1 in a connected room starts without asking; in the other cases the picker
    // opens.
    if (ShareSettings::read(m_hubs.settings).buttonBehavior != 1 || !roomConnected()) {
        openPicker();
        return;
    }
    const QList<ShareSource> all = m_capture.sources(false);
    // The screen at the origin wins, else the first one listed. With screens at (-1920, 0) and (0,
    // 0), the first is noted as a fallback and then replaced by the second, which ends the search.
    const ShareSource *main = nullptr;
    for (const ShareSource &s : all) {
        if (s.isWindow)
            continue;
        if (s.frame.topLeft() == QPoint(0, 0)) {
            main = &s;
            break;
        }
        if (!main)
            main = &s;
    }
    if (!main) {
        openPicker();
        return;
    }
    ScPickerChoice choice;
    choice.source = *main;
    choice.sound = ShareSettings::read(m_hubs.settings).sound && m_audio->available();
    choice.optimize = ShareSettings::read(m_hubs.settings).optimizeVideo;
    choice.layout = m_layout;
    start(choice);
}

void ShareController::openPicker()
{
    if (m_picker || m_sharing || m_starting)
        return;
    m_hubs.state.setPickerOpen(true);
    m_picker = new ScPicker(m_capture, m_hubs.state, m_hubs.settings, m_layout, roomConnected(), this);
    m_picker->setSoundAvailable(m_audio->available());
    m_picker->setSound(ShareSettings::read(m_hubs.settings).sound);
    // The presenter's own camera, where the layout will place it.
    if (roomConnected()) {
        tandro::room::LocalParticipant &me = m_bridge.get()->room()->localParticipant();
        if (me.isCameraEnabled())
            m_picker->setSelfTrack(me.firstCameraVideoTrack());
    }
    connect(m_picker, &ScPicker::shareChosen, this, [this](const ScPickerChoice &choice) {
        // The picker goes first: its open flag is cleared before the share's own windows begin to
        // appear.
        closePicker();
        start(choice);
    });
    connect(m_picker, &ScPicker::cancelled, this, [this] { closePicker(); });
    emit pickerChanged();
}

void ShareController::closePicker()
{
    if (!m_picker)
        return;
    // The call usually comes from one of the picker's own signals, so the object may only be
    // deleted on a later turn. The pointer is cleared at once, which lets the next picker open.
    m_picker->deleteLater();
    m_picker = nullptr;
    m_hubs.state.setPickerOpen(false);
    emit pickerChanged();
}

int ShareController::shareFps(bool optimize) const
{
    // A bridge without a meeting session has no send plan to ask, so the middle tier stands in.
    const MtSendTier tier = session() ? session()->features()->tiles->sendPlan().tier() : MtSendTier::Mid;
    const int fps = MtShareSend::shareFps(tier, optimize, ShareSettings::read(m_hubs.settings).fpsLimit);
    const ShareSettings prefs = ShareSettings::read(m_hubs.settings);
    return MtShareSend::limited(fps, prefs.limitFps, prefs.limitFpsValue);
}

// Describes what the capture should show right now, from the current source, settings and window
// lists. It is built anew for each use, because any of these may have changed across an await.
// Though const, it records the private windows it saw in m_privateSeen, which watchTick() compares
// later.
CapturePlan ShareController::plan() const
{
    CapturePlan p;
    if (m_current) {
        p.screen = m_current->screen;
        p.windowId = m_current->isWindow ? m_current->windowId : 0;
    }
    p.region = m_portion ? m_regionRect : QRect();
    // Read again each time: the live optimize switch and the frame-rate limit change it.
    p.fps = shareFps(m_optimize);
    p.showCursor = true;
    p.showOwnWindows = ShareSettings::read(m_hubs.settings).showOwnWindows;
    p.excludedWindowIds = m_hubs.state.helperWindowIds();
    // Shown or not, the app's private windows (settings, picker, notices) stay out of a screen.
    if (p.showOwnWindows && !p.windowId) {
        m_privateSeen = m_hubs.state.privateWindowIds();
        for (const quint32 id : std::as_const(m_privateSeen))
            if (!p.excludedWindowIds.contains(id))
                p.excludedWindowIds.append(id);
    }
    // The drawing layer is captured, so that viewers see the ink.
    if (const quint32 kept = m_hubs.state.keptWindowId()) {
        // This has to come after both exclusion lists are merged: the kept window must win even if
        // it is also listed as a helper or a private window.
        p.excludedWindowIds.removeAll(kept);
        p.keptWindowIds = {kept};
    }
    return p;
}

void ShareController::start(const ScPickerChoice &choice)
{
    if (!m_bridge || m_sharing || m_starting)
        return;
    const ShareSource &src = choice.source;
    std::optional<QRect> bounds;
    if (src.isWindow) {
        // The source can vanish between the choice and the start. Both checks run before any
        // member changes, so these early exits leave nothing to tear down.
        if (!m_capture.windowFrame(src.windowId)) {
            TdxLog::line(QStringLiteral("share: the picked window no longer exists - nothing started"));
            failNote(kWindowClosedNote);
            return;
        }
    } else {
        bounds = m_capture.screenBounds(src.screen);
        if (!bounds) {
            TdxLog::line(QStringLiteral("share: the picked screen is no longer connected - nothing started"));
            failNote(kScreenGoneNote);
            return;
        }
    }
    TdxLog::line(QStringLiteral("share: starting (") +
                 (src.isWindow ? QStringLiteral("window ") + QString::number(src.windowId)
                               : QStringLiteral("screen ") + src.screen) +
                 (choice.portion ? QStringLiteral(", portion") : QString()) + QLatin1Char(')'));
    m_endWhenStarted = false;
    m_starting = true;
    // Noted before the bar opens: the bar takes the keyboard later only if the user was working in
    // this app when the share began.
    m_keyToBar = QGuiApplication::applicationState() == Qt::ApplicationActive;
    m_sound = choice.sound;
    m_optimize = choice.optimize;
    if (roomConnected())
        m_layout = choice.layout;
    m_hubs.settings.set(ShareSettings::kSound, QJsonValue(choice.sound));
    m_hubs.settings.set(ShareSettings::kOptimizeVideo, QJsonValue(choice.optimize));
    m_current = src;
    m_isWindow = src.isWindow;
    m_portion = false;
    m_displayFrame = src.isWindow ? QRect() : *bounds;
    m_regionRect = QRect();
    if (!src.isWindow && choice.portion) {
        // A fifth in from each side; a portion too small to handle shares the whole screen.
        const QRect f = m_displayFrame;
        // A 1920 by 1080 screen at the origin gives 1152 by 648 at (384, 216). A screen only 100
        // high would leave 60, under the limit of 64, so m_portion stays false and the whole
        // screen is shared.
        const QRect inset = f.adjusted(f.width() / 5, f.height() / 5, -(f.width() / 5), -(f.height() / 5));
        if (inset.width() >= 64 && inset.height() >= 64) {
            m_regionRect = inset;
            m_portion = true;
        }
    }
    m_fps = 0;
    m_viewerToastDone = false;
    emit changed();
    // The bar is up before the capture exists, so its Stop can arrive during the start; stop()
    // then only sets m_endWhenStarted.
    openBar();
    if (m_portion)
        m_region->open(m_regionRect, m_displayFrame);
    else
        openBorder();
    // Features prepare before the helper hook is installed. Windows they add here need no plan
    // change, since startAsync() builds its plans afterwards.
    m_hubs.state.runWillStart();
    // The capture follows the app's windows as they come and go.
    // The state outlives this controller: the hook checks that it is still there.
    m_hubs.state.onHelpersChanged = [self = QPointer<ShareController>(this)] {
        if (self)
            self->planChanged();
    };
    startAsync(choice);
}

// Takes the choice by value: the picker that sent it is deleted while this coroutine waits.
// Failures collect in `error`, and a non-empty text skips the later stages down to the common
// clean-up at the end.
QCoro::Task<> ShareController::startAsync(ScPickerChoice choice)
{
    QPointer<ShareController> self(this);
    const int fps = shareFps(choice.optimize);
    m_fps = fps;
    auto track = tandro::room::LocalVideoTrack::createBufferTrack(tandro::room::LocalVideoTrack::screenShareTrackName(),
                                                                  tandro::room::TrackSource::ScreenShareVideo,
                                                                  {1920, 1080}, fps);
    // Where the system asks the user itself (the desktop portal's dialog), that comes first.
    ScreenCapture &capture = m_capture;
    const CapturePlan wanted = plan();
    QString error = co_await capture.prepare(wanted);
    // The controller may be gone after the wait, so the capture is reached through the local
    // reference taken before it and not through a member.
    if (!self) {
        capture.abandonPrepared();
        co_return;
    }
    // A stop asked for while the system's dialog was open is treated as a failed start; the text
    // only reaches the log.
    if (error.isEmpty() && m_endWhenStarted)
        error = QStringLiteral("noStream");
    if (!error.isEmpty()) {
        capture.abandonPrepared();
    } else {
        // The screen may have been moved or resized while the dialog was open, so its frame is
        // read again. If it cannot be read, the earlier frame stays.
        if (m_current && !m_current->isWindow) {
            if (const auto bounds = m_capture.screenBounds(m_current->screen))
                m_displayFrame = *bounds;
        }
        // Built a second time, since helper windows, settings and the portion can change during
        // the wait. What is applied is remembered for applyPlan() to compare with.
        m_applied = plan();
        m_appliedFrame = m_displayFrame;
        auto started = m_capture.start(m_applied, track, capturedEnded());
        if (!started)
            error = started.error();
        else
            m_stream = std::move(*started);
    }
    if (error.isEmpty()) {
        int waits = 0;
        // Waits for a first picture in steps of 50 ms, 60 times at most, which makes 3 seconds.
        // Running out of time is not an error: the track is published without a picture so far.
        while (self && self->m_stream && !self->m_stream->hasFrame() && waits < 60) {
            co_await TdxAwait::after(50ms);
            ++waits;
        }
        if (!self)
            co_return;
        // selfEnd() drops the stream when the capture ends during the start, so a missing stream
        // here means there is nothing left to publish.
        if (!m_stream) {
            error = QStringLiteral("noStream");
        } else {
            TdxLog::line(QStringLiteral("share: the capture runs") +
                         (m_stream->hasFrame() ? QStringLiteral(", first picture after about ") +
                                                     QString::number(waits * 50) + QStringLiteral(" ms")
                                               : QStringLiteral(", no picture yet after 3 s")));
        }
    }
    MeetingBridge *bridge = m_bridge.get();
    // The bridge is looked up after the waits, as the meeting may have closed in the meantime.
    if (error.isEmpty() && (m_endWhenStarted || !bridge || !bridge->room()))
        error = QStringLiteral("noStream");
    if (error.isEmpty()) {
        const QSize sent = ScreenCapture::sentSize(m_capture.sourceSize(plan()));
        const MtSendTier tier = session() ? session()->features()->tiles->sendPlan().tier() : MtSendTier::Mid;
        auto options =
            MtShareSend::screenPublishOptions(sent.width(), sent.height(), fps, tier, ShareSettings::read(m_hubs.settings).fpsLimit);
        QPointer<QObject> roomOwner(bridge->bridgeObject());
        auto published = co_await bridge->room()->localParticipant().publishVideoTrack(track, options);
        if (!self)
            co_return;
        if (published) {
            m_track = track;
            m_publication = *published;
            m_paused = false;
            m_starting = false;
            m_sharing = true;
            emit changed();
            // The stop came while the track was being published. The track now exists in the room,
            // so m_sharing, m_track and m_publication had to be set first: stop() returns early
            // without the flag and unpublishes what it finds in m_publication.
            if (m_endWhenStarted) {
                m_endWhenStarted = false;
                stop();
                co_return;
            }
            // The hold is switched on before other features hear that sharing began, so a helper
            // window they open in answer is already held back from the picture.
            syncHold();
            m_hubs.state.setSharing(true);
            // The settings as they are now are the ones this share started with.
            m_settingsSeen = settingsStamp();
            if (m_sound)
                startSound();
            m_watch.start(1, [this] { watchTick(); });
            // The bar's Stop stands in for the window's while the share runs.
            const bool minimising = !m_isWindow || !session() || !session()->windowPort()->window() ||
                                    session()->windowPort()->window()->winId() != WId(m_current->windowId);
            // The meeting window stays up in one case only: when it is itself the window being
            // shared.
            if (minimising)
                minimiseMeetingWindow();
            // The flag is used up here, so the keyboard is handed over once per start. With the
            // meeting window being minimised there are up to 60 waits of 50 ms, otherwise none.
            if (std::exchange(m_keyToBar, false))
                giveBarTheKeyboard(minimising ? 60 : 0);
            // The meeting window's layout beacon tells viewers the layout while the share runs.
            TdxLog::line(QStringLiteral("share: started (") +
                         (m_isWindow  ? QStringLiteral("a window")
                          : m_portion ? QStringLiteral("a portion of a screen")
                                      : QStringLiteral("a screen")) +
                         QStringLiteral(", ") + QString::number(fps) + QStringLiteral(" fps") +
                         (choice.sound ? QStringLiteral(", with sound") : QString()) + QLatin1Char(')'));
            co_return;
        }
        error = published.error().message;
        Q_UNUSED(roomOwner);
    }
    TdxLog::line(QStringLiteral("share: could not start - ") + error);
    // Read before the flags are cleared below: a start that was called off, or whose meeting is
    // gone, ends without a failure note.
    const bool abandoned = m_endWhenStarted || !m_bridge;
    m_starting = false;
    m_endWhenStarted = false;
    // Taken out first because teardown() resets m_stream. The bar and border thus close before the
    // capture is told to stop.
    auto stream = std::move(m_stream);
    teardown();
    if (stream)
        stream->stop();
    if (!abandoned)
        failNote(kStartFailedNote);
}

void ShareController::stop()
{
    // A stop while the share is still starting (the bar is already up, or the desktop's dialog is
    // open) ends it as soon as the start gets that far, instead of being lost.
    if (m_starting && !m_sharing) {
        if (!m_endWhenStarted)
            TdxLog::line(QStringLiteral("share: stop asked while starting - the share ends once it has started"));
        m_endWhenStarted = true;
        return;
    }
    if (!m_sharing)
        return;
    // What finishStop() still needs is taken out here, as teardown() clears the members. From then
    // on the share counts as ended for the whole app, while the unpublishing goes on in the
    // background.
    auto publication = m_publication;
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    QPointer<QObject> roomOwner(bridge ? bridge->bridgeObject() : nullptr);
    auto stream = std::move(m_stream);
    teardown();
    restoreMeetingWindow();
    finishStop(std::move(stream), std::move(publication), roomOwner, room);
}

std::function<void(ScreenCapture::Ended)> ShareController::capturedEnded()
{
    QPointer<ShareController> self(this);
    return [self](ScreenCapture::Ended why) {
        if (!self)
            return;
        // The capture only reports that its source went; whether that was a window or a screen is
        // known from m_isWindow. Other reasons count as a stop by the system.
        const bool gone = why == ScreenCapture::Ended::SourceGone;
        self->selfEnd(!gone ? SelfEnd::SystemStopped : self->m_isWindow ? SelfEnd::WindowGone : SelfEnd::ScreenGone);
    };
}

// Asks for the capture to be brought up to date. Calls made while one is pending are dropped,
// which loses nothing, as applyPlan() reads the state only after its short delay. Without a stream
// there is nothing to update.
void ShareController::planChanged()
{
    if (!m_stream || (!m_sharing && !m_starting) || m_planPending)
        return;
    m_planPending = true;
    applyPlan();
}

QCoro::Task<> ShareController::applyPlan()
{
    QPointer<ShareController> self(this);
    // The changes of a drag or of several windows at once come close together: one plan for all.
    co_await TdxAwait::after(50ms);
    if (!self)
        co_return;
    // Cleared before the plan is built, so a change that arrives during the waits below schedules
    // another round instead of being lost.
    m_planPending = false;
    if (!m_stream || (!m_sharing && !m_starting))
        co_return;
    // Windows held before this plan is built are left out by it. The state is the process's and
    // outlives this controller, which may be gone by the time the capture has taken the plan.
    ScShareState &state = m_hubs.state;
    // Marks which windows this round may reveal. If the number is 7 here, a window held as 8
    // during the wait stays hidden until a later plan has left it out.
    const qint64 held = state.heldSeq;
    const CapturePlan next = plan();
    // The same area at the same rate: the running capture takes the new windows in place.
    const bool sameSource = next.screen == m_applied.screen && next.windowId == m_applied.windowId &&
                            next.region == m_applied.region && next.fps == m_applied.fps &&
                            next.showCursor == m_applied.showCursor && m_displayFrame == m_appliedFrame;
    // A running share with a different area, rate or cursor setting needs a new capture; a changed
    // window list alone does not. The frame is compared too, because a screen can move or change
    // size under the same name.
    if (sameSource || !m_sharing || !m_track) {
        m_stream->leaveOut(next);
        m_applied = next;
    } else {
        // One capture feeds the track at a time: the old one stops before the new one starts.
        m_stream->stop();
        m_stream.reset();
        // The new capture feeds the same track, so the publication stays as it is and the viewers
        // do not have to subscribe again.
        auto started = m_capture.start(next, m_track, capturedEnded());
        if (!started) {
            TdxLog::line(QStringLiteral("share: the capture could not follow the screen - ") + started.error());
            // The old stream is already gone, and finishStop() accepts an empty one. The return
            // may skip revealHeld(), since teardown() shows the held windows itself.
            selfEnd(SelfEnd::SystemStopped);
            co_return;
        }
        m_stream = std::move(*started);
        m_applied = next;
        m_appliedFrame = m_displayFrame;
        TdxLog::line(QStringLiteral("share: the capture follows the new plan"));
    }
    // Up to 100 waits of 10 ms, so one second at most. The loop also ends if the controller or its
    // stream goes, and the windows are shown in each case, as none may stay invisible.
    for (int waits = 0; waits < 100 && self && self->m_stream && !self->m_stream->planTaken(); ++waits)
        co_await TdxAwait::after(10ms);
    state.revealHeld(held);
}

void ShareController::syncHold()
{
    ScShareState &state = m_hubs.state;
    // Holding matters only where the app's own windows are in the picture: a screen or a portion
    // of one, with that setting on. When it goes off, the windows held so far are shown at once.
    state.holdNewHelpers = m_current && !m_current->isWindow && ShareSettings::read(m_hubs.settings).showOwnWindows;
    if (!state.holdNewHelpers)
        state.revealHeld(state.heldSeq);
}

void ShareController::stopAndPickAgain()
{
    if (!m_sharing)
        return;
    // Must be set before stop(): finishStop() reads it after the unpublish, so the next choice
    // begins only once the old track has been dealt with. selfEnd() clears it.
    m_reopenPicker = true;
    stop();
}

void ShareController::setOptimizeLive(bool on)
{
    if (!m_sharing)
        return;
    m_hubs.settings.set(ShareSettings::kOptimizeVideo, QJsonValue(on));
    set(m_optimize, on);
}

QRect ShareController::barFrame() const
{
    return m_bar ? m_bar->frame() : QRect();
}

void ShareController::commandBar(BarCommand command)
{
    if (!m_bar)
        return;
    switch (command) {
    case BarCommand::Show:
        m_bar->showByCommand();
        break;
    case BarCommand::Hide:
        m_bar->hideByCommand();
        break;
    case BarCommand::Toggle:
        m_bar->toggleByCommand();
        break;
    case BarCommand::Focus:
        m_bar->focusByCommand();
        break;
    }
}

bool ShareController::barAway() const
{
    return m_bar && m_bar->machine() && !m_bar->pinned();
}

bool ShareController::soundAvailable() const
{
    return m_audio->available();
}

void ShareController::setSoundLive(bool on)
{
    if (!m_sharing || on == m_sound)
        return;
    m_sound = on;
    if (on) {
        startSound();
        // Sound switched on during a pause must begin paused, since togglePause() tells the audio
        // only when the pause itself changes.
        m_audio->setPaused(m_paused);
    } else {
        stopSound();
    }
    m_hubs.settings.set(ShareSettings::kSound, QJsonValue(on));
    emit changed();
}

void ShareController::openBar()
{
    closeBar();
    m_bar = new ScShareBar(*this, nullptr, nullptr, this);
    connect(m_bar, &ScShareBar::frameChanged, this, &MtShareControl::barFrameChanged);
    m_bar->open();
    emit barChanged();
    emit barFrameChanged();
}

void ShareController::closeBar()
{
    if (!m_bar)
        return;
    ScShareBar *bar = m_bar;
    // The member is cleared before close(), so code that runs during the closing finds no bar.
    // Deletion waits for a later turn, because the call can come from the bar's own Stop.
    m_bar = nullptr;
    bar->disconnect(this);
    bar->close();
    emit barChanged();
    emit barFrameChanged();
    bar->deleteLater();
}

void ShareController::minimiseMeetingWindow()
{
    MeetingSession *s = session();
    QWindow *w = s ? s->windowPort()->window() : nullptr;
    ScMeetingWindow::minimise(m_hubs.windows, w);
}

void ShareController::giveBarTheKeyboard(int waitsLeft)
{
    // Checked on each round: the share can end during the 50 ms between two tries.
    if (!m_bar || !m_sharing)
        return;
    MeetingSession *s = session();
    QWindow *w = s ? s->windowPort()->window() : nullptr;
    // Activated while the window manager still shows the meeting window, the bar loses the
    // keyboard again when that window leaves the screen; without a manager it goes at once.
    if (w && w->isExposed() && waitsLeft > 0) {
        QTimer::singleShot(50, this, [this, waitsLeft] { giveBarTheKeyboard(waitsLeft - 1); });
        return;
    }
    m_bar->takeKeyboard();
}

void ShareController::restoreMeetingWindow()
{
    MeetingSession *s = session();
    QWindow *w = s ? s->windowPort()->window() : nullptr;
    // A window the user has already brought back is left where it is.
    if (!w || !(w->windowStates() & Qt::WindowMinimized))
        return;
    ScMeetingWindow::restore(w);
    s->windowPort()->bringForward();
}

// The slow end of a stop, working on arguments it owns, so it can finish even if the controller is
// deleted. The capture stops before the track is unpublished, so that no pictures arrive for a
// track on its way out.
QCoro::Task<> ShareController::finishStop(std::unique_ptr<ScreenCaptureStream> capture,
                                          std::shared_ptr<tandro::room::LocalTrackPublication> publication,
                                          QPointer<QObject> roomOwner, tandro::room::RoomClient *room)
{
    QPointer<ShareController> self(this);
    if (capture)
        capture->stop();
    capture.reset();
    // The room is a plain pointer and may dangle once the meeting closes; roomOwner turns null
    // then and the unpublish is skipped.
    if (publication && room && roomOwner) {
        auto done = co_await room->localParticipant().unpublish(publication, true);
        if (!done)
            TdxLog::line(QStringLiteral("share: unpublish failed - ") + done.error().message);
    }
    TdxLog::line(QStringLiteral("share: stopped"));
    if (self)
        emit self->stopped();
    if (self && self->m_reopenPicker) {
        self->m_reopenPicker = false;
        self->pickAndStart();
    }
}

void ShareController::startSound()
{
    // The microphone is not touched yet. soundPublished() opens it when the audio object signals a
    // change and has a publication.
    m_micBegun = false;
    m_audio->start(m_bridge.get());
}

void ShareController::soundPublished()
{
    MeetingBridge *bridge = m_bridge.get();
    // The microphone opens once the sound's track is out: the room client publishes one track
    // at a time.
    if (!m_sound || m_micBegun || !bridge || !m_audio->publication())
        return;
    // The audio object can signal several changes for one sound; setting this first makes begin()
    // run once for it.
    m_micBegun = true;
    const QString notice = m_hubs.soundMic.begin(bridge, m_hubs.audio());
    if (!notice.isEmpty())
        m_toast->show(notice);
}

void ShareController::stopSound()
{
    m_audio->stop();
    if (std::exchange(m_micBegun, false))
        m_hubs.soundMic.end();
}

// The common end for stopped, failed and lost shares. It neither stops a stream explicitly nor
// unpublishes, so callers take m_stream and m_publication out beforehand if they still need them.
// m_reopenPicker is left alone on purpose, because finishStop() reads it later. It is also called
// for a start that never got as far as sharing.
void ShareController::teardown()
{
    m_watch.stop();
    if (m_sound)
        stopSound();
    // Nothing more is injected once the share is gone.
    m_remote->stop(true, QStringLiteral("the share is no longer a screen"));
    m_hubs.state.onHelpersChanged = {};
    m_hubs.state.holdNewHelpers = false;
    // With the hold off, no later plan would reveal these windows, so they are all shown now.
    m_hubs.state.revealHeld(m_hubs.state.heldSeq);
    m_planPending = false;
    m_toast->close();
    m_border->close();
    m_region->close();
    m_layoutWindow->close();
    closeBar();
    m_stream.reset();
    m_track.reset();
    m_publication.reset();
    m_current.reset();
    m_settingsSeen.clear();
    m_paused = false;
    m_portion = false;
    m_isWindow = false;
    m_sound = false;
    m_sharing = false;
    m_starting = false;
    m_pauseBusy = false;
    // Listeners are told only after the members are cleared, so they see a controller with no
    // share; the process-wide flag follows.
    emit changed();
    m_hubs.state.setSharing(false);
}

void ShareController::toggleLayoutWindow()
{
    if (m_layoutWindow->shown()) {
        m_layoutWindow->close();
        return;
    }
    if (!m_sharing)
        return;
    // A shared window has no screen frame, so the first listed source is used if it is a screen,
    // and 1280 by 800 at the origin if not.
    QRect area = m_portion && !m_regionRect.isEmpty() ? m_regionRect : m_displayFrame;
    if (area.isEmpty()) {
        const QList<ShareSource> sources = m_capture.sources(false);
        area = !sources.isEmpty() && !sources.first().isWindow ? sources.first().frame : QRect(0, 0, 1280, 800);
    }
    const QRect bar = m_bar && m_bar->isOpen() ? m_bar->frame() : QRect();
    m_layoutWindow->openOver(area, m_track, bar, m_displayFrame.isEmpty() ? area : m_displayFrame);
}

void ShareController::chooseLayout(int layout)
{
    const int next = ScLayoutNames::clamp(layout);
    if (next != m_layout) {
        m_layout = next;
        emit changed();
    }
    // Sent even if the layout did not change, so choosing the same one again repeats it to the
    // viewers. Outside a running share the choice is only remembered.
    if (MeetingBridge *bridge = m_bridge.get(); bridge && m_sharing && roomConnected())
        bridge->send(QString(), ScLayoutNames::packet(m_layout), true);
}

void ShareController::togglePause()
{
    if (!m_sharing)
        return;
    set(m_paused, !m_paused);
    // Nobody sees a paused share: the first-viewer notice would say the opposite of the tab.
    if (m_paused && m_toast->text() == viewerNotice())
        m_toast->close();
    m_border->setPaused(m_paused);
    m_audio->setPaused(m_paused);
    sendPaused();
    TdxLog::line(m_paused ? QStringLiteral("share: paused") : QStringLiteral("share: resumed"));
    // Only one applyPause() runs at a time. A click during its wait changes m_paused alone, and
    // the running loop picks that up.
    if (!m_pauseBusy) {
        m_pauseBusy = true;
        applyPause();
    }
}

QCoro::Task<> ShareController::applyPause()
{
    QPointer<ShareController> self(this);
    auto publication = m_publication;
    // Repeats until the track matches the wanted state. If the user resumes while the mute is on
    // its way, the next round finds the track muted with m_paused false and unmutes it. Six rounds
    // are the limit.
    for (int changes = 0; changes < 6; ++changes) {
        // The share may have ended, or another one begun, during the wait; the saved publication
        // is then no longer the one to change.
        if (!self || !m_sharing || m_publication != publication || !publication)
            break;
        if (publication->isMuted() == m_paused)
            break;
        // Two awaits in one expression are miscompiled by GCC 12 (the heap is corrupted): one each.
        tandro::room::RoomResult<void> done;
        if (m_paused)
            done = co_await publication->mute();
        else
            done = co_await publication->unmute();
        if (!self)
            co_return;
        if (!done) {
            TdxLog::line(QStringLiteral("share: pause failed - ") + done.error().message);
            break;
        }
    }
    if (self)
        m_pauseBusy = false;
}

void ShareController::sendPaused()
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge)
        return;
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("share_paused")}, {QStringLiteral("paused"), m_paused}};
    bridge->send(QStringLiteral("share_paused"), QJsonDocument(o).toJson(QJsonDocument::Compact), true);
}

QRect ShareController::screenBorder() const
{
    // Inside the work area: a taskbar or panel over the screen's edge would hide the line.
    const QRect work = m_current ? m_capture.workArea(m_current->screen).value_or(m_displayFrame) : m_displayFrame;
    // On a 1920 by 1080 screen with a 40 high bar at the bottom, this is 1920 by 1040, and the
    // line runs above the bar. If the two do not overlap, the full frame is used.
    const QRect area = work & m_displayFrame;
    return inside(area.isEmpty() ? m_displayFrame : area);
}

void ShareController::openBorder()
{
    // Around a window, or over the edge of a whole screen where the capture leaves the app's
    // windows out of the picture (else viewers would see the line); a portion has its frame.
    const bool wanted = m_current && !m_portion && ShareSettings::read(m_hubs.settings).greenBorder &&
                        (m_isWindow || m_capture.leavesOutOwnWindows());
    // settingsSync() calls this for a running share too, so switching the border off has to close
    // one that is already shown.
    if (!wanted) {
        m_border->close();
        return;
    }
    m_border->show(m_isWindow ? m_capture.windowFrame(m_current->windowId).value_or(QRect()) : screenBorder());
    m_border->setPaused(m_paused);
}

// Packs the settings a running share reacts to into one comparable text. Own windows on, chrome
// off, limit on at 15 and border on give "101151". A setting left out of here would not be noticed
// during a share.
QString ShareController::settingsStamp() const
{
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const ShareSettings prefs = ShareSettings::read(m_hubs.settings);
    return bit(prefs.showOwnWindows) + bit(prefs.showOwnChrome) + bit(prefs.limitFps) +
           QString::number(prefs.limitFpsValue) + bit(prefs.greenBorder);
}

void ShareController::settingsSync()
{
    const QString stamp = settingsStamp();
    if (stamp == m_settingsSeen)
        return;
    // An empty stamp means that nothing was recorded yet; the values are then only noted, and
    // nothing is applied.
    const bool recorded = !m_settingsSeen.isEmpty();
    m_settingsSeen = stamp;
    if (!recorded)
        return;
    TdxLog::line(QStringLiteral("share: Settings > Share screen changed - applied to the running share"));
    if (!m_portion)
        openBorder();
    syncHold();
    planChanged();
}

// Runs once a second while the share lives and finds what no signal reports here: changed
// settings, private windows, a lost room, and a source that moved or vanished. Several steps can
// end the share, so the code checks m_sharing or returns before it goes on.
void ShareController::watchTick()
{
    if (!m_sharing)
        return;
    settingsSync();
    if (!m_sharing)
        return;
    // A private window opened or closed while the app's own windows show: the capture leaves it out.
    if (m_stream && m_current && !m_current->isWindow && ShareSettings::read(m_hubs.settings).showOwnWindows &&
        m_hubs.state.privateWindowIds() != m_privateSeen)
        planChanged();
    m_remote->tick();
    // Any connection state other than Connected counts as gone. This path does not go through
    // stop(), as there is no connected room to unpublish from.
    if (!roomConnected()) {
        TdxLog::line(QStringLiteral("share: the meeting is gone - the share closes with it"));
        auto stream = std::move(m_stream);
        teardown();
        if (stream)
            stream->stop();
        return;
    }
    if (m_sound)
        m_audio->follow();
    if (!m_current)
        return;
    if (!m_current->isWindow) {
        const auto bounds = m_capture.screenBounds(m_current->screen);
        if (!bounds) {
            selfEnd(SelfEnd::ScreenGone);
            return;
        }
        if (*bounds != m_displayFrame && !m_displayFrame.isEmpty()) {
            TdxLog::line(QStringLiteral("share: the shared screen changed its size or place"));
            // If the screen moves from (0, 0) to (1920, 0), a portion at (384, 216) moves to
            // (2304, 216). Cutting it to the new bounds can leave less than 64 in one direction,
            // and then the default inset is used again.
            const QPoint moved = bounds->topLeft() - m_displayFrame.topLeft();
            m_displayFrame = *bounds;
            if (m_portion) {
                // The portion moves with its screen and stays inside it, else a fifth in from each side.
                QRect r = m_regionRect.translated(moved).intersected(*bounds);
                if (r.width() < 64 || r.height() < 64) {
                    const QRect f = *bounds;
                    r = f.adjusted(f.width() / 5, f.height() / 5, -(f.width() / 5), -(f.height() / 5));
                }
                m_regionRect = r;
                m_region->open(r, *bounds);
            } else {
                m_border->follow(screenBorder());
            }
            emit changed();
            planChanged();
            if (!m_sharing)
                return;
        }
        // A taskbar that comes or goes moves the line with the work area.
        if (!m_portion)
            m_border->follow(screenBorder());
    } else if (const auto frame = m_capture.windowFrame(m_current->windowId)) {
        m_border->follow(*frame);
    } else {
        selfEnd(SelfEnd::WindowGone);
        return;
    }
    MeetingBridge *bridge = m_bridge.get();
    // Shown once per share. While paused or without participants the flag stays unset, so the
    // notice can still come on a later tick.
    if (!m_viewerToastDone && !m_paused && bridge && bridge->room() &&
        !bridge->room()->remoteParticipants().empty()) {
        m_viewerToastDone = true;
        m_toast->show(viewerNotice());
    }
}

void ShareController::selfEnd(SelfEnd why)
{
    // During the start only the stream is dropped. startAsync() finds it missing at its next check
    // and does the clean-up and the note itself, so doing them here would double them.
    if (!m_sharing) {
        // The system ended the capture during the start: the start fails at its next check.
        if (m_starting && m_stream) {
            m_stream->stop();
            m_stream.reset();
        }
        return;
    }
    const QString text =
        why == SelfEnd::ScreenGone   ? QStringLiteral("The shared screen was disconnected, so your share stopped.")
        : why == SelfEnd::WindowGone ? QStringLiteral("The shared window was closed, so your share stopped.")
                                     : QStringLiteral("The system stopped the screen capture, so your share stopped.");
    TdxLog::line(QStringLiteral("share: ended by itself - ") + text);
    // A request to pick again is dropped, so no picker opens behind the message about the lost
    // share.
    m_reopenPicker = false;
    stop();
    // stop() tears down before it returns, so whoever receives the note already sees the share as
    // ended.
    failNote(text);
}

void ShareController::failNote(const QString &text)
{
    m_lastNote = text;
    // Without a meeting session there is no card to show; the stored text and the signal still
    // carry the note.
    if (MeetingSession *s = session())
        s->cards()->noticeFor(text, 2500);
    emit noteShown(text);
}
