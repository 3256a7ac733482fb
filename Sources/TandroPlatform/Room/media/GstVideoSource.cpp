#include "GstVideoSource.h"

#include "GstSupport.h"
#include "TestPattern.h"

#include "SampleFace.h"

#include <QString>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace tandro::room {

namespace {

// The frame maps GStreamer's buffer for as long as anyone holds the frame: no copy.
class GstVideoBuffer final : public VideoBuffer
{
public:
    GstVideoBuffer(GstBuffer *buffer, const GstVideoInfo &info, bool *ok)
        : VideoBuffer(PixelFormat::Nv12, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info))
    {
        *ok = gst_video_frame_map(&m_frame, &info, buffer, GST_MAP_READ);
        m_mapped = *ok;
    }
    ~GstVideoBuffer() override
    {
        if (m_mapped)
            gst_video_frame_unmap(&m_frame);
    }
    const uint8_t *plane(int index) const override
    {
        return static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, index));
    }
    int stride(int index) const override { return GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, index); }

private:
    GstVideoFrame m_frame{};
    bool m_mapped = false;
};

// Reads a still picture into packed NV12 at the given size, stretched as the camera's scaler
// would. The picture is decoded once: a live freeze element after the decoder sometimes never
// started pushing.
bool decodePicture(const QString &path, int width, int height, std::vector<uint8_t> &nv12)
{
    GstElement *pipeline = gst_pipeline_new(nullptr);
    GstElement *file = gst::make("filesrc");
    GstElement *decode = gst::make("decodebin");
    GstElement *convert = gst::make("videoconvert");
    GstElement *scale = gst::make("videoscale");
    GstElement *filter = gst::make("capsfilter");
    GstElement *sink = gst::make("appsink");
    if (!file || !decode || !convert || !scale || !filter || !sink) {
        for (GstElement *e : {file, decode, convert, scale, filter, sink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(pipeline);
        return false;
    }
    g_object_set(file, "location", path.toLocal8Bit().constData(), nullptr);
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "NV12", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), file, decode, convert, scale, filter, sink, nullptr);
    gst_element_link(file, decode);
    gst_element_link_many(convert, scale, filter, sink, nullptr);
    // The decoder's pad appears once it has read the file's header.
    g_signal_connect(decode, "pad-added", G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer into) {
                         GstPad *in = gst_element_get_static_pad(GST_ELEMENT(into), "sink");
                         if (!gst_pad_is_linked(in))
                             gst_pad_link(pad, in);
                         gst_object_unref(in);
                     }),
                     convert);
    bool ok = false;
    GstSample *sample = nullptr;
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        // A file that is no picture ends the wait with an error at once.
        GstBus *bus = gst_element_get_bus(pipeline);
        GstMessage *message =
            gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
        if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE)
            sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), 0);
        if (message)
            gst_message_unref(message);
        gst_object_unref(bus);
    }
    if (sample) {
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && info.width == width &&
            info.height == height &&
            gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            nv12.resize(size_t(width) * size_t(height) * 3 / 2);
            for (int p = 0; p < 2; ++p) {
                const auto *src = static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
                const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
                uint8_t *dst = nv12.data() + (p ? size_t(width) * size_t(height) : 0);
                for (int y = 0; y < (p ? height / 2 : height); ++y)
                    std::memcpy(dst + size_t(y) * size_t(width), src + size_t(y) * size_t(stride), size_t(width));
            }
            gst_video_frame_unmap(&frame);
            ok = true;
        }
        gst_sample_unref(sample);
    }
    gst::stop(pipeline);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace

