/*
 * Connects cameras, microphones and speakers to the room through GStreamer pipelines. Each class
 * keeps one device element for its whole life, builds a new pipeline around it in start, and takes
 * it out again in stop so that it can be reused. Video goes from appsink through onSample to a
 * VideoSink, and captured audio from fakesink through onHandoff and push to an AudioSink. Playback
 * runs the other way, as write copies blocks into pooled buffers and pushes them into appsrc.
 * Callbacks get a bare object pointer, so each destructor stops the pipeline before it releases
 * the element.
 */
#include "GstCapture.h"

#include "GstSupport.h"
#include "TestPattern.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>

namespace tandro::room {

namespace {

// The frame maps GStreamer's buffer for as long as anyone holds the frame: no copy.
class GstVideoBuffer final : public VideoBuffer
{
public:
    // A constructor cannot return failure, so the result of the mapping goes out through ok, and
    // the caller must discard the object when it is false. Mapping takes its own reference to the
    // buffer, which therefore outlives the sample it came in.
    GstVideoBuffer(GstBuffer *buffer, const GstVideoInfo &info, bool *ok)
        : VideoBuffer(PixelFormat::Nv12, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info))
    {
        *ok = gst_video_frame_map(&m_frame, &info, buffer, GST_MAP_READ);
        m_mapped = *ok;
    }
    ~GstVideoBuffer() override
    {
        // Unmapping a frame that was never mapped is invalid, hence the flag.
        if (m_mapped)
            gst_video_frame_unmap(&m_frame);
    }
    // In NV12 plane 0 is luma and plane 1 holds the interleaved chroma pairs.
    const uint8_t *plane(int index) const override
    {
        return static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, index));
    }
    // Rows may be padded, so step by this value and not by the width.
    int stride(int index) const override { return GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, index); }

private:
    GstVideoFrame m_frame{};
    bool m_mapped = false;
};

// The result is a floating reference, or null when the factory is not installed, so callers check
// before they build.
GstElement *element(const char *factory, const char *name = nullptr)
{
    return gst_element_factory_make(factory, name);
}

} // namespace

// Sinking the floating reference keeps the element alive between pipelines.
GstVideoSource::GstVideoSource(GstElement *source, bool generated)
    : m_source(GST_ELEMENT(gst_object_ref_sink(source)))
    , m_generated(generated)
{
}

GstVideoSource::~GstVideoSource()
{
    stop();
    gst_object_unref(m_source);
}

