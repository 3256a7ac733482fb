#pragma once
// Video received from another participant. The room implementation hands it frames on its media
// threads; they reach the renderers unless the video is paused.

#include "VideoTrack.h"

#include <atomic>

namespace tandro::room {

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

} // namespace tandro::room