GstVideoSource::GstVideoSource(GstElement *source, bool generated, bool drawBall, QString picture)
    : m_source(GST_ELEMENT(gst_object_ref_sink(source)))
    , m_generated(generated)
    , m_ball(generated && drawBall && picture.isEmpty())
    , m_face(generated && picture.isEmpty() && qEnvironmentVariable("TANDRO_FAKE_CAMERA") == QLatin1String("face"))
    , m_picture(generated ? std::move(picture) : QString())
    , m_isClip(m_picture.endsWith(QLatin1String(".y4m"), Qt::CaseInsensitive))
    , m_fed(generated && !m_picture.isEmpty())
{
    // Each frame is read, processed and handed on on the source's streaming thread: named
    // "camera:src", what the camera costs shows apart from the encoders' and decoders' threads.
    if (!GST_OBJECT_PARENT(m_source))
        gst_object_set_name(GST_OBJECT(m_source), "camera");
    if (m_fed)
        g_signal_connect(m_source, "need-data", G_CALLBACK(&GstVideoSource::feed), this);
    bool ok = false;
    const double grain = qEnvironmentVariable("TANDRO_FAKE_CAMERA_NOISE").toDouble(&ok);
    if (generated && ok && std::isfinite(grain) && grain > 0)
        m_grain = std::min(grain, 32.0);
}

GstVideoSource::~GstVideoSource()
{
    stop();
    gst_object_unref(m_source);
}

