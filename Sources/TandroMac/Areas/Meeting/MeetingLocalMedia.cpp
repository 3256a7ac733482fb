// The user's own microphone and camera: the first publish with its second try, the camera's
// capture options, the buttons with the host's rules, and leaving computer audio.
#include "MeetingSession.h"
#include "MtSendPlan.h"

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

const QString kMicFailed = QStringLiteral(
    "The microphone could not be started. Check that it is connected and not in use by another app.");
const QString kCamFailed =
    QStringLiteral("The camera could not be started. Check that it is connected and not in use by another app.");

} // namespace

QCoro::Task<> MeetingSession::publishInitialAv()
{
    QPointer<MeetingSession> self(this);
    MtRun::step(QStringLiteral("publish: microphone ") +
                (m_micOn ? QStringLiteral("wanted") : QStringLiteral("off by choice")) + QStringLiteral(", camera ") +
                (m_camOn ? QStringLiteral("wanted") : QStringLiteral("off by choice")));
    if (m_micOn) {
        const bool on = co_await runStartMic();
        if (!self)
            co_return;
        if (!on)
            set(m_micOn, false);
    }
    if (!m_leaving && m_mtPhase.is(MtPhase::Kind::Room) && m_camOn) {
        const bool on = co_await runStartCam();
        if (!self)
            co_return;
        if (!on)
            set(m_camOn, false);
    }
}

QCoro::Task<bool> MeetingSession::runStartMic()
{
    QPointer<MeetingSession> self(this);
    const bool granted = MtRun::access(MtRun::Media::Microphone, audioManager().devices());
    if (m_leaving || !m_mtPhase.is(MtPhase::Kind::Room) || !m_room)
        co_return false;
    if (!granted) {
        showNotice(notAllowedText(MtRun::Media::Microphone), 12000, 0);
        co_return false;
    }
    tandro::room::RoomClient *room = m_room.get();
    auto first = co_await room->localParticipant().setMicrophoneEnabled(true);
    if (!self)
        co_return false;
    if (first) {
        MtRun::step(QStringLiteral("publish: microphone on"));
        co_return true;
    }
    MtRun::step(QStringLiteral("publish: the microphone could not start - ") + MtRun::describe(first.error()));
    if (m_leaving || !m_mtPhase.is(MtPhase::Kind::Room) || m_room.get() != room)
        co_return false;
    if (first.error().kind == RoomErrorKind::DeviceAccessDenied) {
        showNotice(notAllowedText(MtRun::Media::Microphone), 12000, 0);
        co_return false;
    }
    // The chosen microphone may be gone or busy: the system's own gets one more try.
    tandro::room::AudioDeviceManager &audio = audioManager();
    audio.setInputDevice(audio.defaultInputDevice());
    auto second = co_await room->localParticipant().setMicrophoneEnabled(true);
    if (!self)
        co_return false;
    if (second) {
        MtRun::step(QStringLiteral("publish: microphone on (the system's own microphone, second try)"));
        co_return true;
    }
    MtRun::step(QStringLiteral("publish: the microphone could not start on the second try - ") +
                MtRun::describe(second.error()));
    if (!m_leaving && m_mtPhase.is(MtPhase::Kind::Room))
        showNotice(kMicFailed, 2500, noticeKind(kMicFailed));
    co_return false;
}

