#pragma once
// What feeds a local video track, with the frame-processor slot. The slot may change while
// frames flow on the capture thread.

#include "RoomTypes.h"
#include "VideoFrame.h"
#include "MediaHooks.h"

#include <atomic>

namespace tandro::room {

class LocalVideoTrack;

class VideoCapturer
{
public:
    virtual ~VideoCapturer() = default;

    void setProcessor(VideoProcessor *processor) { m_processor.store(processor, std::memory_order_release); }
    VideoProcessor *processor() const { return m_processor.load(std::memory_order_acquire); }
    // The size of the last captured frame; empty until the first one arrived.
    VideoDimensions dimensions() const { return {m_width.load(), m_height.load()}; }
    bool hasFrame() const { return m_width.load() > 0; }

protected:
    friend class LocalVideoTrack;
    void deliver(const VideoFrame &frame);

    LocalVideoTrack *m_track = nullptr;

private:
    std::atomic<VideoProcessor *> m_processor{nullptr};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
};

} // namespace tandro::room
