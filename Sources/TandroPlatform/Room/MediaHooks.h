#pragma once
// The slots where the app looks at or changes media. They are called on the room client's
// media threads, never on the main thread, and must not block.

#include "AudioBuffer.h"
#include "RoomTypes.h"
#include "VideoFrame.h"

#include <optional>

namespace tandro::room {

class VideoRenderer
{
public:
    virtual ~VideoRenderer() = default;
    virtual void renderFrame(const VideoFrame &frame) = 0;
    // What the renderer would like to receive, for clients that adapt the stream to it.
    virtual bool adaptiveStreamEnabled() const { return false; }
    virtual VideoDimensions wantedSize() const { return {}; }
};

// The camera's frame processor: returns the frame to send (the input itself, or a new frame
// carrying the input's timestamp), or nothing to drop it.
class VideoProcessor
{
public:
    virtual ~VideoProcessor() = default;
    virtual std::optional<VideoFrame> process(const VideoFrame &frame) = 0;
};

class AudioRenderer
{
public:
    virtual ~AudioRenderer() = default;
    virtual void render(const AudioBuffer &buffer) = 0;
};

// Capture post-processing: sees every 10 ms microphone block before it is sent and may change
// it in place. initialize runs when capture starts (again on a new device), release when it stops.
class AudioPostProcessor
{
public:
    virtual ~AudioPostProcessor() = default;
    virtual void initialize(int sampleRate, int channels) = 0;
    virtual void process(AudioBuffer &buffer) = 0;
    virtual void release() = 0;
};

} // namespace tandro::room
