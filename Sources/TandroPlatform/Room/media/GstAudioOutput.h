#pragma once
// 10 ms blocks out to a speaker through a GStreamer pipeline, in buffers from a pool: written
// by the caller, or pulled from a feed as the speaker needs them. A pulling output carries the
// echo canceller's reference when it is given one and no other output carries it.

#include "../MediaSource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <gst/gst.h>

namespace tandro::room {

class GstEchoReference;

class GstAudioOutput final : public AudioOutput
{
public:
    explicit GstAudioOutput(GstElement *sink, std::shared_ptr<GstEchoReference> echo = {});
    ~GstAudioOutput() override;

    RoomResult<void> start() override;
    void write(const AudioBuffer &block) override;
    RoomResult<void> startPulling(AudioFeed &feed) override;
    void stop() override;
    uint64_t blocksWritten() const { return m_written.load(); }
    // Whether this output's pipeline carries the echo reference now.
    bool carriesEchoReference() const { return m_probe != nullptr; }

private:
    RoomResult<void> build(AudioFeed *feed);
    static void onNeedData(GstElement *appsrc, guint length, gpointer self);
    GstBuffer *fill(const AudioBuffer &block);

    GstElement *m_sink;
    std::shared_ptr<GstEchoReference> m_echo;
    GstElement *m_pipeline = nullptr;
    GstElement *m_appsrc = nullptr;
    GstElement *m_probe = nullptr;
    GstBufferPool *m_pool = nullptr;
    AudioFeed *m_feed = nullptr;
    std::unique_ptr<AudioBlock> m_pulled;
    std::mutex m_lock;
    uint64_t m_samples = 0;
    GstClockTime m_firstPts = 0;
    std::atomic<uint64_t> m_written{0};
};

} // namespace tandro::room
