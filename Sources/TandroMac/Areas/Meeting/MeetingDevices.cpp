// The meeting's microphones, speakers and cameras: the lists, the saved choices and the picks.
#include "MeetingSession.h"

#include "AudioDeviceManager.h"
#include "CameraCapturer.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "RoomClient.h"
#include "SettingsStore.h"

namespace {

using tandro::room::AudioDevice;

// Returns a copy, or nullopt when no listed device has the id, as happens when a saved device is
// unplugged.
std::optional<AudioDevice> findDevice(const std::vector<AudioDevice> &devices, const QString &id)
{
    for (const AudioDevice &d : devices) {
        if (d.deviceId == id)
            return d;
    }
    return std::nullopt;
}

QList<MtDevice> toList(const std::vector<AudioDevice> &devices)
{
    QList<MtDevice> out;
    for (const AudioDevice &d : devices)
        out.append({d.deviceId, d.name});
    return out;
}

} // namespace

// A manager supplied through m_deps wins over the shared one. Use this accessor throughout, so
// that listing, watching and picking all work on the same manager.
tandro::room::AudioDeviceManager &MeetingSession::audioManager() const
{
    return m_deps.audio ? *m_deps.audio : tandro::room::AudioDeviceManager::shared();
}

QVariantList MeetingSession::deviceList(const QList<MtDevice> &devices)
{
    QVariantList out;
    for (const MtDevice &d : devices)
        out.append(QVariantMap{{QStringLiteral("id"), d.id}, {QStringLiteral("name"), d.name}});
    return out;
}

// The session is the connection's context object, so the connection ends with it. Changes are
// ignored while leaving and outside the prejoin, waiting and room phases.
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

// Microphones and speakers are set at once; cameras follow after an asynchronous listing, so the
// lists may update at different moments. A sample session keeps the lists it has.
QCoro::Task<> MeetingSession::refreshDevices()
{
    if (m_isSample)
        co_return;
    QPointer<MeetingSession> self(this);
    tandro::room::AudioDeviceManager &audio = audioManager();
    set(m_mics, toList(audio.inputDevices()));
    set(m_speakers, toList(audio.outputDevices()));
    const auto listed = co_await tandro::room::CameraCapturer::captureDevices(audio.devices());
    if (!self)
        co_return;
    QList<MtDevice> cameras;
    // A failed listing ends in an empty camera list, not in the old one.
    if (listed) {
        for (const auto &c : *listed)
            cameras.append({c.uniqueId, c.localizedName});
    }
    set(m_cameras, cameras);
}

// Applies the saved ids to the manager. If a saved device is not plugged in, the manager's current
// device stays and the saved id is kept for another time.
void MeetingSession::applySavedAudioDevices()
{
    tandro::room::AudioDeviceManager &audio = audioManager();
    if (!m_micId.isEmpty()) {
        if (const auto d = findDevice(audio.inputDevices(), m_micId))
            audio.setInputDevice(*d);
    }
    if (!m_speakerId.isEmpty()) {
        if (const auto d = findDevice(audio.outputDevices(), m_speakerId))
            audio.setOutputDevice(*d);
    }
}

// An empty id means the system default. The choice is stored first, so it is remembered even if
// the device has just gone and cannot be set now.
void MeetingSession::pickMic(const QString &id)
{
    set(m_micId, id);
    SettingsStore::shared().setValue(QStringLiteral("mic"), id);
    tandro::room::AudioDeviceManager &audio = audioManager();
    if (id.isEmpty()) {
        audio.setInputDevice(audio.defaultInputDevice());
    } else if (const auto d = findDevice(audio.inputDevices(), id)) {
        audio.setInputDevice(*d);
    }
}

void MeetingSession::pickSpeaker(const QString &id)
{
    set(m_speakerId, id);
    SettingsStore::shared().setValue(QStringLiteral("speaker"), id);
    // A closed mark does not carry over to the newly picked speaker.
    m_volBannerClosed = false;
    tandro::room::AudioDeviceManager &audio = audioManager();
    if (id.isEmpty()) {
        audio.setOutputDevice(audio.defaultOutputDevice());
    } else if (const auto d = findDevice(audio.outputDevices(), id)) {
        audio.setOutputDevice(*d);
    }
}

// Always saves the choice, then acts by phase: a running preview restarts, a live camera in the
// room switches, and otherwise nothing more happens.
void MeetingSession::pickCamera(const QString &id)
{
    set(m_camId, id);
    SettingsStore::shared().setValue(QStringLiteral("camera"), id);
    if (m_mtPhase.is(MtPhase::Kind::Prejoin) && hooks().previewCameraOn()) {
        hooks().restartPreview();
        return;
    }
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_camOn)
        return; // the next camera start uses it
    // Another audio or video change is under way. The choice is already saved, but the running
    // camera is left as it is.
    if (m_busyAv)
        return;
    set(m_busyAv, true);
    // Queued, so the switch starts from the event loop after this call has returned. The session
    // may be gone by then.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MeetingSession>(this)] {
            if (!self)
                return;
            // The pointer is passed as a parameter, not captured: parameters are copied into the
            // coroutine, while captures would vanish with the temporary lambda at the first wait.
            [](QPointer<MeetingSession> self) -> QCoro::Task<> {
                const tandro::room::CameraCaptureOptions options = co_await self->cameraOptions();
                if (!self)
                    co_return;
                // Holding the track here keeps it alive during the restart, which uses only a bare
                // capturer pointer.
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
                // Also reached when there was no track or no device id. Without it m_busyAv would
                // stay set and later picks would stop at the busy check.
                self->set(self->m_busyAv, false);
                self->rebuildTiles();
            }(self);
        },
        Qt::QueuedConnection);
}
