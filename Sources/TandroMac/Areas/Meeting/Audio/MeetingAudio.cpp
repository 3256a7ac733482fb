// The microphone's processing during a meeting (the noise hook and the room client's options)
// and the following of devices that come and go.
#include "MeetingSession.h"
#include "MeetingSessionState.h"
#include "MtShared.h"

#include "MtNoiseProcessor.h"
#include "MtSend.h"

#include "AudioDeviceManager.h"
#include "LocalAudioTrack.h"
#include "LocalParticipant.h"
#include "CameraCapturer.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "RoomClient.h"
#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

using tandro::room::AudioDevice;

std::optional<AudioDevice> listedDevice(const std::vector<AudioDevice> &devices, const QString &id)
{
    for (const AudioDevice &d : devices) {
        if (d.deviceId == id)
            return d;
    }
    return std::nullopt;
}

// The last microphone publication of the local participant.
std::shared_ptr<tandro::room::LocalTrackPublication> micPublication(tandro::room::RoomClient *room)
{
    std::shared_ptr<tandro::room::LocalTrackPublication> found;
    if (!room)
        return found;
    for (const auto &p : room->localParticipant().trackPublications()) {
        if (p && p->source() == tandro::room::TrackSource::Microphone) {
            if (auto local = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(p))
                found = local;
        }
    }
    return found;
}

using MtShared::onOff;

// A microphone that cannot reopen with the new switches keeps the old ones; the next change of
// the settings is the next attempt.
void applyProcessing(std::shared_ptr<tandro::room::LocalAudioTrack> track,
                     tandro::room::AudioProcessingOptions processing)
{
    [](std::shared_ptr<tandro::room::LocalAudioTrack> track,
       tandro::room::AudioProcessingOptions processing) -> QCoro::Task<> {
        const auto done = co_await track->setProcessingOptions(processing);
        if (!done)
            TdxLog::line(QStringLiteral("mic: the new audio processing could not be applied - ") +
                         done.error().message);
    }(std::move(track), processing);
}

} // namespace

void MeetingSession::syncAudioPrefs(bool force)
{
    MtNoiseProcessor &hook = m_d->hubs.noise();
    hook.drainNotes();
    const MtAudioPrefs prefs = MtAudioPrefs::load(settings(), hook);
    if (!force && prefs == m_d->audioPrefs)
        return;
    m_d->audioPrefs = prefs;
    hook.apply(prefs, m_d->audioManager());
    TdxLog::line(
        QStringLiteral("mic: ") + prefs.engineLine(hook) +
        (prefs.pipeline ? QString() : QStringLiteral(" [enhanced audio processing is off: the system's processing]")));
    // The running microphone takes the new switches at once; a later one gets them from the room.
    const tandro::room::AudioProcessingOptions processing = MtAudioFx::processingOptions(prefs);
    if (m_d->room) {
        m_d->room->setDefaultAudioProcessing(processing);
        if (m_d->mtPhase.is(MtPhase::Kind::Room) &&
            m_d->room->connectionState() == tandro::room::ConnectionState::Connected) {
            for (const auto &p : m_d->room->localParticipant().trackPublications()) {
                if (!p || p->source() != tandro::room::TrackSource::Microphone)
                    continue;
                const auto local = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(p);
                if (const auto track = local ? local->audioTrack() : nullptr)
                    applyProcessing(track, processing);
            }
        }
    }
    emit audioPrefsChanged();
}

void MeetingSession::setVoiceMode(int mode, bool echoCancel)
{
    const int value = mode == 1 ? 1 : 0;
    settings().setValue(QStringLiteral("voiceMode"), value);
    settings().setValue(QStringLiteral("echoCancel"), echoCancel);
    syncAudioPrefs(false);
    if (!m_d->mtPhase.is(MtPhase::Kind::Room))
        return;
    QString text;
    if (value == 1 && echoCancel)
        text = QStringLiteral("Original sound for musicians is on — your sound reaches the class as it is.");
    else if (value == 1)
        text = QStringLiteral("Original sound for musicians is on without echo cancellation — please use headphones.");
    else
        text = QStringLiteral("Noise removal is on.");
    showNotice(text, 2500, noticeKind(text));
}

void MeetingSession::toggleHiFi()
{
    settings().setValue(QStringLiteral("audio.hiFiMusic"), !MtAudioPrefs::load(settings(), m_d->hubs.noise()).hiFi);
    syncAudioPrefs(false);
}

