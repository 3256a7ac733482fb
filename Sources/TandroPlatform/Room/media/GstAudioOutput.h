#pragma once
// 10 ms blocks out to a speaker through a GStreamer pipeline, in buffers from a pool.

#include "../MediaSource.h"

#include <atomic>
#include <mutex>
#include <gst/gst.h>

namespace tandro::room {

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