RoomResult<void> GstVideoSource::start(const CameraCaptureOptions &options, VideoSink *sink)
{
    stop();
    const VideoDimensions size = options.dimensions.isEmpty() ? VideoDimensions{1280, 720} : options.dimensions;
    const int fps = options.fps > 0 ? options.fps : 30;
    if (m_isClip) {
        QString why;
        if (m_clip.width() == 0 && !m_clip.open(m_picture, &why))
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The test camera's clip could not be read: ") + why + u'.');
        if (m_clip.width() != size.width || m_clip.height() != size.height)
            return roomError(RoomErrorKind::CaptureFormatNotFound,
                             QStringLiteral("The test camera's clip is %1x%2, not the camera's %3x%4.")
                                 .arg(m_clip.width()).arg(m_clip.height()).arg(size.width).arg(size.height));
    } else if (!m_picture.isEmpty()) {
        if (m_stillW != size.width || m_stillH != size.height) {
            m_still.clear();
            m_stillW = m_stillH = 0;
            if (!decodePicture(m_picture, size.width, size.height, m_still))
                return roomError(RoomErrorKind::DeviceNotFound,
                                 QStringLiteral("The test camera's picture could not be read."));
            m_stillW = size.width;
            m_stillH = size.height;
        }
    }
    m_pipeline = gst_pipeline_new("tandro-camera");
    GstElement *convert = gst::make("videoconvert");
    GstElement *scale = gst::make("videoscale");
    GstElement *rate = gst::make("videorate");
    GstElement *filter = gst::make("capsfilter");
    GstElement *appsink = gst::make("appsink");
    if (!convert || !scale || !rate || !filter || !appsink) {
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
    if (m_fed && !startFeeding(caps, fps)) {
        gst_caps_unref(caps);
        for (GstElement *e : {convert, scale, rate, filter, appsink})
            gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        return roomError(RoomErrorKind::CaptureFormatNotFound, QStringLiteral("The test camera could not start."));
    }
    gst_caps_unref(caps);
    g_object_set(appsink, "emit-signals", TRUE, "sync", FALSE, "max-buffers", 2, "drop", TRUE, nullptr);
    g_signal_connect(appsink, "new-sample", G_CALLBACK(&GstVideoSource::onSample), this);
    bool linked = false;
    if (m_fed) {
        // Fed at the camera's format and rate already. Without videorate, which keeps the last
        // frame and so would copy each one out of the pool to stamp its time.
        for (GstElement *e : {convert, scale, rate})
            gst_object_unref(gst_object_ref_sink(e));
        gst_bin_add_many(GST_BIN(m_pipeline), m_source, filter, appsink, nullptr);
        linked = gst_element_link_many(m_source, filter, appsink, nullptr);
    } else {
        gst_bin_add_many(GST_BIN(m_pipeline), m_source, convert, scale, rate, filter, appsink, nullptr);
        linked = gst_element_link_many(m_source, convert, scale, rate, filter, appsink, nullptr);
    }
    if (!linked) {
        stop();
        return roomError(RoomErrorKind::CaptureFormatNotFound, QStringLiteral("The camera's format is not usable."));
    }
    if (m_generated && !m_fed) {
        // Ahead of videorate, which keeps the previous frame for repeats: marking a frame it
        // also holds would copy the whole frame each time.
        GstPad *pad = gst_element_get_static_pad(scale, "src");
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
    m_sink.store(nullptr);
    gst::dropKeeping(m_pipeline, m_source);
    // Buffers still held by a view go back to a pool that frees them.
    if (m_pool) {
        gst_buffer_pool_set_active(m_pool, FALSE);
        gst_object_unref(m_pool);
        m_pool = nullptr;
    }
}

bool GstVideoSource::startFeeding(GstCaps *caps, int fps)
{
    if (!gst_video_info_from_caps(&m_fedInfo, caps))
        return false;
    g_object_set(m_source, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE,
                 "max-buffers", guint64(2), nullptr);
    m_pool = gst_buffer_pool_new();
    GstStructure *config = gst_buffer_pool_get_config(m_pool);
    gst_buffer_pool_config_set_params(config, caps, guint(GST_VIDEO_INFO_SIZE(&m_fedInfo)), 2, 0);
    if (!gst_buffer_pool_set_config(m_pool, config) || !gst_buffer_pool_set_active(m_pool, TRUE)) {
        gst_object_unref(m_pool);
        m_pool = nullptr;
        return false;
    }
    m_period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
    m_due = std::chrono::steady_clock::now();
    return true;
}

// On the appsrc's streaming thread, which waits here for the next frame's time as a camera would.
void GstVideoSource::feed(GstElement *appsrc, guint, gpointer self)
{
    auto *source = static_cast<GstVideoSource *>(self);
    GstBufferPool *pool = source->m_pool;
    if (!pool)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (source->m_due > now)
        std::this_thread::sleep_until(source->m_due);
    // A late frame does not make the next ones come in a burst.
    source->m_due = std::max(source->m_due, now - source->m_period) + source->m_period;
    GstBuffer *buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(pool, &buffer, nullptr) != GST_FLOW_OK || !buffer)
        return;
    // Drawn whole here: downstream the source still holds the buffer, and writing to it there
    // would copy it out of the pool.
    GstVideoFrame frame;
    if (gst_video_frame_map(&frame, &source->m_fedInfo, buffer, GST_MAP_WRITE)) {
        if (source->m_isClip)
            source->drawClip(frame);
        else
            source->drawStill(frame);
        source->stamp(frame);
        gst_video_frame_unmap(&frame);
    }
    gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
}

GstPadProbeReturn GstVideoSource::stampCounter(GstPad *pad, GstPadProbeInfo *info, gpointer self)
{
    auto *source = static_cast<GstVideoSource *>(self);
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstVideoInfo vinfo;
    if (caps && gst_video_info_from_caps(&vinfo, caps)) {
        GstVideoFrame frame;
        if (gst_video_frame_map(&frame, &vinfo, buffer, GST_MAP_WRITE)) {
            // A picture or a clip was drawn when it was fed.
            if (source->m_face)
                source->drawStill(frame);
            else if (source->m_ball)
                drawBall(frame, source->m_frames);
            source->stamp(frame);
            gst_video_frame_unmap(&frame);
        }
    }
    if (caps)
        gst_caps_unref(caps);
    return GST_PAD_PROBE_OK;
}

// The grain, if any, and the frame's number.
void GstVideoSource::stamp(GstVideoFrame &frame)
{
    if (m_grain > 0)
        addGrain(frame);
    drawFrameCounter(static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0),
                     GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame), ++m_frames);
}

