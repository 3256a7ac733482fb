/*
 * Keeps a track's renderers and last frame size, passing frames on under the lock that guards the
 * list.
 */
#include "VideoTrack.h"

#include <algorithm>

namespace tandro::room {

void VideoTrack::addRenderer(VideoRenderer *renderer)
{
    std::lock_guard guard(m_lock);
    // Adding a renderer twice keeps one entry, so it gets a frame once and one removal is enough.
    if (std::find(m_renderers.begin(), m_renderers.end(), renderer) == m_renderers.end())
        m_renderers.push_back(renderer);
}

void VideoTrack::removeRenderer(VideoRenderer *renderer)
{
    std::lock_guard guard(m_lock);
    std::erase(m_renderers, renderer);
}

VideoDimensions VideoTrack::dimensions() const
{
    return {m_lastWidth.load(std::memory_order_relaxed), m_lastHeight.load(std::memory_order_relaxed)};
}

// Called with m_lock held.
void VideoTrack::render(const VideoFrame &frame)
{
    m_lastWidth.store(frame.width(), std::memory_order_relaxed);
    m_lastHeight.store(frame.height(), std::memory_order_relaxed);
    // The mutex is not recursive: renderFrame must not add or remove renderers on this track.
    for (VideoRenderer *r : m_renderers)
        r->renderFrame(frame);
}

} // namespace tandro::room
