#include "GstScreenStream.h"

#include "LocalVideoTrack.h"
#include "VideoFrame.h"
#include "media/GstSupport.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstring>

namespace {

using tandro::room::LocalVideoTrack;

struct SinkContext
{
    std::shared_ptr<LocalVideoTrack> track;
    std::atomic<int> *frames;
};

GstFlowReturn onSample(GstAppSink *sink, gpointer user)
{
    auto *ctx = static_cast<SinkContext *>(user);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstVideoInfo info;
    GstVideoFrame in;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&in, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        const int w = GST_VIDEO_INFO_WIDTH(&info);
        const int h = GST_VIDEO_INFO_HEIGHT(&info);
        auto out = std::make_shared<tandro::room::MemoryVideoBuffer>(tandro::room::PixelFormat::Nv12, w, h);
        for (int p = 0; p < 2; ++p) {
            const auto *src = static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&in, p));
            const int srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(&in, p);
            const int rows = out->planeHeight(p);
            const int bytes = std::min(srcStride, out->stride(p));
            for (int y = 0; y < rows; ++y)
                std::memcpy(out->mutablePlane(p) + size_t(y) * size_t(out->stride(p)),
                            src + size_t(y) * size_t(srcStride), size_t(bytes));
        }
        gst_video_frame_unmap(&in);
        tandro::room::VideoFrame frame;
        frame.buffer = std::move(out);
        frame.timestampNs = tandro::room::BufferCapturer::captureTimeNs();
        if (auto *capturer = ctx->track->bufferCapturer())
            capturer->capture(frame);
        ctx->frames->fetch_add(1);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace

std::expected<std::unique_ptr<GstScreenStream>, QString>
GstScreenStream::start(GstElement *source, QSize size, int fps, std::shared_ptr<LocalVideoTrack> track, Ended ended)
{
    namespace gst = tandro::room::gst;
    gst::ensureInitialised();
    if (!source)
        return std::unexpected(QStringLiteral("no capture element"));
    if (!track || !track->bufferCapturer() || size.isEmpty()) {
        gst_object_unref(source);
        return std::unexpected(QStringLiteral("no buffer-fed track"));
    }
    GstElement *convert = gst::make("videoconvert");
    GstElement *scale = gst::make("videoscale");
    GstElement *rate = gst::make("videorate");
    GstElement *filter = gst::make("capsfilter");
    GstElement *sink = gst::make("appsink");
    if (!convert || !scale || !rate || !filter || !sink) {
        for (GstElement *e : {source, convert, scale, rate, filter, sink})
            if (e)
                gst_object_unref(e);
        return std::unexpected(QStringLiteral("GStreamer lacks videoconvert, videoscale, videorate or appsink"));
    }
    std::unique_ptr<GstScreenStream> self(new GstScreenStream);
    self->m_pipeline = gst_pipeline_new("tandro-share");
    self->m_track = std::move(track);
    self->m_ended = std::move(ended);
    // Odd window sides scale to the even size the encoder wants; the rate never exceeds the plan's.
    GstCaps *caps =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "NV12", "width", G_TYPE_INT, size.width(), "height",
                            G_TYPE_INT, size.height(), "framerate", GST_TYPE_FRACTION, std::max(1, fps), 1,
                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(rate, "drop-only", TRUE, nullptr);
    g_object_set(sink, "sync", FALSE, "max-buffers", 2, "drop", TRUE, nullptr);
    gst_bin_add_many(GST_BIN(self->m_pipeline), source, convert, scale, rate, filter, sink, nullptr);
    if (!gst_element_link_many(source, convert, scale, rate, filter, sink, nullptr))
        return std::unexpected(QStringLiteral("the capture pipeline does not link"));
    auto *ctx = new SinkContext{self->m_track, &self->m_frames};
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, ctx,
                               [](gpointer p) { delete static_cast<SinkContext *>(p); });
    auto played = gst::play(self->m_pipeline, tandro::room::RoomErrorKind::DeviceNotFound);
    if (!played) {
        self->stop();
        return std::unexpected(played.error().message);
    }
    QObject::connect(&self->m_bus, &QTimer::timeout, self.get(), [s = self.get()] { s->pollBus(); });
    self->m_bus.start(100);
    return self;
}

GstScreenStream::~GstScreenStream()
{
    stop();
}

void GstScreenStream::stop()
{
    m_bus.stop();
    m_ended = {};
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_track.reset();
}

void GstScreenStream::pollBus()
{
    if (!m_pipeline)
        return;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    GstMessage *msg = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
    gst_object_unref(bus);
    if (!msg)
        return;
    QString why = QStringLiteral("the capture ended");
    if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        GError *error = nullptr;
        gst_message_parse_error(msg, &error, nullptr);
        if (error) {
            why = QString::fromUtf8(error->message);
            g_error_free(error);
        }
    }
    gst_message_unref(msg);
    // Told once; the owner stops the stream.
    m_bus.stop();
    if (auto ended = std::exchange(m_ended, {}))
        ended(why);
}