void GstVideoSource::drawStill(GstVideoFrame &frame)
{
    const int w = GST_VIDEO_FRAME_WIDTH(&frame), h = GST_VIDEO_FRAME_HEIGHT(&frame);
    if (m_face && (w != m_stillW || h != m_stillH)) {
        m_still.assign(size_t(w) * size_t(h) * 3 / 2, 0);
        if (!tdx_fx_sample_face(m_still.data(), w, h))
            m_still.clear();
        m_stillW = w;
        m_stillH = h;
    }
    if (m_still.empty() || w != m_stillW || h != m_stillH)
        return;
    for (int p = 0; p < 2; ++p) {
        auto *dst = static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
        const uint8_t *src = m_still.data() + (p ? size_t(w) * size_t(h) : 0);
        for (int y = 0; y < (p ? h / 2 : h); ++y)
            std::memcpy(dst + size_t(y) * size_t(stride), src + size_t(y) * size_t(w), size_t(w));
    }
}

void GstVideoSource::drawClip(GstVideoFrame &frame)
{
    if (GST_VIDEO_FRAME_WIDTH(&frame) != m_clip.width() || GST_VIDEO_FRAME_HEIGHT(&frame) != m_clip.height())
        return;
    m_clip.copyTo(m_frames, static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1)),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1));
}

// A white ball of radius 20 on the black picture, on the path GStreamer's test pattern takes (frame
// by frame). Drawn over its rows only: the test pattern painted and converted every row of every
// frame, which cost the test camera about an eighth of a core at 720p.
void GstVideoSource::drawBall(GstVideoFrame &frame, uint64_t index)
{
    constexpr int kRadius = 20;
    const int w = GST_VIDEO_FRAME_WIDTH(&frame), h = GST_VIDEO_FRAME_HEIGHT(&frame);
    if (w <= 2 * kRadius || h <= 2 * kRadius)
        return;
    auto *luma = static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const double t = double(index % 200000);
    const int cx = kRadius + int((0.5 + 0.5 * std::sin(2 * M_PI * t / 200)) * (w - 2 * kRadius));
    const int cy = kRadius + int((0.5 + 0.5 * std::sin(2 * M_PI * std::sqrt(2.0) * t / 200)) * (h - 2 * kRadius));
    for (int y = std::max(0, cy - kRadius - 1); y <= std::min(h - 1, cy + kRadius + 1); ++y) {
        uint8_t *row = luma + size_t(y) * size_t(stride);
        for (int x = std::max(0, cx - kRadius - 1); x <= std::min(w - 1, cx + kRadius + 1); ++x) {
            const double dist = std::hypot(double(x - cx), double(y - cy));
            const double cover = std::clamp(kRadius + 0.5 - dist, 0.0, 1.0);
            if (cover > 0)
                row[x] = uint8_t(std::lround(row[x] + cover * (235 - row[x])));
        }
    }
}

void GstVideoSource::addGrain(GstVideoFrame &frame)
{
    const int w = GST_VIDEO_FRAME_WIDTH(&frame), h = GST_VIDEO_FRAME_HEIGHT(&frame);
    auto *luma = static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // The sum of four uniform values is close enough to a normal one; its sigma is 2 / sqrt(3).
    const float scale = float(m_grain * std::sqrt(3.0) / 2.0);
    uint32_t s = m_grainState;
    auto uniform = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
    };
    for (int y = 0; y < h; ++y) {
        uint8_t *row = luma + size_t(y) * size_t(stride);
        for (int x = 0; x < w; ++x) {
            const float n = (uniform() + uniform() + uniform() + uniform()) * scale;
            row[x] = uint8_t(std::clamp(int(std::lround(float(row[x]) + n)), 0, 255));
        }
    }
    m_grainState = s;
}

GstFlowReturn GstVideoSource::onSample(GstElement *appsink, gpointer self)
{
    auto *source = static_cast<GstVideoSource *>(self);
    GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(appsink));
    if (!sample)
        return GST_FLOW_EOS;
    GstVideoInfo info;
    VideoSink *sink = source->m_sink.load();
    if (sink && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_NV12) {
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        bool ok = false;
        auto mapped = std::make_shared<GstVideoBuffer>(buffer, info, &ok);
        if (ok) {
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            sink->onFrame(VideoFrame{mapped, GST_CLOCK_TIME_IS_VALID(pts) ? int64_t(pts) : 0, VideoRotation::R0});
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace tandro::room