// The scaler, rate converter and caps filter bring whatever the camera delivers to the size and
// rate asked for. The sink is set last before playing, so a failed link never exposes it to
// callbacks.
RoomResult<void> GstVideoSource::start(const CameraCaptureOptions &options, VideoSink *sink)
{
    stop();
    const VideoDimensions size = options.dimensions.isEmpty() ? VideoDimensions{1280, 720} : options.dimensions;
    const int fps = options.fps > 0 ? options.fps : 30;
    m_pipeline = gst_pipeline_new("tandro-camera");
    GstElement *convert = element("videoconvert");
    GstElement *scale = element("videoscale");
    GstElement *rate = element("videorate");
    GstElement *filter = element("capsfilter");
    GstElement *appsink = element("appsink");
    if (!convert || !scale || !rate || !filter || !appsink) {
        // Elements in no bin are still floating, so they are sunk and released one by one.
        for (GstElement *e : {convert, scale, rate, filter, appsink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        return roomError(RoomErrorKind::CaptureFormatNotFound,
                         QStringLiteral("GStreamer's video elements are missing."));
    }
    GstCaps *caps =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "NV12", "width", G_TYPE_INT, size.width, "height",
                            G_TYPE_INT, size.height, "framerate", GST_TYPE_FRACTION, fps, 1, nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // At most two frames wait, and when a third comes the oldest is dropped, so a slow consumer
    // loses frames instead of falling behind. With sync off, frames are handed over without
    // waiting for their timestamps.
    g_object_set(appsink, "emit-signals", TRUE, "sync", FALSE, "max-buffers", 2, "drop", TRUE, nullptr);
    g_signal_connect(appsink, "new-sample", G_CALLBACK(&GstVideoSource::onSample), this);
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, convert, scale, rate, filter, appsink, nullptr);
    if (!gst_element_link_many(m_source, convert, scale, rate, filter, appsink, nullptr)) {
        // Besides freeing the pipeline, this takes m_source out of the bin so that another start
        // can use it.
        stop();
        return roomError(RoomErrorKind::CaptureFormatNotFound, QStringLiteral("The camera's format is not usable."));
    }
    if (m_generated) {
        // Behind the caps filter the picture is already NV12 at its final size, so the counter is
        // not scaled after it is drawn.
        GstPad *pad = gst_element_get_static_pad(filter, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &GstVideoSource::stampCounter, this, nullptr);
        gst_object_unref(pad);
    }
    m_frames = 0;
    m_sink.store(sink);
    if (auto played = gst::play(m_pipeline, RoomErrorKind::DeviceNotFound); !played) {
        stop();
        return played;
    }
    return {};
}

void GstVideoSource::stop()
{
    // Cleared before the shutdown so that onSample discards samples that arrive while the pipeline
    // is still winding down.
    m_sink.store(nullptr);
    if (!m_pipeline)
        return;
    gst::stop(m_pipeline);
    // The source leaves only after the stop, because an element outside the bin no longer follows
    // the pipeline's state. The bin drops its reference and ours remains.
    gst_bin_remove(GST_BIN(m_pipeline), m_source);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}

GstPadProbeReturn GstVideoSource::stampCounter(GstPad *pad, GstPadProbeInfo *info, gpointer self)
{
    auto *source = static_cast<GstVideoSource *>(self);
    // This may return a copy and gives up the old reference, so the probe info must be pointed at
    // the result before the buffer travels on.
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstVideoInfo vinfo;
    // A frame without usable caps passes on unstamped and is not counted.
    if (caps && gst_video_info_from_caps(&vinfo, caps)) {
        GstVideoFrame frame;
        if (gst_video_frame_map(&frame, &vinfo, buffer, GST_MAP_WRITE)) {
            // Draws into the luma plane only. The count is raised first, so the first stamped
            // frame after a start shows 1.
            drawFrameCounter(static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                             GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), GST_VIDEO_INFO_WIDTH(&vinfo),
                             GST_VIDEO_INFO_HEIGHT(&vinfo), ++source->m_frames);
            gst_video_frame_unmap(&frame);
        }
    }
    if (caps)
        gst_caps_unref(caps);
    return GST_PAD_PROBE_OK;
}

GstFlowReturn GstVideoSource::onSample(GstElement *appsink, gpointer self)
{
    auto *source = static_cast<GstVideoSource *>(self);
    // Null comes back at end of stream or once the appsink has stopped.
    GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(appsink));
    if (!sample)
        return GST_FLOW_EOS;
    GstVideoInfo info;
    VideoSink *sink = source->m_sink.load();
    if (sink && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_NV12) {
        // The sample still owns this buffer. The mapped frame holds a reference of its own, so
        // releasing the sample below does not invalidate a frame that the sink keeps.
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        bool ok = false;
        auto mapped = std::make_shared<GstVideoBuffer>(buffer, info, &ok);
        if (ok) {
            // Timestamps are nanoseconds, and a buffer without one is reported as 0.
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            sink->onFrame(VideoFrame{mapped, GST_CLOCK_TIME_IS_VALID(pts) ? int64_t(pts) : 0, VideoRotation::R0});
        }
    }
    gst_sample_unref(sample);
    // A frame that could not be delivered is skipped, and the stream carries on.
    return GST_FLOW_OK;
}

GstAudioSource::GstAudioSource(GstElement *source, bool generated)
    : m_source(GST_ELEMENT(gst_object_ref_sink(source)))
    , m_generated(generated)
{
}

GstAudioSource::~GstAudioSource()
{
    stop();
    gst_object_unref(m_source);
}