void MeetingSession::voiceModeTick(bool pttActive)
{
    if (!m_d->mtPhase.is(MtPhase::Kind::Room) || !m_d->room ||
        m_d->room->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    const std::pair wanted(m_d->audioPrefs.voiceMode, m_d->audioPrefs.hiFi);
    if (!m_d->publishedVoice || *m_d->publishedVoice == wanted || m_d->micRepublishing || m_d->localMedia->micBusy() ||
        m_d->encryption->applying() || pttActive)
        return;
    m_d->publishedVoice = wanted;
    const tandro::room::AudioPublishOptions options = MtSend::voicePublishOptions(wanted.first, wanted.second);
    // A microphone turned on later is published for the new mode too.
    m_d->room->setDefaultAudioPublish(options);
    const auto publication = micPublication(m_d->room.get());
    if (!publication)
        return;
    const bool again = m_d->localMedia->micOn() && !m_d->localMedia->audioLeft();
    m_d->micRepublishing = true;
    m_d->localMedia->setMicBusy(true);
    TdxLog::line(QStringLiteral("mic: publish again for the new mode - ") + QString::number(options.maxBitrate) +
                 QStringLiteral(" bps, dtx ") + onOff(options.dtx) + QStringLiteral(", red ") + onOff(options.red));
    [](QPointer<MeetingSession> self, tandro::room::RoomClient *room,
       std::shared_ptr<tandro::room::LocalTrackPublication> publication, tandro::room::AudioPublishOptions options,
       bool again) -> QCoro::Task<> {
        // A session whose room went (a rejoin) must not keep the microphone busy.
        const auto finish = [&] {
            self->m_d->localMedia->setMicBusy(false);
            self->m_d->micRepublishing = false;
            self->tilesFeature()->rebuildTiles();
        };
        (void)co_await room->localParticipant().unpublish(publication, true);
        if (!self)
            co_return;
        if (again && self->room() == room) {
            const auto published = co_await room->localParticipant().setMicrophoneEnabled(true, std::nullopt, options);
            if (!self)
                co_return;
            if (!published && self->room() == room) {
                self->m_d->localMedia->setMicOn(room->localParticipant().isMicrophoneEnabled());
                const QString text = QStringLiteral("The microphone could not be started.");
                self->showNotice(text, 2500, noticeKind(text));
            }
        }
        finish();
    }(QPointer(this), m_d->room.get(), publication, options, again);
}

void MeetingSession::deviceFollowTick(QString &lastSignature)
{
    if (!m_d->mtPhase.is(MtPhase::Kind::Room) || m_d->roomInfo->clock() % 2 != 0)
        return;
    if (!m_d->room || m_d->room->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    const QString signature = m_d->devices->signature();
    if (signature == lastSignature)
        return;
    const bool first = lastSignature.isEmpty();
    lastSignature = signature;
    if (first)
        return;
    TdxLog::line(QStringLiteral("audio: the devices changed - following"));
    tandro::room::AudioDeviceManager &audio = m_d->audioManager();
    QStringList gone;
    // An empty device follows the system's default; the user's choice stays for when it returns.
    if (const auto mic = listedDevice(audio.inputDevices(), m_d->devices->micId());
        mic && !m_d->devices->micId().isEmpty()) {
        if (audio.inputDevice().deviceId != mic->deviceId) {
            audio.setInputDevice(*mic);
            TdxLog::line(QStringLiteral("audio: the chosen microphone is back - using it again"));
        }
    } else {
        if (!m_d->devices->micId().isEmpty()) {
            TdxLog::line(QStringLiteral("audio: the chosen microphone is gone - using the system's"));
            gone.append(QStringLiteral("microphone"));
        }
        audio.setInputDevice({});
    }
    if (const auto speaker = listedDevice(audio.outputDevices(), m_d->devices->speakerId());
        speaker && !m_d->devices->speakerId().isEmpty()) {
        if (audio.outputDevice().deviceId != speaker->deviceId) {
            audio.setOutputDevice(*speaker);
            TdxLog::line(QStringLiteral("audio: the chosen speaker is back - using it again"));
        }
    } else {
        if (!m_d->devices->speakerId().isEmpty()) {
            TdxLog::line(QStringLiteral("audio: the chosen speaker is gone - using the system's"));
            gone.append(QStringLiteral("speaker"));
        }
        audio.setOutputDevice({});
    }
    m_d->roomInfo->reopenVolBanner();
    if (!gone.isEmpty()) {
        const QString text =
            QStringLiteral("Your ") + gone.join(QStringLiteral(" and ")) +
            (gone.size() > 1 ? QStringLiteral(" are not connected any more - the system's are used now.")
                             : QStringLiteral(" is not connected any more - the system's is used now."));
        showNotice(text, 4000, noticeKind(text));
    }
    followCamera();
}

void MeetingSession::followCamera()
{
    // A camera that went while it was being sent is replaced by the first one still there.
    [](QPointer<MeetingSession> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->refreshDevices();
        if (!self || !self->inRoom() || !self->localMedia()->camOn() || self->localMedia()->busyAv() ||
            self->devices()->cameras().isEmpty() || !self->room())
            co_return;
        std::shared_ptr<tandro::room::LocalVideoTrack> track;
        for (const auto &p : self->room()->localParticipant().trackPublications()) {
            if (p && p->source() == tandro::room::TrackSource::Camera) {
                if (auto local = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(p))
                    track = local->videoTrack();
                break;
            }
        }
        tandro::room::CameraCapturer *capturer = track ? track->cameraCapturer() : nullptr;
        const QString inUse = capturer ? capturer->options().deviceId : QString();
        if (inUse.isEmpty())
            co_return;
        const QList<MtDevice> &cameras = self->devices()->cameras();
        if (std::any_of(cameras.begin(), cameras.end(), [&](const MtDevice &c) { return c.id == inUse; }))
            co_return;
        TdxLog::line(QStringLiteral("camera: the camera in use is gone - moving to another one"));
        const auto listed = co_await tandro::room::CameraCapturer::captureDevices(self->mediaDevices());
        if (!self || !listed || listed->empty())
            co_return;
        tandro::room::CameraCaptureOptions options = co_await self->localMedia()->cameraOptions();
        if (!self)
            co_return;
        options.deviceId = listed->front().uniqueId;
        // The track keeps its capturer alive across the waits.
        if (capturer == track->cameraCapturer())
            (void)co_await capturer->restart(options);
        if (self)
            self->tilesFeature()->rebuildTiles();
    }(QPointer(this));
}