QCoro::Task<bool> MeetingSession::runStartCam()
{
    QPointer<MeetingSession> self(this);
    const bool granted = MtRun::access(MtRun::Media::Camera, audioManager().devices());
    if (m_leaving || !m_mtPhase.is(MtPhase::Kind::Room) || !m_room)
        co_return false;
    if (!granted) {
        showNotice(notAllowedText(MtRun::Media::Camera), 12000, 0);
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
    if (m_leaving || !m_mtPhase.is(MtPhase::Kind::Room))
        co_return false;
    if (first.error().kind == RoomErrorKind::DeviceAccessDenied) {
        showNotice(notAllowedText(MtRun::Media::Camera), 12000, 0);
        co_return false;
    }
    if (!m_devices->camId().isEmpty()) {
        const QString chosen = m_devices->camId();
        m_devices->setCamId(QString());
        auto second = co_await publishCamera();
        if (!self)
            co_return false;
        if (second) {
            MtRun::step(QStringLiteral("publish: camera on (the system's own camera, second try)"));
            co_return true;
        }
        m_devices->setCamId(chosen);
        MtRun::step(QStringLiteral("publish: the camera could not start on the second try - ") +
                    MtRun::describe(second.error()));
    }
    if (!m_leaving && m_mtPhase.is(MtPhase::Kind::Room)) {
        const QString text = m_devices->cameras().isEmpty() ? QStringLiteral("No camera found") : kCamFailed;
        showNotice(text, 2500, noticeKind(text));
    }
    co_return false;
}

QCoro::Task<tandro::room::RoomResult<void>> MeetingSession::publishCamera()
{
    QPointer<MeetingSession> self(this);
    const tandro::room::CameraCaptureOptions options = co_await cameraOptions();
    if (!self || !m_room)
        co_return tandro::room::roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is gone."));
    std::optional<tandro::room::VideoPublishOptions> publish;
    if (m_camPublish)
        publish = m_camPublish();
    sendPlan().logSendPlan();
    tandro::room::RoomClient *room = m_room.get();
    auto result = co_await room->localParticipant().setCameraEnabled(true, options, publish);
    if (!self)
        co_return tandro::room::roomError(RoomErrorKind::InvalidState, QStringLiteral("The meeting is gone."));
    if (!result)
        co_return std::unexpected(result.error());
    // The send plan's CPU watch reads the camera's outbound statistics.
    if (*result && (*result)->videoTrack() && !(*result)->videoTrack()->statisticsEnabled()) {
        co_await (*result)->videoTrack()->setStatisticsEnabled(true);
        if (!self)
            co_return tandro::room::roomError(RoomErrorKind::InvalidState, QStringLiteral("The meeting is gone."));
    }
    attachVideoFx();
    co_return {};
}

QCoro::Task<tandro::room::CameraCaptureOptions> MeetingSession::cameraOptions()
{
    QPointer<MeetingSession> self(this);
    tandro::room::CameraCaptureOptions options;
    const QString wanted = m_devices->camId();
    if (!wanted.isEmpty()) {
        const auto listed = co_await tandro::room::CameraCapturer::captureDevices(audioManager().devices());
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
    const bool hd = SettingsStore::shared().boolValue(QStringLiteral("video.hd"), true);
    const MtCamTierPlan plan = m_camPlan ? m_camPlan() : MtS56::planCamTier(MtSendTier::High, 0, false);
    tandro::room::VideoDimensions size{1280, 720};
    if (!hd || plan.reduced) {
        size = {640, 360};
    } else if (plan.weak) {
        const MtS56::CaptureSize capped = MtS56::weakCaptureSize(0, 0, 1280, 720, plan.maxLines);
        if (capped.w > 0 && capped.h > 0)
            size = {capped.w, capped.h};
    }
    options.dimensions = size;
    options.fps = int(plan.fps);
    co_return options;
}

void MeetingSession::setCameraPlan(std::function<MtCamTierPlan()> plan,
                                   std::function<tandro::room::VideoPublishOptions()> publish)
{
    m_camPlan = std::move(plan);
    m_camPublish = std::move(publish);
}

void MeetingSession::attachVideoFx()
{
    // The effects processor joins the camera track once the effects engine is there.
    syncVideoFx();
}

bool MeetingSession::backgroundAllowed() const
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || m_isHost)
        return true;
    if (!m_grantSettings)
        return true;
    const QJsonValue client = m_grantSettings->value(QStringLiteral("client"));
    if (!client.isObject())
        return true;
    const QJsonValue v = client.toObject().value(QStringLiteral("virtualBackground"));
    return v.isBool() ? v.toBool() : true;
}

void MeetingSession::syncVideoFx()
{
    if (m_isSample)
        return;
    set(m_bgMode, int(SettingsStore::shared().intValue(QStringLiteral("bgMode"), 0)));
    set(m_autoFraming, SettingsStore::shared().boolValue(QStringLiteral("video.autoFraming"), false));
}

void MeetingSession::toggleMic()
{
    if (m_audioLeft) {
        rejoinComputerAudio();
        return;
    }
    if (!m_micOn && !m_isHost && !security().allowUnmute && !m_unmuteAsked) {
        const QString text =
            QStringLiteral("You cannot unmute yourself because the host has turned it off. Raise your hand to ask.");
        showNotice(text, 2500, noticeKind(text));
        return;
    }
    m_unmuteAsked = false;
    if (m_micBusy)
        return;
    const bool wasOn = m_micOn;
    set(m_micOn, !wasOn);
    m_micBusy = true;
    if (SettingsStore::shared().boolValue(QStringLiteral("meetings.muteChime"), false))
        sounds().play(wasOn ? MtSounds::Left : MtSounds::Joined, m_devices->speakerId());
    rebuildTiles();
    switchMic(!wasOn);
}

