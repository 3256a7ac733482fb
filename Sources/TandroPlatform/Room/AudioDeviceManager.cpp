/*
 * Keeps the chosen microphone and speaker, falls back to the system defaults when a chosen one is
 * absent, and moves running audio when the answer changes. Remote tracks feed one mixer, which a
 * single speaker pulls from while at least one track is registered. Captured blocks pass through
 * an optional hook, and renderers receive local and remote blocks. Separate locks guard the
 * speaker, the hook and the renderer lists, so work on one does not hold up the others.
 */
#include "AudioDeviceManager.h"

#include "LocalAudioTrack.h"
#include "MediaDevices.h"

#include <algorithm>

namespace tandro::room {

namespace {

// A missing id gives a default-constructed device, whose empty deviceId the callers take as "not
// there".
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
    // The device in use is noted before the signal is connected, so the first change has something
    // to be compared with.
    m_playoutId = outputDevice().deviceId;
    connect(&m_devices, &MediaDevices::devicesChanged, this, [this] {
        followDevices();
        emit devicesChanged();
    });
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

// The chosen id is kept while its device is away, so the choice applies again once the device is
// back.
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
    // The loop runs over a copy, so a track that registers or unregisters meanwhile cannot
    // invalidate the iteration.
    for (LocalAudioTrack *track : std::vector(m_inputs))
        track->followInput();
    emit inputDeviceChanged();
}

void AudioDeviceManager::setOutputDevice(const AudioDevice &device)
{
    // Compares chosen ids, not the devices in use: picking the default by its id when nothing was
    // chosen still reopens the speaker and emits the signal.
    if (m_outputId == device.deviceId)
        return;
    m_outputId = device.deviceId;
    movePlayout();
    emit outputDeviceChanged();
}

void AudioDeviceManager::followDevices()
{
    // A microphone whose device went, or that follows a default that changed, opens the
    // device chosen now; one already on it stays.
    for (LocalAudioTrack *track : std::vector(m_inputs))
        track->followInput();
    // Covers both a chosen speaker that went or came back and a changed default; a change
    // elsewhere in the list leaves playback uninterrupted.
    if (outputDevice().deviceId != m_playoutId) {
        movePlayout();
        emit outputDeviceChanged();
    }
}

void AudioDeviceManager::movePlayout()
{
    // Updated even with no track playing, or each later device change would report the same move
    // again.
    m_playoutId = outputDevice().deviceId;
    std::lock_guard guard(m_playoutLock);
    if (m_playoutTracks == 0)
        return;
    // The old speaker lets go of the echo reference before the new one takes it up.
    m_playout.reset();
    m_playout = openPlayout();
}

void AudioDeviceManager::restartPlayout()
{
    std::lock_guard guard(m_playoutLock);
    // Only a speaker that is open is restarted; one that failed to open is tried again by
    // movePlayout() or by the next first track.
    if (!m_playout)
        return;
    m_playout.reset();
    m_playout = openPlayout();
}

// Called with m_playoutLock held. Null means no output device, or a speaker that could not be made
// or started; the track count stays, so a later move can succeed.
std::unique_ptr<AudioOutput> AudioDeviceManager::openPlayout()
{
    const QString id = outputDevice().deviceId;
    if (id.isEmpty())
        return nullptr;
    auto made = m_devices.createSpeaker(id);
    if (!made || !(*made)->startPulling(m_mixer))
        return nullptr;
    return std::move(*made);
}

void AudioDeviceManager::registerPlayout(RemoteAudioTrack *track)
{
    // The track joins the mixer before the speaker opens, so it is already there at the first
    // pull.
    m_mixer.addInput(track);
    std::lock_guard guard(m_playoutLock);
    // This counts calls, not distinct tracks, so each registration needs exactly one matching
    // unregisterPlayout().
    if (++m_playoutTracks == 1)
        m_playout = openPlayout();
}

void AudioDeviceManager::unregisterPlayout(RemoteAudioTrack *track)
{
    m_mixer.removeInput(track);
    // Stopped under the lock, so a speaker opened next finds the echo reference free. The
    // speaker's thread takes only the mixer's lock.
    std::lock_guard guard(m_playoutLock);
    if (m_playoutTracks > 0 && --m_playoutTracks == 0)
        m_playout.reset();
}

bool AudioDeviceManager::hasPlayout() const
{
    std::lock_guard guard(m_playoutLock);
    return m_playout != nullptr;
}

void AudioDeviceManager::addLocalAudioRenderer(AudioRenderer *renderer)
{
    std::lock_guard guard(m_rendererLock);
    addOnce(m_local, renderer);
}

void AudioDeviceManager::removeLocalAudioRenderer(AudioRenderer *renderer)
{
    // Rendering holds the same lock, so once this returns the renderer is no longer being called
    // and its owner may destroy it.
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
    // The old hook is released before the new one is initialised, and neither happens while
    // nothing captures; captureStarted() then initialises the hook.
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
    // A further capture initialises the hook again with its own format, but only the last stop
    // releases it: two starts and two stops make two initialize() calls and one release().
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
    // The main thread holds this lock while it swaps the hook; the block then passes untouched
    // rather than the capture thread waiting on the main thread.
    std::unique_lock guard(m_hookLock, std::try_to_lock);
    if (guard.owns_lock() && m_hook)
        m_hook->process(buffer);
}

void AudioDeviceManager::renderLocal(const AudioBuffer &buffer)
{
    // Renderers run under the lock on the calling thread, so a slow one delays the audio and
    // anyone adding or removing a renderer.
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
    // m_inputs has no lock of its own, so registration belongs on the thread that changes devices.
    addOnce(m_inputs, track);
}

void AudioDeviceManager::unregisterInput(LocalAudioTrack *track)
{
    std::erase(m_inputs, track);
}

} // namespace tandro::room
