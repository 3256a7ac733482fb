#pragma once
// Pictures the app hands over (a screen share) feeding a local video track.

#include "VideoCapturer.h"

#include <cstdint>

namespace tandro::room {

class BufferCapturer final : public VideoCapturer
{
public:
    BufferCapturer(VideoDimensions dimensions, int fps)
        : m_size(dimensions)
        , m_fps(fps)
    {
    }
    // Any thread; one caller at a time.
    void capture(const VideoFrame &frame) { deliver(frame); }
    VideoDimensions captureSize() const { return m_size; }
    int fps() const { return m_fps; }
    // The clock capture timestamps come from, in nanoseconds.
    static int64_t captureTimeNs();

private:
    VideoDimensions m_size;
    int m_fps;
};

} // namespace tandro::room
