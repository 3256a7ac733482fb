// The meeting's microphones, speakers and cameras: the lists, the saved choices and the picks.
#include "MeetingDevices.h"

#include "CameraSettings.h"
#include "AudioSettings.h"
#include "AudioDeviceManager.h"
#include "CameraCapturer.h"
#include "MediaDevices.h"
#include "SettingsStore.h"

#include <QPointer>

namespace {

using tandro::room::AudioDevice;

// Gives no value for an id that is not listed, such as that of an unplugged device; callers then
// leave the manager's current device alone.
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

// Reads the saved ids but touches no device: the device manager is first asked for by refresh,
// applySaved, signature or a pick of a microphone or speaker.
MeetingDevices::MeetingDevices(std::function<tandro::room::AudioDeviceManager &()> audio, SettingsStore &settings,
                               QObject *parent)
    : QObject(parent)
    , m_audio(std::move(audio))
    , m_settings(settings)
    , m_micList(new MtDeviceList(this))
    , m_speakerList(new MtDeviceList(this))
    , m_cameraList(new MtDeviceList(this))
{
    const AudioSettings audioPrefs = AudioSettings::read(settings);
    m_micId = audioPrefs.micId;
    m_speakerId = audioPrefs.speakerId;
    m_camId = CameraSettings::read(settings).cameraId;
    // setDevices resets a model only when its rows differ, so a reread that finds the same devices
    // does not raise listsChanged.
    for (MtDeviceList *list : {m_micList, m_speakerList, m_cameraList})
        connect(list, &QAbstractItemModel::modelReset, this, &MeetingDevices::listsChanged);
}

QCoro::Task<> MeetingDevices::refresh()
{
    if (m_frozen)
        co_return;
    // Listing the cameras can suspend, and this object may be destroyed meanwhile; the guarded
    // pointer tells so before any member is touched again.
    QPointer<MeetingDevices> self(this);
    tandro::room::AudioDeviceManager &audio = m_audio();
    m_micList->setDevices(toList(audio.inputDevices()));
    m_speakerList->setDevices(toList(audio.outputDevices()));
    const auto listed = co_await tandro::room::CameraCapturer::captureDevices(audio.devices());
    if (!self)
        co_return;
    // Stays empty when the listing gave no result, so a failure clears the cameras shown before.
    QList<MtDevice> cameras;
    if (listed) {
        for (const auto &c : *listed)
            cameras.append({c.uniqueId, c.localizedName});
    }
    m_cameraList->setDevices(cameras);
}

// A saved device that is absent keeps its saved id, so a later call applies it once it is back.
void MeetingDevices::applySaved()
{
    tandro::room::AudioDeviceManager &audio = m_audio();
    if (!m_micId.isEmpty()) {
        if (const auto d = findDevice(audio.inputDevices(), m_micId))
            audio.setInputDevice(*d);
    }
    if (!m_speakerId.isEmpty()) {
        if (const auto d = findDevice(audio.outputDevices(), m_speakerId))
            audio.setOutputDevice(*d);
    }
}

// Only the signal depends on the id being new. The setting and the device are written on every
// pick, so picking the same microphone again applies it again. An id that is not listed is saved
// and shown, but the manager keeps its device.
void MeetingDevices::pickMic(const QString &id)
{
    if (m_micId != id) {
        m_micId = id;
        emit micIdChanged();
    }
    m_settings.setValue(AudioSettings::kMic, id);
    tandro::room::AudioDeviceManager &audio = m_audio();
    // None chosen: the system's default, also when that changes later.
    if (id.isEmpty()) {
        audio.setInputDevice({});
    } else if (const auto d = findDevice(audio.inputDevices(), id)) {
        audio.setInputDevice(*d);
    }
}

void MeetingDevices::pickSpeaker(const QString &id)
{
    if (m_speakerId != id) {
        m_speakerId = id;
        emit speakerIdChanged();
    }
    m_settings.setValue(AudioSettings::kSpeaker, id);
    tandro::room::AudioDeviceManager &audio = m_audio();
    if (id.isEmpty()) {
        audio.setOutputDevice({});
    } else if (const auto d = findDevice(audio.outputDevices(), id)) {
        audio.setOutputDevice(*d);
    }
    // Comes last, so listeners find the choice saved and the manager already asked to switch.
    emit speakerPicked();
}

// The choice is saved before the signal, so whoever restarts the camera on it can already read the
// new id.
void MeetingDevices::pickCamera(const QString &id)
{
    setCamId(id);
    m_settings.setValue(CameraSettings::kCamera, id);
    emit cameraPicked();
}

// Saves nothing: a camera that started in place of the picked one is shown here, while the saved
// choice stays.
void MeetingDevices::setCamId(const QString &id)
{
    if (m_camId == id)
        return;
    m_camId = id;
    emit camIdChanged();
}

// The prefixes keep a device apart that has one id as input and output. One microphone a, one
// speaker b and no camera give "i:a|o:b|di:a/Mic|do:b/Spk", with the defaults' names after the
// slash.
QString MeetingDevices::signature() const
{
    const tandro::room::AudioDeviceManager &audio = m_audio();
    QStringList parts;
    for (const tandro::room::AudioDevice &d : audio.inputDevices())
        parts.append(QStringLiteral("i:") + d.deviceId);
    for (const tandro::room::AudioDevice &d : audio.outputDevices())
        parts.append(QStringLiteral("o:") + d.deviceId);
    for (const tandro::room::CameraDevice &c : audio.devices().cameras())
        parts.append(QStringLiteral("c:") + c.uniqueId);
    const tandro::room::AudioDevice in = audio.defaultInputDevice();
    const tandro::room::AudioDevice out = audio.defaultOutputDevice();
    parts.append(QStringLiteral("di:") + in.deviceId + u'/' + in.name);
    parts.append(QStringLiteral("do:") + out.deviceId + u'/' + out.name);
    return parts.join(u'|');
}
