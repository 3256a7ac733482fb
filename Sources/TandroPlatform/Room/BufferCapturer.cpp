/*
 * Reads the monotonic steady clock, so capture timestamps do not jump when the wall time is set.
 */
#include "BufferCapturer.h"

#include <chrono>

namespace tandro::room {

int64_t BufferCapturer::captureTimeNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace tandro::room
