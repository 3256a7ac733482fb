#pragma once
// Tracks received from other participants. The room implementation hands them frames and blocks
// on its media threads; they reach the renderers (and the audio manager's far-end renderers).

#include "AudioBuffer.h"
#include "Track.h"

namespace tandro::room {

class AudioDeviceManager;

class RemoteVideoTrack final : public VideoTrack
{
public:
    RemoteVideoTrack(const QString &name, TrackSource source)
        : VideoTrack(name, TrackKind::Video, source, false)
    {
    }

    // Room implementations.
    void deliver(const VideoFrame &frame);
    // A disabled track drops what arrives (the remote video is paused).
    void setReceiving(bool on) { m_receiving.store(on, std::memory_order_relaxed); }
    bool isReceiving() const { return m_receiving.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_receiving{true};
};

class RemoteAudioTrack final : public AudioTrack
{
public:
    RemoteAudioTrack(const QString &name, TrackSource source, AudioDeviceManager *manager = nullptr);

    // Playback volume: 0 silent, 1 as sent.
    double volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(double volume) { m_volume.store(std::max(0.0, volume), std::memory_order_relaxed); }

    // Room implementations; one sender at a time.
    void deliver(const AudioBuffer &buffer);

private:
    AudioDeviceManager &m_manager;
    std::atomic<double> m_volume{1.0};
    AudioBlock m_scaled;
};

} // namespace tandro::room
