#pragma once
// Audio received from another participant, at its playback volume, to the speaker the audio
// manager chose, the track's renderers and the manager's far-end renderers. Media threads.

#include "AudioBuffer.h"
#include "AudioTrack.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace tandro::room {

class AudioDeviceManager;
class AudioOutput;

class RemoteAudioTrack final : public AudioTrack
{
public:
    RemoteAudioTrack(const QString &name, TrackSource source, AudioDeviceManager *manager = nullptr);
    ~RemoteAudioTrack() override;

    // Playback volume: 0 silent, 1 as sent.
    double volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(double volume) { m_volume.store(std::max(0.0, volume), std::memory_order_relaxed); }

    // Room implementations; one sender at a time.
    void deliver(const AudioBuffer &buffer);
    // The audio manager: the speaker this track plays on now; none plays nowhere.
    void setPlayout(std::unique_ptr<AudioOutput> output);
    bool hasPlayout() const;

private:
    AudioDeviceManager &m_manager;
    std::atomic<double> m_volume{1.0};
    AudioBlock m_scaled;
    mutable std::mutex m_playoutLock;
    std::unique_ptr<AudioOutput> m_playout;
};

} // namespace tandro::room
