#include "GstAudioOutput.h"

#include "GstSupport.h"

#include <gst/app/gstappsrc.h>
#include <algorithm>

namespace tandro::room {

GstAudioOutput::GstAudioOutput(GstElement *sink)
    : m_sink(GST_ELEMENT(gst_object_ref_sink(sink)))
{
}

GstAudioOutput::~GstAudioOutput()
{
    stop();
    gst_object_unref(m_sink);
}

RoomResult<void> GstAudioOutput::start()
{
    stop();
    m_pipeline = gst_pipeline_new("tandro-speaker");
    m_appsrc = gst::make("appsrc");
    GstElement *convert = gst::make("audioconvert");
    GstElement *resample = gst::make("audioresample");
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
    g_object_set(m_appsrc, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE, "max-bytes",
                 guint64(AudioBuffer::kFrames * sizeof(float) * 20), "block", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_appsrc, convert, resample, m_sink, nullptr);
    const bool linked = gst_element_link_many(m_appsrc, convert, resample, m_sink, nullptr);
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
    // A live source has nothing to preroll: the sink starts with the first block.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("The speaker could not be opened."));
    }
    return {};
}

void GstAudioOutput::write(const AudioBuffer &block)
{
    std::lock_guard guard(m_lock);
    if (!m_appsrc || !m_pool)
        return;
    GstBuffer *buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(m_pool, &buffer, nullptr) != GST_FLOW_OK)
        return;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        auto *out = reinterpret_cast<float *>(map.data);
        // One speaker stream: a stereo block is heard as its mix.
        const float *in = block.channel(0);
        const float *right = block.channels > 1 ? block.channel(1) : nullptr;
        for (int i = 0; i < block.frames; ++i)
            out[i] = std::clamp((right ? 0.5f * (in[i] + right[i]) : in[i]) / 32768.0f, -1.0f, 1.0f);
        gst_buffer_unmap(buffer, &map);
    }
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(m_samples, GST_SECOND, AudioBuffer::kSampleRate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(uint64_t(block.frames), GST_SECOND, AudioBuffer::kSampleRate);
    m_samples += uint64_t(block.frames);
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
        gst_buffer_pool_set_active(m_pool, FALSE);
        gst_object_unref(m_pool);
    }
    m_pipeline = m_appsrc = nullptr;
    m_pool = nullptr;
}

} // namespace tandro::room
