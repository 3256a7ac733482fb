// The user's own microphone and camera: the first publish with its second try, the camera's
// capture options, the buttons with the host's rules, and leaving computer audio.
#include "MeetingLocalMedia.h"

#include "MeetingSettings.h"
#include "CameraSettings.h"
#include "ScSoundMic.h"
#include "MtVideoFx.h"

#include "MeetingDevices.h"
#include "MeetingDialogs.h"
#include "MeetingEncryption.h"

#include "MtS56.h"
#include "MtSounds.h"

#include "AudioDeviceManager.h"
#include "CameraCapturer.h"
#include "LocalVideoTrack.h"
#include "RemoteAudioTrack.h"
#include "RoomClient.h"
#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

using tandro::room::RoomErrorKind;

const QString kMicFailed =
    QStringLiteral("The microphone could not be started. Check that it is connected and not in use by another app.");
const QString kCamFailed =
    QStringLiteral("The camera could not be started. Check that it is connected and not in use by another app.");

} // namespace

// The two flags start as what the join asked for, before anything is published; publishInitialAv
// acts on them and turns a flag off when its device does not start.
MeetingLocalMedia::MeetingLocalMedia(MeetingDevices &devices, MeetingDialogs &dialogs, Host &host, bool micOn,
                                     bool camOn, SettingsStore &settings, MtVideoFx &videoFx, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_dialogs(dialogs)
    , m_host(host)
    , m_settings(settings)
    , m_videoFx(videoFx)
    , m_micOn(micOn)
    , m_camOn(camOn)
{
    connect(&devices, &MeetingDevices::cameraPicked, this, &MeetingLocalMedia::onCameraPicked);
    // True is returned for the unmute question whichever button was pressed, false for any other
    // dialog. The conditions are tested again at the answer because the question may have stood
    // open while the meeting ended, the microphone came on or computer audio was left.
    m_dialogs.addAnswer([this](const MtDialog &shown, bool primary, bool, const QString &) {
        if (!shown.is(MtDialog::Plain::AskUnmute))
            return false;
        if (primary && m_host.inRoom() && !m_micOn && !audioLeft()) {
            // Set before the call, because toggleMic tests this flag against the host's rule and
            // clears it within the same press.
            m_unmuteAsked = true;
            toggleMic();
        }
        return true;
    });
}

void MeetingLocalMedia::askedToUnmute()
{
    // With the microphone on or audio left there is nothing to ask. A dialog already open is not
    // replaced, and the request is not kept for later.
    if (m_micOn || audioLeft() || m_dialogs.dialog())
        return;
    m_dialogs.openDialog({.kind = MtDialog::Plain::AskUnmute,
                          .title = QStringLiteral("The host would like you to unmute"),
                          .primary = QStringLiteral("Unmute"),
                          .close = QStringLiteral("Stay muted")});
}

void MeetingLocalMedia::setMicOn(bool on)
{
    // Only a real change is signalled. The setter alters what is shown and never touches the
    // room's track; switchMic and the publish methods do that.
    if (m_micOn == on)
        return;
    m_micOn = on;
    emit micChanged();
}

// One's own press is spoken too: the button's new look is not seen by everyone.
void MeetingLocalMedia::sayMic(bool on)
{
    m_host.a11yAnnounce(QStringLiteral("myAudio"),
                        on ? QStringLiteral("Microphone unmuted") : QStringLiteral("Microphone muted"), false);
}

void MeetingLocalMedia::setAudioLeft(bool on)
{
    if (m_audioLeft == on)
        return;
    // The audioLeft property shares its notify signal with micOn, so bindings to either are
    // refreshed here.
    m_audioLeft = on;
    emit micChanged();
}

void MeetingLocalMedia::setCamOn(bool on)
{
    if (m_camOn == on)
        return;
    m_camOn = on;
    emit camChanged();
}

void MeetingLocalMedia::setBusyAv(bool on)
{
    if (m_busyAv == on)
        return;
    // busyAv is notified through camChanged. While it is set, toggleCam and onCameraPicked do
    // nothing and syncLocalAv leaves the camera state alone, so whoever sets it must clear it on
    // each way out.
    m_busyAv = on;
    emit camChanged();
}

QCoro::Task<> MeetingLocalMedia::publishInitialAv()
{
    // The object may be destroyed while a coroutine is suspended. The guarded pointer then reads
    // null, so it is tested after each wait and before any member is used.
    QPointer<MeetingLocalMedia> self(this);
    MtRun::step(QStringLiteral("publish: microphone ") +
                (m_micOn ? QStringLiteral("wanted") : QStringLiteral("off by choice")) + QStringLiteral(", camera ") +
                (m_camOn ? QStringLiteral("wanted") : QStringLiteral("off by choice")));
    if (m_micOn) {
        const bool on = co_await runStartMic();
        if (!self)
            co_return;
        // The flag held only a wish until now. Turning it off makes the button match a microphone
        // that did not start.
        if (!on)
            setMicOn(false);
    }
    // The microphone is finished before the camera begins, and that wait can be long enough for
    // the user to leave, so the meeting is asked about again.
    if (staying() && m_camOn) {
        const bool on = co_await runStartCam();
        if (!self)
            co_return;
        if (!on)
            setCamOn(false);
    }
}

// Returns true only when the microphone is published. It leaves m_micOn to the caller and shows
// its own notice on failure, unless the meeting is being left or the room is gone.
QCoro::Task<bool> MeetingLocalMedia::runStartMic()
{
    QPointer<MeetingLocalMedia> self(this);
    const bool granted = MtRun::access(MtRun::Media::Microphone, m_host.roomAudio().devices());
    // Tested before the refusal below, so a meeting on its way out shows no notice about a device.
    if (!staying() || !m_host.room())
        co_return false;
    if (!granted) {
        m_host.notAllowedNotice(MtRun::Media::Microphone);
        co_return false;
    }
    tandro::room::RoomClient *room = m_host.room();
    auto first = co_await room->localParticipant().setMicrophoneEnabled(true);
    if (!self)
        co_return false;
    if (first) {
        MtRun::step(QStringLiteral("publish: microphone on"));
        co_return true;
    }
    MtRun::step(QStringLiteral("publish: the microphone could not start - ") + MtRun::describe(first.error()));
    // The room may have gone or been replaced during the wait. Comparing the pointers keeps the
    // second try from using a room that is no longer the meeting's.
    if (!staying() || m_host.room() != room)
        co_return false;
    // A refused access is not tried again on another device; the user gets the notice for that
    // case instead.
    if (first.error().kind == RoomErrorKind::DeviceAccessDenied) {
        m_host.notAllowedNotice(MtRun::Media::Microphone);
        co_return false;
    }
    // The chosen microphone may be gone or busy: the system's own gets one more try.
    tandro::room::AudioDeviceManager &manager = m_host.roomAudio();
    // The manager is left on the default input after this, however the second try ends. The
    // camera's second try differs: it puts the chosen id back when it fails.
    manager.setInputDevice(manager.defaultInputDevice());
    auto second = co_await room->localParticipant().setMicrophoneEnabled(true);
    if (!self)
        co_return false;
    if (second) {
        MtRun::step(QStringLiteral("publish: microphone on (the system's own microphone, second try)"));
        co_return true;
    }
    MtRun::step(QStringLiteral("publish: the microphone could not start on the second try - ") +
                MtRun::describe(second.error()));
    if (staying())
        m_host.noticeFor(kMicFailed, 2500);
    co_return false;
}

// Follows runStartMic, but the second try is made by clearing the chosen camera id, and only when
// there was one.
QCoro::Task<bool> MeetingLocalMedia::runStartCam()
{
    QPointer<MeetingLocalMedia> self(this);
    const bool granted = MtRun::access(MtRun::Media::Camera, m_host.roomAudio().devices());
    if (!staying() || !m_host.room())
        co_return false;
    if (!granted) {
        m_host.notAllowedNotice(MtRun::Media::Camera);
        co_return false;
    }
    auto first = co_await publishCamera();
    if (!self)
        co_return false;
    if (first) {
        MtRun::step(QStringLiteral("publish: camera on"));
        co_return true;
    }
    MtRun::step(QStringLiteral("publish: the camera could not start - ") + MtRun::describe(first.error()));
    if (!staying())
        co_return false;
    if (first.error().kind == RoomErrorKind::DeviceAccessDenied) {
        m_host.notAllowedNotice(MtRun::Media::Camera);
        co_return false;
    }
    // An empty id already means no particular camera, so a second try would repeat the same
    // request and is skipped.
    if (!m_devices.camId().isEmpty()) {
        const QString chosen = m_devices.camId();
        // publishCamera takes no device argument; it reads this id through cameraOptions. Clearing
        // it is what sends the second try to the default camera, and after a success it stays
        // cleared.
        m_devices.setCamId(QString());
        auto second = co_await publishCamera();
        if (!self)
            co_return false;
        if (second) {
            MtRun::step(QStringLiteral("publish: camera on (the system's own camera, second try)"));
            co_return true;
        }
        // The default camera failed too, so the user's choice is put back for the next start.
        m_devices.setCamId(chosen);
        MtRun::step(QStringLiteral("publish: the camera could not start on the second try - ") +
                    MtRun::describe(second.error()));
    }
    if (staying()) {
        // With no camera listed, advice about one being in use by another app would mislead, so
        // the text depends on the list.
        const QString text = m_devices.cameras().isEmpty() ? QStringLiteral("No camera found") : kCamFailed;
        m_host.noticeFor(text, 2500);
    }
    co_return false;
}

// Shared by the first publish and the camera button. It reports the outcome only; m_camOn and
// m_busyAv are the caller's to keep right.
QCoro::Task<tandro::room::RoomResult<void>> MeetingLocalMedia::publishCamera()
{
    QPointer<MeetingLocalMedia> self(this);
    const tandro::room::CameraCaptureOptions options = co_await cameraOptions();
    // Building the options may wait for the device list, so the object and the room are both
    // looked at again before the room is used.
    if (!self || !m_host.room())
        co_return tandro::room::roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is gone."));
    // Left empty when no publish function was set, which hands the choice to the client's
    // defaults.
    std::optional<tandro::room::VideoPublishOptions> publish;
    if (m_camPublish)
        publish = m_camPublish();
    // Sent before the camera is asked for, so it also goes out for an attempt that then fails.
    emit cameraPublishing();
    tandro::room::RoomClient *room = m_host.room();
    auto result = co_await room->localParticipant().setCameraEnabled(true, options, publish);
    if (!self)
        co_return tandro::room::roomError(RoomErrorKind::InvalidState, QStringLiteral("The meeting is gone."));
    // The two results carry different value types, so only the error is passed on.
    if (!result)
        co_return std::unexpected(result.error());
    // The send plan's CPU watch reads the camera's outbound statistics.
    if (*result && (*result)->videoTrack() && !(*result)->videoTrack()->statisticsEnabled()) {
        // The outcome of this call is not looked at: the camera is already published, and missing
        // statistics do not turn that into a failure.
        co_await (*result)->videoTrack()->setStatisticsEnabled(true);
        if (!self)
            co_return tandro::room::roomError(RoomErrorKind::InvalidState, QStringLiteral("The meeting is gone."));
    }
    attachVideoFx();
    co_return {};
}

QCoro::Task<tandro::room::CameraCaptureOptions> MeetingLocalMedia::cameraOptions()
{
    QPointer<MeetingLocalMedia> self(this);
    tandro::room::CameraCaptureOptions options;
    const QString wanted = m_devices.camId();
    if (!wanted.isEmpty()) {
        // The id is handed over only if the camera is listed right now. If the chosen one has been
        // unplugged, deviceId stays empty, and onCameraPicked reads that as nothing to restart.
        const auto listed = co_await tandro::room::CameraCapturer::captureDevices(m_host.roomAudio().devices());
        if (!self)
            co_return options;
        if (listed) {
            for (const auto &c : *listed) {
                if (c.uniqueId == wanted) {
                    options.deviceId = c.uniqueId;
                    break;
                }
            }
        }
    }
    const bool hd = CameraSettings::read(m_settings).hd;
    // Without a plan function the plan is the one for the High tier.
    const MtCamTierPlan plan = m_camPlan ? m_camPlan() : MtS56::planCamTier(MtSendTier::High, 0, false);
    tandro::room::VideoDimensions size{1280, 720};
    // The smaller size wins over the weak cap: with HD off, a weak plan still gives 640 by 360.
    // With HD on and a plan neither reduced nor weak, 1280 by 720 stands.
    if (!hd || plan.reduced) {
        size = {640, 360};
    } else if (plan.weak) {
        const MtS56::CaptureSize capped = MtS56::weakCaptureSize(0, 0, 1280, 720, plan.maxLines);
        // A result without a positive width and height is ignored, and 1280 by 720 is kept.
        if (capped.w > 0 && capped.h > 0)
            size = {capped.w, capped.h};
    }
    options.dimensions = size;
    options.fps = int(plan.fps);
    co_return options;
}

void MeetingLocalMedia::setCameraPlan(std::function<MtCamTierPlan()> plan,
                                      std::function<tandro::room::VideoPublishOptions()> publish)
{
    // Storing the functions changes nothing that is running. They are called at the next publish
    // or camera restart, so each sees the plan of that moment.
    m_camPlan = std::move(plan);
    m_camPublish = std::move(publish);
}

void MeetingLocalMedia::attachVideoFx()
{
    if (!m_host.isSample() && m_host.room())
        m_host.room()->localParticipant().setCameraProcessor(&m_videoFx);
    syncVideoFx();
}

// Allowed unless clearly forbidden. For a participant in the room,
// {"client":{"virtualBackground":false}} gives false; a missing key, a missing client object or a
// value such as "no" gives true, since only a real boolean counts. The host is never restricted.
bool MeetingLocalMedia::backgroundAllowed() const
{
    if (!m_host.inRoom() || m_host.isHost())
        return true;
    if (!m_host.grantSettings())
        return true;
    const QJsonValue client = m_host.grantSettings()->value(QStringLiteral("client"));
    if (!client.isObject())
        return true;
    const QJsonValue v = client.toObject().value(QStringLiteral("virtualBackground"));
    return v.isBool() ? v.toBool() : true;
}

void MeetingLocalMedia::syncVideoFx()
{
    if (m_host.isSample())
        return;
    m_videoFx.sync(backgroundAllowed());
    const int bg = CameraSettings::read(m_settings).bgMode;
    const bool framing = CameraSettings::read(m_settings).autoFraming;
    // Compared before the fields are overwritten, and the fields are written before watchMask,
    // which reads m_bgMode.
    const bool changed = bg != m_bgMode || framing != m_autoFraming;
    m_bgMode = bg;
    m_autoFraming = framing;
    watchMask();
    if (changed)
        emit fxChanged();
}

void MeetingLocalMedia::watchMask()
{
    // Takes over the current reason and returns whether it differs from the last one, so fxChanged
    // is sent only for a change. With no background chosen the reason counts as empty.
    const auto check = [this] {
        const QString why = m_bgMode != 0 ? m_videoFx.noMaskReason() : QString();
        if (why == m_noMask)
            return false;
        m_noMask = why;
        return true;
    };
    // Nothing needs a mask now: the polling stops, and the check clears a reason left from the
    // earlier background.
    if (m_bgMode == 0) {
        if (m_maskWatch)
            m_maskWatch->stop();
        if (check())
            emit fxChanged();
        return;
    }
    if (!m_maskWatch) {
        // Made once, at the first background chosen, and owned by this object. The slot holds its
        // own copy of the check, since the local one ends with this call.
        m_maskWatch = new QTimer(this);
        m_maskWatch->setInterval(500);
        connect(m_maskWatch, &QTimer::timeout, this, [this, check] {
            if (check())
                emit fxChanged();
        });
    }
    // Starting a running timer begins its interval anew. The check right after it shows a known
    // reason at once instead of half a second later.
    m_maskWatch->start();
    if (check())
        emit fxChanged();
}

void MeetingLocalMedia::toggleVideoFx(const QString &which)
{
    SettingsStore &settings = m_settings;
    if (which == QLatin1String("blur")) {
        // As the row shows it: a blur that cannot be made is not on, and choosing it asks again.
        const bool on = m_bgMode == 1 && m_noMask.isEmpty();
        // With mode 1 shown but no mask possible, the switch counts as off: a press writes 1 again
        // and asks for the mask again. With mode 1 working, a press writes 0.
        settings.set(CameraSettings::kBgMode, QJsonValue(on ? 0 : 1));
        if (!on && !m_noMask.isEmpty())
            m_videoFx.askMaskAgain();
        // The choice is kept for later meetings; this one's host does not allow it.
        if (!on && !backgroundAllowed())
            m_host.noticeFor(QStringLiteral("The host turned off virtual backgrounds for this meeting."), 2500);
    } else if (which == QLatin1String("autoFrame"))
        settings.set(CameraSettings::kAutoFraming, QJsonValue(!m_autoFraming));
    // The settings were written above but the fields were not; this reads them back, applies them
    // and signals the change.
    syncVideoFx();
}

void MeetingLocalMedia::toggleMic()
{
    // This press only brings the sound back. The microphone stays muted, and unmuting takes
    // another press.
    if (m_audioLeft) {
        rejoinComputerAudio();
        return;
    }
    // While shared computer sound holds the microphone, the button switches the voice only.
    if (const auto audible = m_host.soundMic().toggleFromUser()) {
        // The condition above tests whether the sound source took the press, not which way it
        // went, so a muted voice is handled here too. The room's track is not switched on this
        // path.
        setMicOn(*audible);
        sayMic(*audible);
        emit tilesStale();
        return;
    }
    // Only unmuting is held back; muting passes whatever the host's switches say. A request from
    // the host lets one unmute through.
    if (!m_micOn && !m_host.isHost() && !m_security.allowUnmute && !m_unmuteAsked) {
        const QString text =
            QStringLiteral("You cannot unmute yourself because the host has turned it off. Raise your hand to ask.");
        m_host.noticeFor(text, 2500);
        return;
    }
    // The host's request counts for one press, and any press that gets this far uses it up.
    m_unmuteAsked = false;
    if (m_micBusy)
        return;
    const bool wasOn = m_micOn;
    setMicOn(!wasOn);
    sayMic(!wasOn);
    // The button now shows the new state ahead of the room. Until switchMic clears this flag,
    // further presses are ignored and syncLocalAv does not set the button back to the room's older
    // state.
    m_micBusy = true;
    if (MeetingSettings::read(m_settings).muteChime)
        m_host.sounds().play(wasOn ? MtSounds::Left : MtSounds::Joined, m_devices.speakerId());
    emit tilesStale();
    // Not awaited: the coroutine runs on by itself and reports through the shown state and the
    // signals.
    switchMic(!wasOn);
}

QCoro::Task<> MeetingLocalMedia::switchMic(bool on)
{
    QPointer<MeetingLocalMedia> self(this);
    // Access matters only for switching on; muting must work even when the device may not be used.
    // A refusal takes back the state that toggleMic showed in advance.
    if (on && !runAccessForToggle(MtRun::Media::Microphone)) {
        setMicOn(false);
        m_micBusy = false;
        emit tilesStale();
        co_return;
    }
    if (!m_host.room()) {
        m_micBusy = false;
        co_return;
    }
    tandro::room::RoomClient *room = m_host.room();
    auto result = co_await room->localParticipant().setMicrophoneEnabled(on);
    if (!self)
        co_return;
    if (!result) {
        TdxLog::line(QStringLiteral("meeting: the microphone could not be switched ") +
                     (on ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(" - ") +
                     MtRun::describe(result.error()));
        // After a failure the room's own state is the truth, but only if this is still the same
        // room; the old pointer is not used otherwise.
        if (m_host.room() == room)
            setMicOn(room->localParticipant().isMicrophoneEnabled());
        const QString text = QStringLiteral("The microphone could not be started.");
        m_host.noticeFor(text, 2500);
    }
    // Cleared on success and failure alike, or the button would stay dead for the rest of the
    // meeting.
    m_micBusy = false;
    emit tilesStale();
    emit participantsStale();
}

void MeetingLocalMedia::toggleCam()
{
    // Turning the camera off is always let through. Unlike the microphone, there is no one-time
    // pass for a request from the host.
    if (!m_camOn && !m_host.isHost() && !m_security.allowVideo) {
        const QString text = QStringLiteral("You cannot start your video because the host has stopped it.");
        m_host.noticeFor(text, 2500);
        return;
    }
    if (m_busyAv)
        return;
    const bool wasOn = m_camOn;
    setCamOn(!wasOn);
    m_host.a11yAnnounce(QStringLiteral("myVideo"), wasOn ? QStringLiteral("Camera off") : QStringLiteral("Camera on"),
                        false);
    setBusyAv(true);
    emit tilesStale();
    switchCam(!wasOn);
}

QCoro::Task<> MeetingLocalMedia::switchCam(bool on)
{
    QPointer<MeetingLocalMedia> self(this);
    if (on && !runAccessForToggle(MtRun::Media::Camera)) {
        setCamOn(false);
        setBusyAv(false);
        emit tilesStale();
        co_return;
    }
    if (!m_host.room()) {
        setBusyAv(false);
        co_return;
    }
    tandro::room::RoomClient *room = m_host.room();
    // Starts out as success, so switching off has to fill in an error only when there is one.
    tandro::room::RoomResult<void> result;
    if (on) {
        result = co_await publishCamera();
    } else {
        auto off = co_await room->localParticipant().setCameraEnabled(false);
        if (!off)
            result = std::unexpected(off.error());
    }
    if (!self)
        co_return;
    if (!result) {
        TdxLog::line(QStringLiteral("meeting: the camera could not be switched ") +
                     (on ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(" - ") +
                     MtRun::describe(result.error()));
        // A failed start usually ends with the button off again, and a failed stop with it on,
        // because the room is asked what is really live.
        if (m_host.room() == room)
            setCamOn(room->localParticipant().isCameraEnabled());
        if (on) {
            const QString text = QStringLiteral("The camera could not be started.");
            m_host.noticeFor(text, 2500);
        }
    }
    setBusyAv(false);
    emit tilesStale();
    emit participantsStale();
}

QString MeetingLocalMedia::notAllowedText(MtRun::Media media)
{
    // No system privacy switch stands behind this on Linux: a missing or busy device does.
    return media == MtRun::Media::Microphone
               ? QStringLiteral("Tandro cannot use a microphone. Check that one is connected and not in use by "
                                "another app, then unmute.")
               : QStringLiteral("Tandro cannot use a camera. Check that one is connected and not in use by "
                                "another app, then start your video.");
}

bool MeetingLocalMedia::runAccessForToggle(MtRun::Media media)
{
    tandro::room::AudioDeviceManager &audio = m_host.roomAudio();
    // The microphone is checked as the very device in use, while the camera is checked with no id.
    const QString id = media == MtRun::Media::Microphone ? audio.inputDevice().deviceId : QString();
    const bool granted = MtRun::access(media, audio.devices(), id);
    if (!granted && m_host.inRoom())
        m_host.notAllowedNotice(media);
    return granted;
}

void MeetingLocalMedia::leaveComputerAudio()
{
    if (m_audioLeft)
        return;
    // Set before the muting, so that syncLocalAv leaves the microphone's shown state alone from
    // here on.
    setAudioLeft(true);
    // The room's own state counts too: a microphone still live there is heard by the others.
    if (m_micOn || (m_host.room() && m_host.room()->localParticipant().isMicrophoneEnabled())) {
        setMicOn(false);
        if (m_host.room()) {
            // Room and object are passed as arguments, not captured: arguments are copied into the
            // coroutine and last across the wait, while captures would vanish with this temporary
            // lambda.
            [](tandro::room::RoomClient *room, QPointer<MeetingLocalMedia> self) -> QCoro::Task<> {
                if (self)
                    co_await room->localParticipant().setMicrophoneEnabled(false);
            }(m_host.room(), this);
        }
    }
    // Reaches the tracks present now. Those that arrive later need leaveAudioAgain.
    setRemoteAudioVolume(0);
    emit tilesStale();
}

void MeetingLocalMedia::rejoinComputerAudio()
{
    setAudioLeft(false);
    setRemoteAudioVolume(1.0);
    emit tilesStale();
}

void MeetingLocalMedia::setRemoteAudioVolume(double volume)
{
    if (!m_host.room())
        return;
    // A publication whose track is missing, or is not remote audio, fails the cast and is passed
    // over.
    for (const auto &p : m_host.room()->remoteParticipants()) {
        for (const auto &pub : p->trackPublications()) {
            if (auto track = std::dynamic_pointer_cast<tandro::room::RemoteAudioTrack>(pub->track()))
                track->setVolume(volume);
        }
    }
}

// Does not look at m_audioLeft, so it must be called only while audio is left.
void MeetingLocalMedia::leaveAudioAgain()
{
    setRemoteAudioVolume(0);
}

void MeetingLocalMedia::syncLocalAv()
{
    // A frame-encryption switch republishes the tracks; their state is in flux meanwhile.
    if (m_encryption && m_encryption->applying())
        return;
    // Before the connection stands and while the tracks settle, a missing track says nothing about
    // what the user wants, so the shown state is kept.
    if (m_host.avSettling() || !m_host.room() ||
        m_host.room()->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    tandro::room::LocalParticipant &me = m_host.room()->localParticipant();
    if (!m_micBusy && !m_audioLeft) {
        // A live track is not enough: if the room has the microphone enabled but the voice is
        // soft-muted under shared computer sound, the button shows muted.
        const bool live = me.isMicrophoneEnabled() && !m_host.soundMic().softMuted() && !m_host.soundMic().guarding();
        if (live != m_micOn)
            setMicOn(live);
    }
    // During a camera switch the button is ahead of the room on purpose, so it is compared only
    // when no switch is running.
    if (!m_busyAv && me.isCameraEnabled() != m_camOn)
        setCamOn(me.isCameraEnabled());
}

void MeetingLocalMedia::mutedByServer(tandro::room::TrackSource source)
{
    // The buttons are corrected for any source and for the host as well; only the notice below is
    // limited to a participant's microphone.
    syncLocalAv();
    if (source != tandro::room::TrackSource::Microphone || m_host.isHost())
        return;
    const QString text = QStringLiteral("The host muted your audio");
    m_host.a11yAnnounce(QStringLiteral("mutedByHost"), text, false);
    // Seen as well as heard: the Audio button alone does not say who turned it off.
    m_host.noticeFor(text, 4000);
}

void MeetingLocalMedia::onCameraPicked()
{
    if (!m_host.inRoom() || !m_camOn)
        return; // the next camera start uses it
    if (m_busyAv)
        return;
    // Marked busy at once, though the work waits for the event loop; a press or another pick in
    // between is turned away.
    setBusyAv(true);
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MeetingLocalMedia>(this)] {
            if (!self)
                return;
            [](QPointer<MeetingLocalMedia> self) -> QCoro::Task<> {
                // The caller has just tested the pointer and the coroutine begins within that same
                // call, so it is first tested again after this wait.
                const tandro::room::CameraCaptureOptions options = co_await self->cameraOptions();
                if (!self)
                    co_return;
                // Holds the track for the length of the restart, since the capturer is only a
                // plain pointer taken from it.
                std::shared_ptr<tandro::room::LocalVideoTrack> track;
                if (tandro::room::RoomClient *room = self->m_host.room())
                    track = room->localParticipant().firstCameraVideoTrack();
                tandro::room::CameraCapturer *capturer = track ? track->cameraCapturer() : nullptr;
                // No id means no camera was chosen or the chosen one is not listed; the running
                // camera is then left as it is.
                if (!options.deviceId.isEmpty() && capturer) {
                    // A failed restart leaves the old camera running.
                    co_await capturer->restart(options);
                    if (!self)
                        co_return;
                }
                // Reached with or without a restart, so the camera button comes back in either
                // case.
                self->setBusyAv(false);
                emit self->tilesStale();
            }(self);
        },
        Qt::QueuedConnection);
}
