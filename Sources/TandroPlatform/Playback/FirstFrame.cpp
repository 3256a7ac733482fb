#include "FirstFrame.h"

#include "GstFileRun.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>

namespace tandro::playback {

namespace {

constexpr GstClockTime kOpenTimeout = 15 * GST_SECOND;

void linkVideo(GstElement *, GstPad *pad, gpointer convert)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool video = caps && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/");
    if (caps)
        gst_caps_unref(caps);
    if (!video)
        return;
    GstPad *sinkPad = gst_element_get_static_pad(GST_ELEMENT(convert), "sink");
    if (!gst_pad_is_linked(sinkPad))
        gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

QString busError(GstElement *pipeline)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    QString reason;
    if (msg) {
        GError *e = nullptr;
        gst_message_parse_error(msg, &e, nullptr);
        reason = QString::fromUtf8(e ? e->message : "decoding failed");
        if (e)
            g_error_free(e);
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    return reason;
}

QImage imageOf(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return {};
    const QImage view(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_WIDTH(&frame),
                      GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    QImage copy = view.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}

} // namespace

QImage firstVideoFrame(const QString &path, int maxEdge, QString *error)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    GstElement *pipeline = gst_pipeline_new("first-frame");
    GstElement *src = gst_element_factory_make("filesrc", nullptr);
    GstElement *decode = gst_element_factory_make("decodebin", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !src || !decode || !convert || !sink) {
        for (GstElement *e : {pipeline, src, decode, convert, sink})
            if (e)
                gst_object_unref(e);
        return fail(QStringLiteral("the video decoder is missing"));
    }
    g_object_set(src, "location", path.toLocal8Bit().constData(), nullptr);
    GstCaps *bgrx = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", bgrx, "sync", FALSE, "max-buffers", 1, nullptr);
    gst_caps_unref(bgrx);
    gst_bin_add_many(GST_BIN(pipeline), src, decode, convert, sink, nullptr);
    gst_element_link(src, decode);
    gst_element_link(convert, sink);
    g_signal_connect(decode, "pad-added", G_CALLBACK(linkVideo), convert);

    QImage picture;
    QString reason;
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(pipeline, nullptr, nullptr, kOpenTimeout) != GST_STATE_CHANGE_SUCCESS) {
        reason = busError(pipeline);
        if (reason.isEmpty())
            reason = QStringLiteral("the file could not be decoded in time");
    } else if (GstSample *sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), kOpenTimeout)) {
        picture = imageOf(sample);
        gst_sample_unref(sample);
        if (picture.isNull())
            reason = QStringLiteral("the first picture could not be read");
    } else {
        reason = QStringLiteral("the file holds no video");
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (picture.isNull())
        return fail(reason);
    if (maxEdge > 0 && std::max(picture.width(), picture.height()) > maxEdge)
        picture = picture.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

bool writeColourClip(const QString &path, int seconds, int width, int height, QColor colour, QString *error)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    const QString description =
        QStringLiteral("videotestsrc num-buffers=%1 pattern=solid-color foreground-color=%2 ! "
                       "video/x-raw,width=%3,height=%4,framerate=25/1 ! videoconvert ! "
                       "x264enc speed-preset=ultrafast key-int-max=25 ! h264parse ! mp4mux ! filesink name=out")
            .arg(seconds * 25)
            .arg(0xFF000000u | colour.rgb())
            .arg(width)
            .arg(height);
    return runToFile(description, path.toLocal8Bit(), error);
}

} // namespace tandro::playback
