/*
 * Counts each received frame and renders it under the track's lock; null or paused frames are
 * dropped uncounted.
 */
#include "RemoteVideoTrack.h"

namespace tandro::room {

void RemoteVideoTrack::deliver(const VideoFrame &frame)
{
    if (frame.isNull() || !isReceiving())
        return;
    countMedia(frame.buffer->byteSize(), frame.width(), frame.height());
    std::lock_guard guard(m_lock);
    render(frame);
}

} // namespace tandro::room
