/*
 * Runs a pipeline from its text form to the end, blocking the caller until it finishes, fails or
 * times out. GStreamer must already be initialised.
 */
#include "GstFileRun.h"

#include <gst/gst.h>

namespace tandro::playback {

bool runToFile(const QString &description, const QByteArray &location, QString *error)
{
    GError *err = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &err);
    // The parser can return a pipeline and an error together; that counts as failure too, so both
    // are released.
    if (!pipeline || err) {
        if (error)
            *error = QString::fromUtf8(err ? err->message : "no pipeline");
        if (err)
            g_error_free(err);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    // The lookup returns its own reference, released once the location is set.
    GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(out, "location", location.constData(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg =
        gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // A null message means the wait ran out. End of stream arrives only after the sink has taken
    // everything.
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (!ok && error) {
        GError *e = nullptr;
        if (msg)
            gst_message_parse_error(msg, &e, nullptr);
        *error = QString::fromUtf8(e ? e->message : "timed out");
        if (e)
            g_error_free(e);
    }
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace tandro::playback
