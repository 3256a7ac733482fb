#pragma once
// What the local media backends offer every room implementation: capture sources that push
// frames and blocks into a sink, and a playback output. Sinks are called on the backend's
// streaming thread.

#include "AudioBuffer.h"
#include "RoomError.h"
#include "RoomTypes.h"
#include "VideoFrame.h"

namespace tandro::room {

class VideoSink
{
public:
    virtual ~VideoSink() = default;
    virtual void onFrame(const VideoFrame &frame) = 0;
};

class AudioSink
{
public:
    virtual ~AudioSink() = default;
    virtual void onCaptureStarted(int sampleRate, int channels) = 0;
    // The block may be changed in place; it is only valid during the call.
    virtual void onAudio(AudioBuffer &block) = 0;
    virtual void onCaptureStopped() = 0;
};

class VideoSource
{
public:
    virtual ~VideoSource() = default;
    // Starts pushing frames into the sink; fails at once when the device cannot be opened.
    virtual RoomResult<void> start(const CameraCaptureOptions &options, VideoSink *sink) = 0;
    virtual void stop() = 0;
};

class AudioSource
{
public:
    virtual ~AudioSource() = default;
    virtual RoomResult<void> start(const AudioCaptureOptions &options, AudioSink *sink) = 0;
    virtual void stop() = 0;
    // Generated tones only: the level as a linear amplitude from 0 to 1.
    virtual void setToneLevel(double) {}
    // Whether the capture options' processing switches shape what this source delivers, and
    // whether the running capture cancels the far end's echo.
    virtual bool appliesProcessing() const { return false; }
    virtual bool cancelsEcho() const { return false; }
};

// What a pulling output plays: the next 10 ms, asked for on the output's streaming thread.
class AudioFeed
{
public:
    virtual ~AudioFeed() = default;
    virtual void pull(AudioBuffer &block) = 0;
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual RoomResult<void> start() = 0;
    // Queues one block for playback; called on a media thread.
    virtual void write(const AudioBuffer &block) = 0;
    // Plays the feed, asking for each block when the speaker needs it, until stopped: the far
    // end's mix plays this way, paced by the speaker's clock. Outputs that cannot pull say so.
    virtual RoomResult<void> startPulling(AudioFeed &)
    {
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("This speaker cannot play the far end."));
    }
    virtual void stop() = 0;
};

} // namespace tandro::room
