// The following of devices that come and go during a meeting.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

#include "AudioDeviceManager.h"
#include "LocalParticipant.h"
#include "CameraCapturer.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "RoomClient.h"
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

} // namespace

// The caller keeps the signature between calls. While the meeting is not in a connected room it
// stays untouched, so a change during a lost connection is still noticed at the first check after
// it returns.
void MeetingSession::deviceFollowTick(QString &lastSignature)
{
    if (!m_d->mtPhase.is(MtPhase::Kind::Room) || m_d->features->roomInfo->clock() % 2 != 0)
        return;
    if (!m_d->room || m_d->room->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    const QString signature = m_d->features->devices->signature();
    if (signature == lastSignature)
        return;
    // The first signature is only the baseline; without this, joining would count as a device
    // change and set both devices again.
    const bool first = lastSignature.isEmpty();
    lastSignature = signature;
    if (first)
        return;
    TdxLog::line(QStringLiteral("audio: the devices changed - following"));
    tandro::room::AudioDeviceManager &audio = m_d->audioManager();
    QStringList gone;
    // An empty device follows the system's default; the user's choice stays for when it returns.
    if (const auto mic = listedDevice(audio.inputDevices(), m_d->features->devices->micId());
        mic && !m_d->features->devices->micId().isEmpty()) {
        // Set only on a difference, so plugging in an unrelated device does not disturb a
        // microphone already on the chosen one.
        if (audio.inputDevice().deviceId != mic->deviceId) {
            audio.setInputDevice(*mic);
            TdxLog::line(QStringLiteral("audio: the chosen microphone is back - using it again"));
        }
    } else {
        if (!m_d->features->devices->micId().isEmpty()) {
            TdxLog::line(QStringLiteral("audio: the chosen microphone is gone - using the system's"));
            gone.append(QStringLiteral("microphone"));
        }
        // Reached with no choice made as well as with a lost one; only the lost one is told to the
        // user.
        audio.setInputDevice({});
    }
    if (const auto speaker = listedDevice(audio.outputDevices(), m_d->features->devices->speakerId());
        speaker && !m_d->features->devices->speakerId().isEmpty()) {
        if (audio.outputDevice().deviceId != speaker->deviceId) {
            audio.setOutputDevice(*speaker);
            TdxLog::line(QStringLiteral("audio: the chosen speaker is back - using it again"));
        }
    } else {
        if (!m_d->features->devices->speakerId().isEmpty()) {
            TdxLog::line(QStringLiteral("audio: the chosen speaker is gone - using the system's"));
            gone.append(QStringLiteral("speaker"));
        }
        audio.setOutputDevice({});
    }
    m_d->features->roomInfo->reopenVolBanner();
    // Both gone reads "Your microphone and speaker are not connected any more - the system's are
    // used now."; one alone takes the singular.
    if (!gone.isEmpty()) {
        const QString text =
            QStringLiteral("Your ") + gone.join(QStringLiteral(" and ")) +
            (gone.size() > 1 ? QStringLiteral(" are not connected any more - the system's are used now.")
                             : QStringLiteral(" is not connected any more - the system's is used now."));
        m_d->cards->noticeFor(text, 4000);
    }
    m_d->followCamera();
}

// Starts a coroutine and does not wait for its end. The session goes in as a parameter, not a
// capture, because the lambda is a temporary: parameters are copied into the coroutine's frame,
// captures would be gone after the first wait. The QPointer turns null if the session is destroyed
// meanwhile.
void MeetingSession::State::followCamera()
{
    // A camera that went while it was being sent is replaced by the first one still there.
    [](QPointer<MeetingSession> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->features()->devices->refresh();
        // Everything is asked again after the wait, as the user may have left or turned the camera
        // off. With no camera left there is nothing to move to, so the track stays as it is.
        if (!self || !self->inRoom() || !self->features()->localMedia->camOn() ||
            self->features()->localMedia->busyAv() || self->features()->devices->cameras().isEmpty() || !self->room())
            co_return;
        std::shared_ptr<tandro::room::LocalVideoTrack> track;
        for (const auto &p : self->room()->localParticipant().trackPublications()) {
            if (p && p->source() == tandro::room::TrackSource::Camera) {
                if (auto local = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(p))
                    track = local->videoTrack();
                break;
            }
        }
        // Compared again before the restart, because the track may get another capturer during the
        // waits.
        tandro::room::CameraCapturer *capturer = track ? track->cameraCapturer() : nullptr;
        const QString inUse = capturer ? capturer->options().deviceId : QString();
        // No camera track, or one without a named device, leaves nothing to look for in the list.
        if (inUse.isEmpty())
            co_return;
        const QList<MtDevice> &cameras = self->features()->devices->cameras();
        if (std::any_of(cameras.begin(), cameras.end(), [&](const MtDevice &c) { return c.id == inUse; }))
            co_return;
        TdxLog::line(QStringLiteral("camera: the camera in use is gone - moving to another one"));
        const auto listed = co_await tandro::room::CameraCapturer::captureDevices(self->mediaDevices());
        if (!self || !listed || listed->empty())
            co_return;
        tandro::room::CameraCaptureOptions options = co_await self->features()->localMedia->cameraOptions();
        if (!self)
            co_return;
        // The other capture options stay as the local media gave them; only the device is
        // replaced, by the first one listed now.
        options.deviceId = listed->front().uniqueId;
        // The track keeps its capturer alive across the waits.
        if (capturer == track->cameraCapturer())
            (void)co_await capturer->restart(options);
        // The tiles are rebuilt whether or not the restart worked; its result is dropped.
        if (self)
            self->features()->tiles->rebuildTiles();
    }(QPointer<MeetingSession>(&session));
}
