#include "AudioDeviceManager.h"

#include "LocalAudioTrack.h"
#include "MediaDevices.h"

#include <algorithm>

namespace tandro::room {

namespace {

AudioDevice findDevice(const std::vector<AudioDevice> &devices, const QString &id)
{
    for (const AudioDevice &d : devices)
        if (d.deviceId == id)
            return d;
    return {};
}

template <typename T> void addOnce(std::vector<T *> &list, T *item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

AudioDeviceManager::AudioDeviceManager(MediaDevices &devices, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
{
    connect(&m_devices, &MediaDevices::devicesChanged, this, &AudioDeviceManager::devicesChanged);
}

AudioDeviceManager::~AudioDeviceManager() = default;

AudioDeviceManager &AudioDeviceManager::shared()
{
    static AudioDeviceManager manager(MediaDevices::shared());
    return manager;
}

std::vector<AudioDevice> AudioDeviceManager::inputDevices() const
{
    return m_devices.audioInputs();
}

std::vector<AudioDevice> AudioDeviceManager::outputDevices() const
{
    return m_devices.audioOutputs();
}

AudioDevice AudioDeviceManager::defaultInputDevice() const
{
    return findDevice(inputDevices(), m_devices.defaultAudioInputId());
}

AudioDevice AudioDeviceManager::defaultOutputDevice() const
{
    return findDevice(outputDevices(), m_devices.defaultAudioOutputId());
}

AudioDevice AudioDeviceManager::inputDevice() const
{
    const AudioDevice chosen = findDevice(inputDevices(), m_inputId);
    return chosen.deviceId.isEmpty() ? defaultInputDevice() : chosen;
}

AudioDevice AudioDeviceManager::outputDevice() const
{
    const AudioDevice chosen = findDevice(outputDevices(), m_outputId);
    return chosen.deviceId.isEmpty() ? defaultOutputDevice() : chosen;
}

void AudioDeviceManager::setInputDevice(const AudioDevice &device)
{
    if (m_inputId == device.deviceId)
        return;
    m_inputId = device.deviceId;
    for (LocalAudioTrack *track : std::vector(m_inputs))
        track->followInput();
    emit inputDeviceChanged();
}

void AudioDeviceManager::setOutputDevice(const AudioDevice &device)
{
    if (m_outputId == device.deviceId)
        return;
    m_outputId = device.deviceId;
    emit outputDeviceChanged();
}

void AudioDeviceManager::addLocalAudioRenderer(AudioRenderer *renderer)
{
    std::lock_guard guard(m_rendererLock);
    addOnce(m_local, renderer);
}

void AudioDeviceManager::removeLocalAudioRenderer(AudioRenderer *renderer)
{
    std::lock_guard guard(m_rendererLock);
    std::erase(m_local, renderer);
}

void AudioDeviceManager::addRemoteAudioRenderer(AudioRenderer *renderer)
{
    std::lock_guard guard(m_rendererLock);
    addOnce(m_remote, renderer);
}

void AudioDeviceManager::removeRemoteAudioRenderer(AudioRenderer *renderer)
{
    std::lock_guard guard(m_rendererLock);
    std::erase(m_remote, renderer);
}

void AudioDeviceManager::setCapturePostProcessor(AudioPostProcessor *processor)
{
    std::lock_guard guard(m_hookLock);
    if (processor == m_hook)
        return;
    if (m_hook && m_capturing > 0)
        m_hook->release();
    m_hook = processor;
    if (m_hook && m_capturing > 0)
        m_hook->initialize(m_captureRate, m_captureChannels);
}

AudioPostProcessor *AudioDeviceManager::capturePostProcessor() const
{
    std::lock_guard guard(m_hookLock);
    return m_hook;
}

void AudioDeviceManager::captureStarted(int sampleRate, int channels)
{
    std::lock_guard guard(m_hookLock);
    ++m_capturing;
    m_captureRate = sampleRate;
    m_captureChannels = channels;
    if (m_hook)
        m_hook->initialize(sampleRate, channels);
}

void AudioDeviceManager::captureStopped()
{
    std::lock_guard guard(m_hookLock);
    if (m_capturing == 0)
        return;
    --m_capturing;
    if (m_hook && m_capturing == 0)
        m_hook->release();
}

void AudioDeviceManager::processCapture(AudioBuffer &buffer)
{
    std::lock_guard guard(m_hookLock);
    if (m_hook)
        m_hook->process(buffer);
}

void AudioDeviceManager::renderLocal(const AudioBuffer &buffer)
{
    std::lock_guard guard(m_rendererLock);
    for (AudioRenderer *r : m_local)
        r->render(buffer);
}

void AudioDeviceManager::renderRemote(const AudioBuffer &buffer)
{
    std::lock_guard guard(m_rendererLock);
    for (AudioRenderer *r : m_remote)
        r->render(buffer);
}

void AudioDeviceManager::registerInput(LocalAudioTrack *track)
{
    addOnce(m_inputs, track);
}

void AudioDeviceManager::unregisterInput(LocalAudioTrack *track)
{
    std::erase(m_inputs, track);
}

} // namespace tandro::room
