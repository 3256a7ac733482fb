#pragma once
// A local microphone track. Each 10 ms block runs, on the capture thread: the capture
// post-processing hook, the audio manager's local renderers, this track's renderers, then the
// room's sinks (not while muted). Nothing on that path allocates.

#include "MediaSource.h"
#include "AudioTrack.h"

#include <memory>

namespace tandro::room {

class AudioDeviceManager;

class LocalAudioTrack final : public AudioTrack, private AudioSink
{
public:
    static std::shared_ptr<LocalAudioTrack> create(const QString &name, const AudioCaptureOptions &options,
                                                   AudioDeviceManager &manager);
    // A track fed by a source of the caller's (the computer's sound while sharing): it follows
    // no device and takes neither the microphone's processing nor its volume.
    static std::shared_ptr<LocalAudioTrack> createFromSource(const QString &name, TrackSource kind,
                                                             std::unique_ptr<AudioSource> feed,
                                                             AudioDeviceManager &manager);
    ~LocalAudioTrack() override;

    AudioCaptureOptions captureOptions() const { return m_options; }
    bool isCapturing() const { return m_source != nullptr; }
    // The device the running microphone opened; empty when it is not running.
    QString openedDeviceId() const { return m_source ? m_openedId : QString(); }
    // Opens the chosen microphone (the manager's current input when the options name none).
    QCoro::Task<RoomResult<void>> start();
    QCoro::Task<RoomResult<void>> stop();
    // Live change of the processing switches of a running track.
    QCoro::Task<RoomResult<void>> setProcessingOptions(AudioProcessingOptions options);
    // Generated tones only.
    void setToneLevel(double level);
    // Level of the last block, dBFS.
    float audioLevelDbfs() const { return m_levelDb.load(std::memory_order_relaxed); }

    // Room implementations: where blocks go after the renderers.
    void addSink(AudioRenderer *sink);
    void removeSink(AudioRenderer *sink);

private:
    friend class AudioDeviceManager;
    LocalAudioTrack(const QString &name, const AudioCaptureOptions &options, AudioDeviceManager &manager,
                    TrackSource kind = TrackSource::Microphone);
    bool isMicrophone() const { return source() == TrackSource::Microphone; }
    void followInput();
    RoomResult<void> open();

    void onCaptureStarted(int sampleRate, int channels) override;
    void onAudio(AudioBuffer &block) override;
    void onCaptureStopped() override;

    AudioDeviceManager &m_manager;
    AudioCaptureOptions m_options;
    std::unique_ptr<AudioSource> m_source;
    std::unique_ptr<AudioSource> m_feed;
    QString m_openedId;
    // Started and not stopped: a microphone whose device would not open is still meant to speak.
    bool m_started = false;
    std::vector<AudioRenderer *> m_sinks;
    std::atomic<float> m_levelDb{-127.0f};
    double m_toneLevel = -1;
};

} // namespace tandro::room
