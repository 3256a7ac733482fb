#pragma once
// Audio received from another participant, at its playback volume, to the audio manager's
// far-end mix, the track's renderers and the manager's far-end renderers. Media threads.

#include "AudioBuffer.h"
#include "AudioTrack.h"

#include <algorithm>
#include <atomic>

namespace tandro::room {

class AudioDeviceManager;

class RemoteAudioTrack final : public AudioTrack
{
public:
    RemoteAudioTrack(const QString &name, TrackSource source, AudioDeviceManager &manager);
    ~RemoteAudioTrack() override;

    // Playback volume: 0 silent, 1 as sent.
    double volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(double volume) { m_volume.store(std::max(0.0, volume), std::memory_order_relaxed); }

    // Room implementations; one sender at a time.
    void deliver(const AudioBuffer &buffer);
    // Whether the far end's mix, which this track joins, plays on a speaker.
    bool hasPlayout() const;

private:
    AudioDeviceManager &m_manager;
    std::atomic<double> m_volume{1.0};
    AudioBlock m_scaled;
};

} // namespace tandro::room
