#include "GstAudioOutput.h"

#include "GstEchoReference.h"
#include "GstSupport.h"

#include <gst/app/gstappsrc.h>
#include <algorithm>

namespace tandro::room {

namespace {

GstCaps *blockCaps(const char *format)
{
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format, "rate", G_TYPE_INT,
                               AudioBuffer::kSampleRate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING,
                               "interleaved", nullptr);
}

// A pulling pipeline's blocks play this long after their stamps, and a speaker with a ring
// buffer holds at most that much: the far end's delay, kept short.
constexpr GstClockTime kPullLead = 20 * GST_MSECOND;
constexpr gint64 kSpeakerBufferUs = 60000;
constexpr gint64 kSpeakerPeriodUs = 10000;

} // namespace

GstAudioOutput::GstAudioOutput(GstElement *sink, std::shared_ptr<GstEchoReference> echo)
    : m_sink(GST_ELEMENT(gst_object_ref_sink(sink)))
    , m_echo(std::move(echo))
{
}

GstAudioOutput::~GstAudioOutput()
{
    stop();
    gst_object_unref(m_sink);
}

RoomResult<void> GstAudioOutput::start()
{
    return build(nullptr);
}

RoomResult<void> GstAudioOutput::startPulling(AudioFeed &feed)
{
    return build(&feed);
}

RoomResult<void> GstAudioOutput::build(AudioFeed *feed)
{
    stop();
    m_pipeline = gst_pipeline_new("tandro-speaker");
    m_appsrc = gst::make("appsrc");
    GstElement *convert = gst::make("audioconvert");
    GstElement *resample = gst::make("audioresample");
    // The far end passes the echo reference in the form the canceller reads: 16-bit, 48 kHz.
    GstElement *probe = feed && m_echo ? m_echo->carry() : nullptr;
    GstElement *toProbe = probe ? gst::make("audioconvert") : nullptr;
    GstElement *probeFormat = probe ? gst::make("capsfilter") : nullptr;
    if (!m_appsrc || !convert || !resample || (probe && (!toProbe || !probeFormat))) {
        for (GstElement *e : {m_appsrc, convert, resample, toProbe, probeFormat})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        if (probe)
            m_echo->dropCarry();
        gst_object_unref(m_pipeline);
        m_pipeline = m_appsrc = nullptr;
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("GStreamer's audio elements are missing."));
    }
    GstCaps *caps = blockCaps("F32LE");
    g_object_set(m_appsrc, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE, "max-bytes",
                 guint64(AudioBuffer::kFrames * sizeof(float) * (feed ? 2 : 20)), "block", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_appsrc, convert, resample, m_sink, nullptr);
    bool linked = false;
    if (probe) {
        GstCaps *s16 = blockCaps("S16LE");
        g_object_set(probeFormat, "caps", s16, nullptr);
        gst_caps_unref(s16);
        gst_bin_add_many(GST_BIN(m_pipeline), toProbe, probeFormat, probe, nullptr);
        m_probe = probe;
        linked = gst_element_link_many(m_appsrc, toProbe, probeFormat, probe, convert, resample, m_sink, nullptr);
    } else {
        linked = gst_element_link_many(m_appsrc, convert, resample, m_sink, nullptr);
    }
    m_pool = gst_buffer_pool_new();
    GstStructure *config = gst_buffer_pool_get_config(m_pool);
    gst_buffer_pool_config_set_params(config, caps, AudioBuffer::kFrames * sizeof(float), 4, 0);
    gst_buffer_pool_set_config(m_pool, config);
    gst_caps_unref(caps);
    if (!linked || !gst_buffer_pool_set_active(m_pool, TRUE)) {
        stop();
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("The speaker's format is not usable."));
    }
    m_samples = 0;
    m_firstPts = 0;
    if (feed) {
        // The canceller matches the far end to the microphone by running time: both on one clock.
        GstEchoReference::shareClock(m_pipeline);
        g_object_set(m_appsrc, "min-latency", gint64(kPullLead), nullptr);
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(m_sink), "buffer-time"))
            g_object_set(m_sink, "buffer-time", kSpeakerBufferUs, "latency-time", kSpeakerPeriodUs, nullptr);
        m_feed = feed;
        m_pulled = std::make_unique<AudioBlock>();
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = [](GstAppSrc *src, guint length, gpointer self) {
            onNeedData(GST_ELEMENT(src), length, self);
        };
        gst_app_src_set_callbacks(GST_APP_SRC(m_appsrc), &callbacks, this, nullptr);
    }
    // A live source has nothing to preroll: the sink starts with the first block.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("The speaker could not be opened."));
    }
    return {};
}

GstBuffer *GstAudioOutput::fill(const AudioBuffer &block)
{
    GstBuffer *buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(m_pool, &buffer, nullptr) != GST_FLOW_OK)
        return nullptr;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        auto *out = reinterpret_cast<float *>(map.data);
        const float *in = block.channel(0);
        for (int i = 0; i < block.frames; ++i)
            out[i] = std::clamp(in[i] / 32768.0f, -1.0f, 1.0f);
        gst_buffer_unmap(buffer, &map);
    }
    GST_BUFFER_PTS(buffer) = m_firstPts + gst_util_uint64_scale(m_samples, GST_SECOND, AudioBuffer::kSampleRate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(uint64_t(block.frames), GST_SECOND, AudioBuffer::kSampleRate);
    m_samples += uint64_t(block.frames);
    return buffer;
}

void GstAudioOutput::write(const AudioBuffer &block)
{
    std::lock_guard guard(m_lock);
    if (!m_appsrc || !m_pool || m_feed)
        return;
    GstBuffer *buffer = fill(block);
    if (buffer && gst_app_src_push_buffer(GST_APP_SRC(m_appsrc), buffer) == GST_FLOW_OK)
        m_written.fetch_add(1);
}

// On the source's streaming thread, which stop() joins before anything here goes away: no lock.
void GstAudioOutput::onNeedData(GstElement *appsrc, guint, gpointer self)
{
    auto *output = static_cast<GstAudioOutput *>(self);
    // The first block plays now. A late one is not stamped again: the speaker skips the late part
    // and the next pulls come quickly until the stamps are in time, where a jump in them would
    // make it wait a second for the stream to settle.
    if (output->m_samples == 0)
        output->m_firstPts = GstEchoReference::runningTimeNow();
    AudioBuffer &block = output->m_pulled->buffer();
    output->m_feed->pull(block);
    GstBuffer *buffer = output->fill(block);
    if (buffer && gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer) == GST_FLOW_OK)
        output->m_written.fetch_add(1);
}

void GstAudioOutput::stop()
{
    std::lock_guard guard(m_lock);
    if (m_pipeline) {
        gst::stop(m_pipeline);
        gst_bin_remove(GST_BIN(m_pipeline), m_sink);
        // The reference lives on for the next speaker; the canceller holds on to it.
        if (m_probe)
            gst_bin_remove(GST_BIN(m_pipeline), m_probe);
        gst_object_unref(m_pipeline);
    }
    if (m_probe)
        m_echo->dropCarry();
    if (m_pool) {
        gst_buffer_pool_set_active(m_pool, FALSE);
        gst_object_unref(m_pool);
    }
    m_pipeline = m_appsrc = m_probe = nullptr;
    m_pool = nullptr;
    m_feed = nullptr;
    m_pulled.reset();
}

} // namespace tandro::room
