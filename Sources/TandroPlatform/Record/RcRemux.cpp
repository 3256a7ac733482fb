/*
 * Reads what a media file holds with GStreamer's discoverer, and rewrites its compressed streams
 * into a new MP4 through a pipeline built from a launch line. Both jobs initialise GStreamer
 * themselves and block the calling thread until they have a result. The copy polls its pipeline's
 * bus in short waits, and between them reads the stop flag and publishes progress through the
 * shared Control. Its outcome decides whether the target file stays on disk.
 */
#include "RcRemux.h"
#include "RcShared.h"

#include <QFile>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <mutex>

namespace {

using RcShared::ensureGst;

QString quoted(const QString &path)
{
    // Backslashes go first; the other way round, those added before quotes would be doubled too.
    // For example a"b\c becomes a"b\\c, then a\"b\\c, and the outer quotes keep spaces from ending
    // the value.
    QString p = path;
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + p + u'"';
}

} // namespace

RcRemux::Probe RcRemux::probe(const QString &path)
{
    ensureGst();
    Probe out;
    // The discoverer gives up after 30 seconds, which bounds how long a damaged file can hold the
    // caller.
    GstDiscoverer *d = gst_discoverer_new(30 * GST_SECOND, nullptr);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    GstDiscovererInfo *info = d && uri ? gst_discoverer_discover_uri(d, uri, nullptr) : nullptr;
    // With any other result Probe keeps its defaults: not readable, no streams, no length.
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        out.readable = true;
        // The lists serve only to tell whether a stream of the kind exists, but they hold
        // references and must be freed.
        GList *v = gst_discoverer_info_get_video_streams(info);
        GList *a = gst_discoverer_info_get_audio_streams(info);
        out.video = v != nullptr;
        out.audio = a != nullptr;
        gst_discoverer_stream_info_list_free(v);
        gst_discoverer_stream_info_list_free(a);
        const GstClockTime dur = gst_discoverer_info_get_duration(info);
        if (GST_CLOCK_TIME_IS_VALID(dur))
            out.seconds = double(dur) / GST_SECOND;
    }
    if (info)
        g_object_unref(info);
    g_free(uri);
    if (d)
        g_object_unref(d);
    return out;
}

RcRemux::Outcome RcRemux::copy(const QString &from, const QString &to, bool video, bool audio, Control &control,
                               int *code)
{
    ensureGst();
    if (code)
        *code = 0;
    // Only the branches the recording has: a branch with no stream would hold the muxer forever.
    QString desc = QStringLiteral("filesrc location=%1 ! qtdemux name=d mp4mux name=mux faststart=true ! filesink "
                                  "location=%2 ")
                       .arg(quoted(from), quoted(to));
    // The queues are unbounded: a recording's fragment may hold seconds of one stream alone, and
    // the muxer waits for the other's next one while the demuxer cannot hand that out before the
    // whole run is taken. At most a run of one stream waits in them.
    const QString queue = QStringLiteral("queue max-size-buffers=0 max-size-bytes=0 max-size-time=0");
    if (video)
        desc += QStringLiteral("d.video_0 ! %1 ! h264parse ! mux. ").arg(queue);
    if (audio)
        desc += QStringLiteral("d.audio_0 ! %1 ! aacparse ! mux. ").arg(queue);
    GError *err = nullptr;
    GstElement *p = gst_parse_launch(desc.toUtf8().constData(), &err);
    // The parser can return a partly built pipeline together with an error, so either sign counts
    // as failure and both are released. The target has not been opened yet and is left as it was.
    if (!p || err) {
        if (code && err)
            *code = err->code;
        g_clear_error(&err);
        if (p)
            gst_object_unref(p);
        return Outcome::Failed;
    }
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(p);
    Outcome outcome = Outcome::Failed;
    for (;;) {
        // Checked on each round; the bus wait below lasts at most 100 ms, so a stop is noticed
        // soon even when no message comes.
        if (control.stop) {
            outcome = Outcome::Stopped;
            break;
        }
        GstMessage *m =
            gst_bus_timed_pop_filtered(bus, 100 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        // Position over duration in thousandths: 3 s of 12 s gives 250. An unknown or zero
        // duration leaves the last value standing.
        gint64 pos = 0, dur = 0;
        if (gst_element_query_position(p, GST_FORMAT_TIME, &pos) &&
            gst_element_query_duration(p, GST_FORMAT_TIME, &dur) && dur > 0)
            control.permille = int(std::clamp<gint64>(pos * 1000 / dur, 0, 1000));
        if (!m)
            continue;
        if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
            outcome = Outcome::Done;
        } else if (code) {
            GError *e = nullptr;
            gst_message_parse_error(m, &e, nullptr);
            *code = e ? e->code : 0;
            g_clear_error(&e);
        }
        gst_message_unref(m);
        break;
    }
    gst_object_unref(bus);
    // The pipeline must be in the NULL state before its last reference goes; this also closes the
    // target before it may be removed.
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    if (outcome != Outcome::Done)
        QFile::remove(to);
    else
        control.permille = 1000;
    return outcome;
}
