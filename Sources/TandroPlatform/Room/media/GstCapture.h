#pragma once
// Capture and playback on GStreamer pipelines: a camera (or the moving test picture) into
// NV12 frames that share GStreamer's buffers, a microphone (or a tone) into 10 ms blocks,
// and 10 ms blocks out to a speaker. Frames and blocks arrive on GStreamer's streaming thread.

#include "../MediaSource.h"

#include <gst/gst.h>

#include <atomic>
#include <mutex>

namespace tandro::room {

class GstVideoSource final : public VideoSource
{
public:
    // Takes the source element (a device's, or a generated pattern when `generated`).
    GstVideoSource(GstElement *source, bool generated);
    ~GstVideoSource() override;

    RoomResult<void> start(const CameraCaptureOptions &options, VideoSink *sink) override;
    void stop() override;

private:
    static GstFlowReturn onSample(GstElement *appsink, gpointer self);
    static GstPadProbeReturn stampCounter(GstPad *pad, GstPadProbeInfo *info, gpointer self);

    GstElement *m_source;
    bool m_generated;
    GstElement *m_pipeline = nullptr;
    std::atomic<VideoSink *> m_sink{nullptr};
    uint64_t m_frames = 0;
};

class GstAudioSource final : public AudioSource
{
public:
    GstAudioSource(GstElement *source, bool generated);
    ~GstAudioSource() override;

    RoomResult<void> start(const AudioCaptureOptions &options, AudioSink *sink) override;
    void stop() override;
    void setToneLevel(double level) override;

private:
    static void onHandoff(GstElement *sink, GstBuffer *buffer, GstPad *pad, gpointer self);
    void push(const float *samples, size_t count);

    GstElement *m_source;
    bool m_generated;
    GstElement *m_pipeline = nullptr;
    AudioSink *m_sink = nullptr;
    AudioBlock m_block;
    int m_filled = 0;
};

class GstAudioOutput final : public AudioOutput
{
public:
    explicit GstAudioOutput(GstElement *sink);
    ~GstAudioOutput() override;

    RoomResult<void> start() override;
    void write(const AudioBuffer &block) override;
    void stop() override;
    uint64_t blocksWritten() const { return m_written.load(); }

private:
    GstElement *m_sink;
    GstElement *m_pipeline = nullptr;
    GstElement *m_appsrc = nullptr;
    GstBufferPool *m_pool = nullptr;
    std::mutex m_lock;
    uint64_t m_samples = 0;
    std::atomic<uint64_t> m_written{0};
};

} // namespace tandro::room
