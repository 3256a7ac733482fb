/*
 * Records a non-null frame's size before passing it to the attached track, if one is set.
 */
#include "VideoCapturer.h"

#include "LocalVideoTrack.h"

namespace tandro::room {

void VideoCapturer::deliver(const VideoFrame &frame)
{
    if (frame.isNull())
        return;
    m_width.store(frame.width());
    m_height.store(frame.height());
    if (m_track)
        m_track->deliver(frame);
}

} // namespace tandro::room
