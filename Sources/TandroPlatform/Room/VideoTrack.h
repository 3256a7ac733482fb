#pragma once
// A track carrying video. Frames pass on media threads; renderers are guarded by the track's
// lock, so once removeRenderer returns the renderer is not called again.

#include "MediaHooks.h"
#include "Track.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace tandro::room {

class VideoTrack : public Track
{
public:
    void addRenderer(VideoRenderer *renderer);
    void removeRenderer(VideoRenderer *renderer);
    // Dimensions of the last frame that passed; empty until the first one.
    VideoDimensions dimensions() const;

protected:
    using Track::Track;
    void render(const VideoFrame &frame);

    mutable std::mutex m_lock;

private:
    std::vector<VideoRenderer *> m_renderers;
    std::atomic<int> m_lastWidth{0};
    std::atomic<int> m_lastHeight{0};
};

} // namespace tandro::room
