/*
 * Runs GStreamer's discoverer once over a local path and sums its answer up in a plain struct that
 * holds no GStreamer object. Blocks until the discoverer answers or its limit passes; without an
 * OK result the returned struct keeps its defaults.
 */
#pragma once
// What GStreamer's discoverer reads of a media file: whether it plays, its length and streams.

#include <QString>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

struct RcDiscovered
{
    bool ok = false;
    double seconds = 0;
    bool h264 = false;
    bool aac = false;
    int videoStreams = 0;
    int audioStreams = 0;
    // Size of the video stream listed last; 0 when there is none.
    int width = 0;
    int height = 0;
};

inline RcDiscovered rcDiscover(const QString &path)
{
    gst_init(nullptr, nullptr);
    RcDiscovered out;
    GstDiscoverer *d = gst_discoverer_new(20 * GST_SECOND, nullptr);
    gchar *uri = gst_filename_to_uri(path.toUtf8().constData(), nullptr);
    GError *err = nullptr;
    GstDiscovererInfo *info = d && uri ? gst_discoverer_discover_uri(d, uri, &err) : nullptr;
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        out.ok = true;
        // GStreamer counts in nanoseconds: 2500000000 / GST_SECOND gives 2.5.
        out.seconds = double(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        GList *streams = gst_discoverer_info_get_stream_list(info);
        for (GList *l = streams; l; l = l->next) {
            auto *s = GST_DISCOVERER_STREAM_INFO(l->data);
            GstCaps *caps = gst_discoverer_stream_info_get_caps(s);
            // The name belongs to the caps, so it is copied into a QString before they are
            // released.
            const QString c =
                caps ? QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0))) : QString();
            if (caps)
                gst_caps_unref(caps);
            if (GST_IS_DISCOVERER_VIDEO_INFO(s)) {
                ++out.videoStreams;
                out.h264 = out.h264 || c == QLatin1String("video/x-h264");
                out.width = int(gst_discoverer_video_info_get_width(GST_DISCOVERER_VIDEO_INFO(s)));
                out.height = int(gst_discoverer_video_info_get_height(GST_DISCOVERER_VIDEO_INFO(s)));
            } else if (GST_IS_DISCOVERER_AUDIO_INFO(s)) {
                ++out.audioStreams;
                out.aac = out.aac || c == QLatin1String("audio/mpeg");
            }
        }
        gst_discoverer_stream_info_list_free(streams);
    }
    // Reached on success and failure alike. g_clear_error and g_free accept null, g_object_unref
    // does not, hence the two checks.
    g_clear_error(&err);
    if (info)
        g_object_unref(info);
    g_free(uri);
    if (d)
        g_object_unref(d);
    return out;
}