// The capture options are ignored here: samples are only converted to mono float at the block
// rate.
RoomResult<void> GstAudioSource::start(const AudioCaptureOptions &, AudioSink *sink)
{
    stop();
    m_pipeline = gst_pipeline_new("tandro-microphone");
    GstElement *convert = element("audioconvert");
    GstElement *resample = element("audioresample");
    GstElement *filter = element("capsfilter");
    GstElement *fakesink = element("fakesink");
    if (!convert || !resample || !filter || !fakesink) {
        for (GstElement *e : {convert, resample, filter, fakesink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        // With m_pipeline null again, a later stop does nothing.
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        return roomError(RoomErrorKind::AudioEngine, QStringLiteral("GStreamer's audio elements are missing."));
    }
    GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "rate", G_TYPE_INT,
                                        AudioBuffer::kSampleRate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING,
                                        "interleaved", nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // fakesink's hand-off gives the buffer itself: nothing is allocated per block on our side.
    g_object_set(fakesink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
    g_signal_connect(fakesink, "handoff", G_CALLBACK(&GstAudioSource::onHandoff), this);
    if (m_generated)
        g_object_set(m_source, "samplesperbuffer", AudioBuffer::kFrames, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, convert, resample, filter, fakesink, nullptr);
    // m_sink is not set yet, so the stop on this path notifies nobody.
    if (!gst_element_link_many(m_source, convert, resample, filter, fakesink, nullptr)) {
        stop();
        return roomError(RoomErrorKind::AudioEngine, QStringLiteral("The microphone's format is not usable."));
    }
    // All of this must be in place before playing, when the streaming thread starts to call push.
    // The sink hears of the start before its first block, and a failed play is followed by
    // onCaptureStopped.
    m_filled = 0;
    m_block.buffer().channels = 1;
    m_sink = sink;
    sink->onCaptureStarted(AudioBuffer::kSampleRate, 1);
    if (auto played = gst::play(m_pipeline, RoomErrorKind::DeviceNotFound); !played) {
        stop();
        return played;
    }
    return {};
}

void GstAudioSource::stop()
{
    if (!m_pipeline)
        return;
    gst::stop(m_pipeline);
    gst_bin_remove(GST_BIN(m_pipeline), m_source);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    // Reported after the pipeline has been stopped, and once per start, since the pointer is then
    // cleared.
    if (m_sink)
        m_sink->onCaptureStopped();
    m_sink = nullptr;
}

void GstAudioSource::setToneLevel(double level)
{
    // Only a generated source is known to have this property. Levels outside 0 to 1 are clamped.
    if (m_generated)
        g_object_set(m_source, "volume", std::clamp(level, 0.0, 1.0), nullptr);
}

void GstAudioSource::onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer self)
{
    auto *source = static_cast<GstAudioSource *>(self);
    GstMapInfo map;
    // A buffer that cannot be mapped is skipped, and its samples are lost.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    source->push(reinterpret_cast<const float *>(map.data), map.size / sizeof(float));
    gst_buffer_unmap(buffer, &map);
}

// Cuts whatever the device delivers into 10 ms blocks in 16-bit scale.
void GstAudioSource::push(const float *samples, size_t count)
{
    // Leftovers stay in m_block between calls. With 480-sample blocks, 1000 samples give two
    // blocks and leave 40, so the next call completes the third with 440. A sample of 0.5 is
    // stored as 16384.
    AudioBuffer &block = m_block.buffer();
    while (count > 0) {
        const size_t take = std::min(count, size_t(AudioBuffer::kFrames - m_filled));
        float *out = block.channel(0) + m_filled;
        for (size_t i = 0; i < take; ++i)
            out[i] = samples[i] * 32768.0f;
        m_filled += int(take);
        samples += take;
        count -= take;
        if (m_filled == AudioBuffer::kFrames) {
            // Reset before delivery. The sink sees the shared block itself, which is overwritten
            // once onAudio returns.
            m_filled = 0;
            if (m_sink)
                m_sink->onAudio(block);
        }
    }
}

GstAudioOutput::GstAudioOutput(GstElement *sink)
    : m_sink(GST_ELEMENT(gst_object_ref_sink(sink)))
{
}

GstAudioOutput::~GstAudioOutput()
{
    stop();
    gst_object_unref(m_sink);
}

// stop locks m_lock itself and the mutex is not recursive, so start must not hold it around these
// calls.
RoomResult<void> GstAudioOutput::start()
{
    stop();
    m_pipeline = gst_pipeline_new("tandro-speaker");
    m_appsrc = element("appsrc");
    GstElement *convert = element("audioconvert");
    GstElement *resample = element("audioresample");
    if (!m_appsrc || !convert || !resample) {
        for (GstElement *e : {m_appsrc, convert, resample})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(m_pipeline);
        m_pipeline = m_appsrc = nullptr;
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("GStreamer's audio elements are missing."));
    }
    GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "rate", G_TYPE_INT,
                                        AudioBuffer::kSampleRate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING,
                                        "interleaved", nullptr);
    // The queue limit is twenty mono blocks, or 200 ms, and with block off a push does not wait
    // when it is reached. Timestamps are not made here because write sets them.
    g_object_set(m_appsrc, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE, "max-bytes",
                 guint64(AudioBuffer::kFrames * sizeof(float) * 20), "block", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_appsrc, convert, resample, m_sink, nullptr);
    const bool linked = gst_element_link_many(m_appsrc, convert, resample, m_sink, nullptr);
    m_pool = gst_buffer_pool_new();
    // The configuration is a copy that set_config takes back, so it is not freed here. Each buffer
    // holds one mono block. Four are allocated up front, and a maximum of 0 means no limit, so
    // write does not wait for one to return.
    GstStructure *config = gst_buffer_pool_get_config(m_pool);
    gst_buffer_pool_config_set_params(config, caps, AudioBuffer::kFrames * sizeof(float), 4, 0);
    gst_buffer_pool_set_config(m_pool, config);
    gst_caps_unref(caps);
    if (!linked || !gst_buffer_pool_set_active(m_pool, TRUE)) {
        stop();
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("The speaker's format is not usable."));
    }
    // Timestamps start again from zero with each pipeline, while m_written keeps counting across
    // restarts.
    m_samples = 0;
    // A live source has nothing to preroll: the sink starts with the first block.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("The speaker could not be opened."));
    }
    return {};
}

