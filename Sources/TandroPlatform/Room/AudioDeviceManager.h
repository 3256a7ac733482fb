#pragma once
// The process-wide audio manager: microphone and speaker lists with the current and default
// devices, the renderers that see the local microphone and the far-end audio, the far end's
// playback (every remote track mixed into one stream, which the echo canceller can follow),
// and the capture post-processing hook. Devices are main-thread state; renderers,
// playback and the hook are also used on media threads and are guarded. When the devices
// change, running microphones and playback move to the device now chosen (the chosen one, else
// the system's default).

#include "FarEndMixer.h"
#include "MediaHooks.h"
#include "RoomTypes.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tandro::room {

class AudioOutput;
class LocalAudioTrack;
class MediaDevices;
class RemoteAudioTrack;

class AudioDeviceManager : public QObject
{
    Q_OBJECT

public:
    explicit AudioDeviceManager(MediaDevices &devices, QObject *parent = nullptr);
    ~AudioDeviceManager() override;

    static AudioDeviceManager &shared();

    MediaDevices &devices() const { return m_devices; }
    std::vector<AudioDevice> inputDevices() const;
    std::vector<AudioDevice> outputDevices() const;
    AudioDevice defaultInputDevice() const;
    AudioDevice defaultOutputDevice() const;
    // The chosen devices; the default ones until something else is set.
    AudioDevice inputDevice() const;
    AudioDevice outputDevice() const;
    // A running microphone moves to the new input. An empty id follows the system's default.
    void setInputDevice(const AudioDevice &device);
    void setOutputDevice(const AudioDevice &device);

    void addLocalAudioRenderer(AudioRenderer *renderer);
    void removeLocalAudioRenderer(AudioRenderer *renderer);
    void addRemoteAudioRenderer(AudioRenderer *renderer);
    void removeRemoteAudioRenderer(AudioRenderer *renderer);

    // The hook is initialised at once when a microphone is capturing, and released when replaced.
    void setCapturePostProcessor(AudioPostProcessor *processor);
    AudioPostProcessor *capturePostProcessor() const;

    // The mixer's microphone volume (0 to 1), applied to every microphone block after the hook:
    // 0 silences the voice while its track stays live.
    void setMicrophoneVolume(float volume) { m_micVolume.store(volume < 0 ? 0 : volume > 1 ? 1 : volume); }
    float microphoneVolume() const { return m_micVolume.load(); }

    // For tracks and room implementations, on media threads.
    void captureStarted(int sampleRate, int channels);
    void captureStopped();
    void processCapture(AudioBuffer &buffer);
    void renderLocal(const AudioBuffer &buffer);
    void renderRemote(const AudioBuffer &buffer);
    // Main thread: microphones that follow the chosen input.
    void registerInput(LocalAudioTrack *track);
    void unregisterInput(LocalAudioTrack *track);
    // Far-end tracks, mixed into one playback on the chosen output while any is registered;
    // any thread.
    void registerPlayout(RemoteAudioTrack *track);
    void unregisterPlayout(RemoteAudioTrack *track);
    void playRemote(const RemoteAudioTrack *track, const AudioBuffer &buffer) { m_mixer.push(track, buffer); }
    // Opens the far end's playback again on the same speaker, when it plays.
    void restartPlayout();
    // Whether the far end's mix plays on a speaker now, and on which.
    bool hasPlayout() const;
    QString playoutDeviceId() const { return m_playoutId; }

signals:
    void devicesChanged();
    void inputDeviceChanged();
    void outputDeviceChanged();

private:
    void followDevices();
    std::unique_ptr<AudioOutput> openPlayout();
    void movePlayout();

    MediaDevices &m_devices;
    QString m_playoutId;
    QString m_inputId;
    QString m_outputId;
    std::vector<LocalAudioTrack *> m_inputs;

    std::atomic<float> m_micVolume{1.0f};
    mutable std::mutex m_hookLock;
    AudioPostProcessor *m_hook = nullptr;
    int m_capturing = 0;
    int m_captureRate = 0;
    int m_captureChannels = 0;

    FarEndMixer m_mixer;
    mutable std::mutex m_playoutLock;
    int m_playoutTracks = 0;
    std::unique_ptr<AudioOutput> m_playout;

    mutable std::mutex m_rendererLock;
    std::vector<AudioRenderer *> m_local;
    std::vector<AudioRenderer *> m_remote;
};

} // namespace tandro::room
