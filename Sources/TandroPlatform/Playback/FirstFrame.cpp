/*
 * Reads one still picture from a video by bringing a decode pipeline only as far as paused, where
 * the sink already holds its first frame. That frame is copied out of GStreamer's memory, the
 * pipeline is shut down, and only then is the picture scaled. The clip writer goes the other way:
 * it composes a pipeline description and has runToFile carry it out.
 */
#include "FirstFrame.h"

#include "GstFileDecode.h"
#include "GstFileRun.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>

namespace tandro::playback {

namespace {

// Applied to each wait separately, first for the paused state and then for the frame.
constexpr GstClockTime kOpenTimeout = 15 * GST_SECOND;

// Doesn't wait: takes an error already on the bus, dropping other messages ahead of it, and
// returns an empty string when there is none.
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
    // Only borrows the mapped memory. The stride is passed because rows may be padded beyond width
    // times 4 bytes.
    const QImage view(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_WIDTH(&frame),
                      GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    // The deep copy must come before the unmap, which ends the view's right to the pixels.
    QImage copy = view.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}

} // namespace

QImage firstVideoFrame(const QString &path, int maxEdge, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    // BGRx byte order is what Format_RGB32 has in memory on a little-endian machine, so no channel
    // swap is needed.
    GstCaps *bgrx = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    const std::optional<GstFileDecode> chain = makeFileDecode("first-frame", path, bgrx);
    gst_caps_unref(bgrx);
    if (!chain)
        return fail(QStringLiteral("the video decoder is missing"));
    GstElement *pipeline = chain->pipeline;
    GstElement *sink = chain->sink;
    g_object_set(sink, "sync", FALSE, "max-buffers", 1, nullptr);

    QImage picture;
    QString reason;
    // The state change normally completes on another thread, so the second call waits for it. A
    // timeout leaves no error on the bus, hence the fallback text.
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
    // Only shrinks: with maxEdge 320, 1920x1080 becomes 320x180, while 200x100 stays. Zero or less
    // keeps full size.
    if (maxEdge > 0 && std::max(picture.width(), picture.height()) > maxEdge)
        picture = picture.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

bool writeColourClip(const QString &path, int seconds, int width, int height, QColor colour, QString *error)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // At 25 frames a second, 3 seconds give 75 buffers. The colour goes in as a decimal ARGB
    // number with full alpha.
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
