/*
 * Builds the pipeline in two stages, because decodebin has no output pads until it has looked at
 * the data: the fixed links are made at once, and a signal handler joins the first video pad to
 * the converter later.
 */
#include "GstFileDecode.h"

#include <QFile>

namespace tandro::playback {

namespace {

// Runs on a streaming thread for each pad the decoder adds. Audio and other pads stay unlinked,
// and so does a second video stream.
void linkVideo(GstElement *, GstPad *pad, gpointer convert)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    // A new pad may not have settled its format yet, so what it could carry is asked instead.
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

} // namespace

std::optional<GstFileDecode> makeFileDecode(const char *name, const QString &path, GstCaps *caps)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    GstElement *pipeline = gst_pipeline_new(name);
    GstElement *src = gst_element_factory_make("filesrc", nullptr);
    GstElement *decode = gst_element_factory_make("decodebin", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    // Until they are added to the pipeline the elements have no common owner, so each is released
    // singly.
    if (!pipeline || !src || !decode || !convert || !sink) {
        for (GstElement *e : {pipeline, src, decode, convert, sink})
            if (e)
                gst_object_unref(e);
        return std::nullopt;
    }
    g_object_set(src, "location", QFile::encodeName(path).constData(), nullptr);
    if (caps)
        g_object_set(sink, "caps", caps, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), src, decode, convert, sink, nullptr);
    gst_element_link(src, decode);
    gst_element_link(convert, sink);
    g_signal_connect(decode, "pad-added", G_CALLBACK(linkVideo), convert);
    return GstFileDecode{pipeline, convert, sink};
}

} // namespace tandro::playback