void GstAudioOutput::write(const AudioBuffer &block)
{
    // Holds off stop, so the appsrc and pool cannot be released in the middle of a block. Blocks
    // written while stopped are dropped silently.
    std::lock_guard guard(m_lock);
    if (!m_appsrc || !m_pool)
        return;
    GstBuffer *buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(m_pool, &buffer, nullptr) != GST_FLOW_OK)
        return;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        auto *out = reinterpret_cast<float *>(map.data);
        // Only the first channel is played. The block must not exceed kFrames frames, the size of
        // a pool buffer. Loud samples are clamped: 40000 / 32768 is about 1.22 and becomes 1.0.
        const float *in = block.channel(0);
        for (int i = 0; i < block.frames; ++i)
            out[i] = std::clamp(in[i] / 32768.0f, -1.0f, 1.0f);
        gst_buffer_unmap(buffer, &map);
    }
    // Taken from the running sample total, so rounding does not build up over time. At 48 kHz a
    // total of 1440 samples gives 30 ms.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(m_samples, GST_SECOND, AudioBuffer::kSampleRate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(uint64_t(block.frames), GST_SECOND, AudioBuffer::kSampleRate);
    m_samples += uint64_t(block.frames);
    // The push takes ownership of the buffer whatever it returns, so there is nothing to release
    // here. Only accepted blocks are counted.
    if (gst_app_src_push_buffer(GST_APP_SRC(m_appsrc), buffer) == GST_FLOW_OK)
        m_written.fetch_add(1);
}

void GstAudioOutput::stop()
{
    std::lock_guard guard(m_lock);
    if (m_pipeline) {
        gst::stop(m_pipeline);
        gst_bin_remove(GST_BIN(m_pipeline), m_sink);
        gst_object_unref(m_pipeline);
    }
    if (m_pool) {
        // Done after the pipeline has stopped. Buffers still in use elsewhere are freed when they
        // come back to the inactive pool.
        gst_buffer_pool_set_active(m_pool, FALSE);
        gst_object_unref(m_pool);
    }
    m_pipeline = m_appsrc = nullptr;
    m_pool = nullptr;
}

} // namespace tandro::room