QCoro::Task<> MeetingSession::switchMic(bool on)
{
    QPointer<MeetingSession> self(this);
    if (on && !runAccessForToggle(MtRun::Media::Microphone)) {
        set(m_micOn, false);
        m_micBusy = false;
        rebuildTiles();
        co_return;
    }
    if (!m_room) {
        m_micBusy = false;
        co_return;
    }
    tandro::room::RoomClient *room = m_room.get();
    auto result = co_await room->localParticipant().setMicrophoneEnabled(on);
    if (!self)
        co_return;
    if (!result) {
        TdxLog::line(QStringLiteral("meeting: the microphone could not be switched ") +
                     (on ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(" - ") +
                     MtRun::describe(result.error()));
        if (m_room.get() == room)
            set(m_micOn, room->localParticipant().isMicrophoneEnabled());
        const QString text = QStringLiteral("The microphone could not be started.");
        showNotice(text, 2500, noticeKind(text));
    }
    m_micBusy = false;
    rebuildTiles();
    refreshParticipants();
}

void MeetingSession::toggleCam()
{
    if (!m_camOn && !m_isHost && !security().allowVideo) {
        const QString text = QStringLiteral("You cannot start your video because the host has stopped it.");
        showNotice(text, 2500, noticeKind(text));
        return;
    }
    if (m_busyAv)
        return;
    const bool wasOn = m_camOn;
    set(m_camOn, !wasOn);
    set(m_busyAv, true);
    rebuildTiles();
    switchCam(!wasOn);
}

QCoro::Task<> MeetingSession::switchCam(bool on)
{
    QPointer<MeetingSession> self(this);
    if (on && !runAccessForToggle(MtRun::Media::Camera)) {
        set(m_camOn, false);
        set(m_busyAv, false);
        rebuildTiles();
        co_return;
    }
    if (!m_room) {
        set(m_busyAv, false);
        co_return;
    }
    tandro::room::RoomClient *room = m_room.get();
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
        if (m_room.get() == room)
            set(m_camOn, room->localParticipant().isCameraEnabled());
        if (on) {
            const QString text = QStringLiteral("The camera could not be started.");
            showNotice(text, 2500, noticeKind(text));
        }
    }
    set(m_busyAv, false);
    rebuildTiles();
    refreshParticipants();
}

void MeetingSession::leaveComputerAudio()
{
    if (m_audioLeft)
        return;
    set(m_audioLeft, true);
    // The room's own state counts too: a microphone still live there is heard by the others.
    if (m_micOn || (m_room && m_room->localParticipant().isMicrophoneEnabled())) {
        set(m_micOn, false);
        if (m_room) {
            [](tandro::room::RoomClient *room, QPointer<MeetingSession> self) -> QCoro::Task<> {
                if (self)
                    co_await room->localParticipant().setMicrophoneEnabled(false);
            }(m_room.get(), this);
        }
    }
    setRemoteAudioVolume(0);
    rebuildTiles();
}

void MeetingSession::rejoinComputerAudio()
{
    set(m_audioLeft, false);
    setRemoteAudioVolume(1.0);
    rebuildTiles();
}

void MeetingSession::setRemoteAudioVolume(double volume)
{
    if (!m_room)
        return;
    for (const auto &p : m_room->remoteParticipants()) {
        for (const auto &pub : p->trackPublications()) {
            if (auto track = std::dynamic_pointer_cast<tandro::room::RemoteAudioTrack>(pub->track()))
                track->setVolume(volume);
        }
    }
}

void MeetingSession::leaveAudioAgain()
{
    setRemoteAudioVolume(0);
}

void MeetingSession::syncLocalAv()
{
    // A frame-encryption switch republishes the tracks; their state is in flux meanwhile.
    if (m_e2eeSwitch->applying)
        return;
    if (m_avSettling || !m_room || m_room->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    tandro::room::LocalParticipant &me = m_room->localParticipant();
    if (!m_micBusy && !m_audioLeft) {
        const bool live = me.isMicrophoneEnabled();
        if (live != m_micOn) {
            if (m_micOn && !live && !m_isHost && !x().pttActive)
                a11yAnnounce(QStringLiteral("mutedByHost"), QStringLiteral("The host muted your audio"), false);
            set(m_micOn, live);
        }
    }
    if (!m_busyAv && me.isCameraEnabled() != m_camOn)
        set(m_camOn, me.isCameraEnabled());
}

// ---- The devices object's picks, as the room takes them ----

tandro::room::AudioDeviceManager &MeetingSession::audioManager() const
{
    return m_deps.audio ? *m_deps.audio : tandro::room::AudioDeviceManager::shared();
}

void MeetingSession::watchDevices()
{
    // A device plugged in or out shows in the open lists at once.
    connect(&audioManager(), &tandro::room::AudioDeviceManager::devicesChanged, this, [this] {
        using K = MtPhase::Kind;
        if (m_leaving || !(m_mtPhase.is(K::Room) || m_mtPhase.is(K::Prejoin) || m_mtPhase.is(K::Waiting)))
            return;
        refreshDevices();
    });
}

QCoro::Task<> MeetingSession::refreshDevices()
{
    if (m_isSample)
        co_return;
    co_await m_devices->refresh();
}

void MeetingSession::onCameraPicked()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_camOn)
        return; // the next camera start uses it
    if (m_busyAv)
        return;
    set(m_busyAv, true);
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MeetingSession>(this)] {
            if (!self)
                return;
            [](QPointer<MeetingSession> self) -> QCoro::Task<> {
                const tandro::room::CameraCaptureOptions options = co_await self->cameraOptions();
                if (!self)
                    co_return;
                std::shared_ptr<tandro::room::LocalVideoTrack> track;
                if (self->m_room)
                    track = self->m_room->localParticipant().firstCameraVideoTrack();
                tandro::room::CameraCapturer *capturer = track ? track->cameraCapturer() : nullptr;
                if (!options.deviceId.isEmpty() && capturer) {
                    // A failed restart leaves the old camera running.
                    co_await capturer->restart(options);
                    if (!self)
                        co_return;
                }
                self->set(self->m_busyAv, false);
                self->rebuildTiles();
            }(self);
        },
        Qt::QueuedConnection);
}
