#include "LkPeer.h"
#include "LkPeerText.h"

#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/rtp/gstrtcpbuffer.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

namespace tandro::livekit {

using namespace LkPeerText;

namespace {

// Stopped pipelines, and the branches taken out of live ones, are taken down one at a time on a
// thread of their own: two at once tore down their SRTP sessions together, whose crypto
// library's shutdown is not safe to run twice side by side (a corrupted heap), and a branch taken
// out waits for its streaming threads, which no caller's thread should. At exit the queue is given
// a few seconds to empty, so no teardown runs while the process unloads its libraries, and a stuck
// one never holds the exit.
class PipelineTeardown
{
public:
    static PipelineTeardown &shared()
    {
        static PipelineTeardown instance;
        return instance;
    }

    void take(std::function<void()> job)
    {
        {
            std::lock_guard guard(m_lock);
            m_queue.push_back(std::move(job));
            if (!m_worker.joinable())
                m_worker = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

    ~PipelineTeardown()
    {
        std::unique_lock guard(m_lock);
        m_closing = true;
        m_wake.notify_one();
        const bool emptied = m_idle.wait_for(guard, std::chrono::seconds(5), [this] { return m_queue.empty() && !m_busy; });
        guard.unlock();
        if (!m_worker.joinable())
            return;
        if (emptied)
            m_worker.join();
        else
            m_worker.detach();
    }

private:
    void run()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::function<void()> next = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            guard.unlock();
            next();
            next = {};
#ifdef __GLIBC__
            // What the pipelines freed goes back to the system once nothing more waits: the heap of
            // their streaming threads' arenas would otherwise stay with the process after a meeting.
            const bool drained = [&] {
                std::lock_guard check(m_lock);
                return m_queue.empty();
            }();
            if (drained)
                malloc_trim(0);
#endif
            guard.lock();
            m_busy = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    std::thread m_worker;
    bool m_busy = false;
    bool m_closing = false;
};

// Every message is dropped where it is posted: nothing reads this pipeline's bus, whose queue
// would otherwise keep each state change of every branch for as long as the meeting lasts.
// Errors and warnings go to the log. A message dropped here is this handler's to unref; each
// holds its source, the pipeline among them.
GstBusSyncReply dropMessage(GstBus *, GstMessage *message, gpointer)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
        GError *error = nullptr;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            gst_message_parse_error(message, &error, nullptr);
        else
            gst_message_parse_warning(message, &error, nullptr);
        qWarning("livekit: %s: %s", GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), error ? error->message : "?");
        if (error)
            g_error_free(error);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

constexpr int kReliableId = 100;
constexpr int kLossyId = 101;

// Runs `fn` on the peer's thread, unless the peer is gone by then.
template <typename Fn> void later(LkPeer *peer, Fn fn)
{
    QMetaObject::invokeMethod(
        peer,
        [p = QPointer<LkPeer>(peer), fn = std::move(fn)]() mutable {
            if (p)
                fn(p.data());
        },
        Qt::QueuedConnection);
}

QString sdpText(GstWebRTCSessionDescription *d)
{
    gchar *text = gst_sdp_message_as_text(d->sdp);
    QString s = QString::fromUtf8(text);
    g_free(text);
    return s;
}

// Offered as browsers do: every bundled section after the first at port 9 with the shared
// transport written out, not at port 0 with a=bundle-only, which some servers take as rejected.
// Only the text handed out changes; webrtcbin keeps its own description.
bool hasAttribute(const GstSDPMedia *media, const char *key)
{
    for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a)
        if (g_strcmp0(gst_sdp_media_get_attribute(media, a)->key, key) == 0)
            return true;
    return false;
}

QString bundledAtPort9(GstWebRTCSessionDescription *d)
{
    GstSDPMessage *copy = nullptr;
    gst_sdp_message_copy(d->sdp, &copy);
    const guint count = gst_sdp_message_medias_len(copy);
    const GstSDPMedia *first = count > 0 ? gst_sdp_message_get_media(copy, 0) : nullptr;
    for (guint i = 1; i < count; ++i) {
        auto *media = const_cast<GstSDPMedia *>(gst_sdp_message_get_media(copy, i));
        if (gst_sdp_media_get_port(media) != 0 || !hasAttribute(media, "bundle-only"))
            continue;
        gst_sdp_media_set_port_info(media, 9, gst_sdp_media_get_num_ports(media));
        for (guint a = gst_sdp_media_attributes_len(media); a-- > 0;)
            if (g_strcmp0(gst_sdp_media_get_attribute(media, a)->key, "bundle-only") == 0)
                gst_sdp_media_remove_attribute(media, a);
        for (const char *key : {"ice-ufrag", "ice-pwd", "fingerprint", "setup"}) {
            const gchar *value = gst_sdp_media_get_attribute_val(first, key);
            if (value && !hasAttribute(media, key))
                gst_sdp_media_add_attribute(media, key, value);
        }
        if (gst_sdp_media_connections_len(media) == 0 && gst_sdp_media_connections_len(first) > 0) {
            const GstSDPConnection *c = gst_sdp_media_get_connection(first, 0);
            gst_sdp_media_add_connection(media, c->nettype, c->addrtype, c->address, c->ttl, c->addr_number);
        }
    }
    gchar *text = gst_sdp_message_as_text(copy);
    QString s = QString::fromUtf8(text);
    g_free(text);
    gst_sdp_message_free(copy);
    return s;
}

// As the DTLS server this side answers the first ClientHello; as client, one the far side
// ignores costs a whole retransmit interval before the channels open.
void answerPassive(GstSDPMessage *sdp)
{
    for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
        auto *media = const_cast<GstSDPMedia *>(gst_sdp_message_get_media(sdp, i));
        for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
            const GstSDPAttribute *attr = gst_sdp_media_get_attribute(media, a);
            if (g_strcmp0(attr->key, "setup") == 0 && g_strcmp0(attr->value, "active") == 0) {
                GstSDPAttribute passive;
                gst_sdp_attribute_set(&passive, "setup", "passive");
                gst_sdp_media_replace_attribute(media, a, &passive);
            }
        }
    }
}

using Gate = std::shared_ptr<LkPeer::StreamGate>;

void dropGate(gpointer gate, GClosure *)
{
    delete static_cast<Gate *>(gate);
}

// A sender report makes the RTP session a source as a packet does, and so does each chunk of a
// source description; webrtcbin then files the SSRC under no section, and a description naming
// it later does not mend that. So a report, and a compound that describes a stream not yet
// admitted, waits at the gate as its stream's packets do. The reporter may describe itself;
// other reports (a receiver's, feedback) pass.
bool admittedCompound(LkPeer::StreamGate &gate, const guint8 *data, gsize size)
{
    std::optional<guint32> reporter;
    for (gsize at = 0; at + 4 <= size;) {
        const guint8 *head = data + at;
        if ((head[0] >> 6) != 2)
            return true;
        const gsize length = (gsize(GST_READ_UINT16_BE(head + 2)) + 1) * 4;
        if (at + length > size)
            return true;
        const int type = head[1];
        if ((type == GST_RTCP_TYPE_SR || type == GST_RTCP_TYPE_RR) && length >= 8) {
            const guint32 sender = GST_READ_UINT32_BE(head + 4);
            if (type == GST_RTCP_TYPE_SR && !gate.admits(sender))
                return false;
            if (!reporter)
                reporter = sender;
        } else if (type == GST_RTCP_TYPE_SDES) {
            gsize chunk = at + 4;
            for (int n = head[0] & 0x1f; n > 0 && chunk + 4 <= at + length; --n) {
                const guint32 ssrc = GST_READ_UINT32_BE(data + chunk);
                if (ssrc != reporter.value_or(0) && !gate.admits(ssrc))
                    return false;
                // Items run to a zero type; the chunk then pads to a word.
                gsize item = chunk + 4;
                while (item < at + length && data[item] != 0)
                    item += item + 1 < at + length ? 2 + data[item + 1] : 1;
                chunk = (item + 4) & ~gsize(3);
            }
        }
        at += length;
    }
    return true;
}

bool admittedReport(LkPeer::StreamGate &gate, GstBuffer *buffer)
{
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return true;
    const bool admitted = admittedCompound(gate, map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return admitted;
}

// RTCP shares the transport (rtcp-mux); its packet types fall in 64-95 after the marker bit.
bool admitted(LkPeer::StreamGate &gate, GstBuffer *buffer)
{
    guint8 head[12];
    if (gst_buffer_extract(buffer, 0, head, sizeof head) < sizeof head || (head[0] >> 6) != 2)
        return true;
    const int pt = head[1] & 0x7f;
    if (pt >= 64 && pt <= 95)
        return admittedReport(gate, buffer);
    return gate.admits(GST_READ_UINT32_BE(head + 8));
}

bool admittedRtcp(LkPeer::StreamGate &gate, GstBuffer *buffer)
{
    return admittedReport(gate, buffer);
}

template <bool (*kAdmitted)(LkPeer::StreamGate &, GstBuffer *)>
GstPadProbeReturn gateStream(GstPad *, GstPadProbeInfo *info, gpointer user)
{
    auto &gate = **static_cast<Gate *>(user);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
        return kAdmitted(gate, GST_PAD_PROBE_INFO_BUFFER(info)) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
        bool all = true;
        for (guint i = 0; i < gst_buffer_list_length(list) && all; ++i)
            all = kAdmitted(gate, gst_buffer_list_get(list, i));
        if (all)
            return GST_PAD_PROBE_OK;
        list = gst_buffer_list_make_writable(list);
        for (guint i = gst_buffer_list_length(list); i-- > 0;)
            if (!kAdmitted(gate, gst_buffer_list_get(list, i)))
                gst_buffer_list_remove(list, i, 1);
        GST_PAD_PROBE_INFO_DATA(info) = list;
        return gst_buffer_list_length(list) > 0 ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }
    return GST_PAD_PROBE_OK;
}

void gatePad(GstPad *pad, const Gate &gate)
{
    GstPadProbeCallback callback = nullptr;
    if (g_str_has_prefix(GST_PAD_NAME(pad), "recv_rtp_sink_"))
        callback = &gateStream<&admitted>;
    else if (g_str_has_prefix(GST_PAD_NAME(pad), "recv_rtcp_sink_"))
        callback = &gateStream<&admittedRtcp>;
    else
        return;
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), callback,
                      new Gate(gate), [](gpointer g) { delete static_cast<Gate *>(g); });
}

void rtpbinPadAdded(GstElement *, GstPad *pad, gpointer user)
{
    gatePad(pad, *static_cast<Gate *>(user));
}

using KeyFrameHub = std::shared_ptr<LkPeer::KeyFrameRequests>;

void dropHub(gpointer hub, GClosure *)
{
    delete static_cast<KeyFrameHub *>(hub);
}

// A PLI names the stream in its header, a FIR in each 8-byte entry of its FCI.
void feedbackRtcp(GObject *, guint type, guint fbtype, guint, guint mediaSsrc, GstBuffer *fci, gpointer user)
{
    auto &hub = *static_cast<KeyFrameHub *>(user);
    if (type != GST_RTCP_TYPE_PSFB)
        return;
    if (fbtype == GST_RTCP_PSFB_TYPE_PLI) {
        hub->dispatch(mediaSsrc);
    } else if (fbtype == GST_RTCP_PSFB_TYPE_FIR && fci) {
        GstMapInfo map;
        if (!gst_buffer_map(fci, &map, GST_MAP_READ))
            return;
        for (gsize at = 0; at + 8 <= map.size; at += 8)
            hub->dispatch(GST_READ_UINT32_BE(map.data + at));
        gst_buffer_unmap(fci, &map);
    }
}

bool madeBy(GstElement *element, const char *factory)
{
    GstElementFactory *f = gst_element_get_factory(element);
    return f && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), factory) == 0;
}

void watchSession(GstElement *element, const KeyFrameHub &hub)
{
    if (!madeBy(element, "rtpsession"))
        return;
    GObject *session = nullptr;
    g_object_get(element, "internal-session", &session, nullptr);
    if (!session)
        return;
    g_signal_connect_data(session, "on-feedback-rtcp", G_CALLBACK(&feedbackRtcp), new KeyFrameHub(hub), &dropHub,
                          GConnectFlags(0));
    g_object_unref(session);
}

// webrtcbin lists an inbound stream only while it holds its SSRC's section, which it would drop
// at the sender's timeout (five seconds: a muted microphone; see watchSessions) and learn again
// only of a new source. The RTP session goes on counting the source; its figures stand in for
// an entry webrtcbin leaves out.
GstStructure *withForgottenSources(const GstStructure *reply, GstElement *webrtc)
{
    GstStructure *out = gst_structure_copy(reply);
    std::set<guint> listed;
    const int n = gst_structure_n_fields(out);
    for (int i = 0; i < n; ++i) {
        const GValue *v = gst_structure_get_value(out, gst_structure_nth_field_name(out, i));
        if (!v || !GST_VALUE_HOLDS_STRUCTURE(v))
            continue;
        const GstStructure *st = gst_value_get_structure(v);
        GstWebRTCStatsType type;
        guint ssrc = 0;
        if (gst_structure_get(st, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr) &&
            type == GST_WEBRTC_STATS_INBOUND_RTP && gst_structure_get_uint(st, "ssrc", &ssrc))
            listed.insert(ssrc);
    }
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(webrtc));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        GObject *session = nullptr;
        if (madeBy(element, "rtpsession"))
            g_object_get(element, "internal-session", &session, nullptr);
        GstStructure *stats = nullptr;
        if (session)
            g_object_get(session, "stats", &stats, nullptr);
        const GValue *held = stats ? gst_structure_get_value(stats, "source-stats") : nullptr;
        // The session lists its sources in a GValueArray.
        const auto *sources =
            held && G_VALUE_HOLDS_BOXED(held) ? static_cast<const GValueArray *>(g_value_get_boxed(held)) : nullptr;
        for (guint i = 0; sources && i < sources->n_values; ++i) {
            const GValue *v = &sources->values[i];
            const GstStructure *src = GST_VALUE_HOLDS_STRUCTURE(v) ? gst_value_get_structure(v) : nullptr;
            guint ssrc = 0;
            gboolean internal = TRUE;
            guint64 packets = 0;
            if (!src || !gst_structure_get_uint(src, "ssrc", &ssrc) ||
                !gst_structure_get_boolean(src, "internal", &internal) || internal ||
                !gst_structure_get_uint64(src, "packets-received", &packets) || packets == 0 || listed.count(ssrc))
                continue;
            guint64 bytes = 0;
            gst_structure_get_uint64(src, "bytes-received", &bytes);
            gint lost = 0;
            gst_structure_get_int(src, "packets-lost", &lost);
            guint jitter = 0;
            gint clockRate = 0;
            gst_structure_get_uint(src, "jitter", &jitter);
            gst_structure_get_int(src, "clock-rate", &clockRate);
            GstStructure *entry = gst_structure_new(
                "inbound-rtp", "type", GST_TYPE_WEBRTC_STATS_TYPE, GST_WEBRTC_STATS_INBOUND_RTP, "ssrc", G_TYPE_UINT,
                ssrc, "packets-received", G_TYPE_UINT64, packets, "bytes-received", G_TYPE_UINT64, bytes,
                "packets-lost", G_TYPE_INT64, gint64(lost), "jitter", G_TYPE_DOUBLE,
                clockRate > 0 ? double(jitter) / clockRate : 0.0, nullptr);
            const std::string name = "rtp-source-inbound_" + std::to_string(ssrc);
            gst_structure_set(out, name.c_str(), GST_TYPE_STRUCTURE, entry, nullptr);
            gst_structure_free(entry);
            listed.insert(ssrc);
        }
        if (stats)
            gst_structure_free(stats);
        if (session)
            g_object_unref(session);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return out;
}

using Ended = std::shared_ptr<LkPeer::EndedStreams>;
constexpr auto kEndedKey = "tandro-ended-streams";

// The SSRC rtpssrcdemux files a packet under: an RTP packet's own, an RTCP compound's first
// report's sender. 0 for what it files under none.
guint32 demuxedSsrc(GstBuffer *buffer, bool rtcp)
{
    guint8 head[12];
    const gsize got = gst_buffer_extract(buffer, 0, head, sizeof head);
    if (got < 8 || (head[0] >> 6) != 2)
        return 0;
    if (rtcp)
        return head[1] == GST_RTCP_TYPE_SR || head[1] == GST_RTCP_TYPE_RR ? GST_READ_UINT32_BE(head + 4) : 0;
    return got == sizeof head ? GST_READ_UINT32_BE(head + 8) : 0;
}

// What the SSRC demuxer must not file. A report makes the demuxer a stream under its first
// sender as a packet does, and rtpbin its jitter buffer, for which webrtcbin finds no section
// unless an applied description names the SSRC. A sender report waited at the gate before the
// session; the others (a receiver's, with feedback) the session has taken, and they stop here.
struct DemuxGuard
{
    Ended ended;
    Gate gate;

    bool blocks(GstBuffer *buffer, bool rtcp) const
    {
        const guint32 ssrc = demuxedSsrc(buffer, rtcp);
        return ended->blocks(ssrc) || (rtcp && ssrc != 0 && !gate->admits(ssrc));
    }
};

template <bool kRtcp> GstPadProbeReturn dropAtDemux(GstPad *, GstPadProbeInfo *info, gpointer user)
{
    const auto &guard = *static_cast<DemuxGuard *>(user);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
        return guard.blocks(GST_PAD_PROBE_INFO_BUFFER(info), kRtcp) ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
        bool any = false;
        for (guint i = 0; i < gst_buffer_list_length(list) && !any; ++i)
            any = guard.blocks(gst_buffer_list_get(list, i), kRtcp);
        if (!any)
            return GST_PAD_PROBE_OK;
        list = gst_buffer_list_make_writable(list);
        for (guint i = gst_buffer_list_length(list); i-- > 0;)
            if (guard.blocks(gst_buffer_list_get(list, i), kRtcp))
                gst_buffer_list_remove(list, i, 1);
        GST_PAD_PROBE_INFO_DATA(info) = list;
        return gst_buffer_list_length(list) > 0 ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }
    return GST_PAD_PROBE_OK;
}

// Each session's SSRC demuxer meets ended streams' packets after the session has counted them.
void watchDemux(GstElement *element, const Ended &ended, const Gate &gate)
{
    if (!madeBy(element, "rtpssrcdemux"))
        return;
    const auto probe = [&](const char *name, GstPadProbeCallback callback) {
        if (GstPad *pad = gst_element_get_static_pad(element, name)) {
            gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                              callback, new DemuxGuard{ended, gate},
                              [](gpointer g) { delete static_cast<DemuxGuard *>(g); });
            gst_object_unref(pad);
        }
    };
    probe("sink", &dropAtDemux<false>);
    probe("rtcp_sink", &dropAtDemux<true>);
}

struct SessionWatch
{
    KeyFrameHub hub;
    Ended ended;
    Gate gate;
};

void sessionAdded(GstBin *, GstElement *element, gpointer user)
{
    const auto &watch = *static_cast<SessionWatch *>(user);
    watchSession(element, watch.hub);
    watchDemux(element, watch.ended, watch.gate);
}

// webrtcbin gives every sending transceiver an rtpredenc, a passthrough (payload type 0) unless
// RED was negotiated. Only audio asks for RED here; as Opus RED a packet carries the one before.
void redPayloadChanged(GObject *encoder, GParamSpec *, gpointer)
{
    gint pt = 0;
    g_object_get(encoder, "pt", &pt, nullptr);
    g_object_set(encoder, "distance", pt > 0 ? 1u : 0u, nullptr);
}

// rtpredenc builds each RED packet anew without the header extensions of the packet it wraps;
// the server reads who speaks from the audio level one of them carries. It makes one packet per
// packet in the same call, so what the sink side saw is put back on the way out.
struct RedExtensions
{
    std::vector<std::pair<guint8, QByteArray>> pending;
};

GstPadProbeReturn redInput(GstPad *, GstPadProbeInfo *info, gpointer user)
{
    auto *stash = static_cast<RedExtensions *>(user);
    stash->pending.clear();
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(GST_PAD_PROBE_INFO_BUFFER(info), GST_MAP_READ, &rtp))
        return GST_PAD_PROBE_OK;
    for (guint8 id = 1; id <= 14; ++id) {
        gpointer data = nullptr;
        guint size = 0;
        if (gst_rtp_buffer_get_extension_onebyte_header(&rtp, id, 0, &data, &size))
            stash->pending.emplace_back(id, QByteArray(static_cast<const char *>(data), qsizetype(size)));
    }
    gst_rtp_buffer_unmap(&rtp);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn redOutput(GstPad *, GstPadProbeInfo *info, gpointer user)
{
    auto *stash = static_cast<RedExtensions *>(user);
    if (stash->pending.empty())
        return GST_PAD_PROBE_OK;
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (gst_rtp_buffer_map(buffer, GST_MAP_READWRITE, &rtp)) {
        if (!gst_rtp_buffer_get_extension(&rtp))
            for (const auto &[id, bytes] : stash->pending)
                gst_rtp_buffer_add_extension_onebyte_header(&rtp, id, bytes.constData(), guint(bytes.size()));
        gst_rtp_buffer_unmap(&rtp);
    }
    stash->pending.clear();
    return GST_PAD_PROBE_OK;
}

// The transport's RTP output is linked to rtpbin only once a section receives; on the one
// connection that is a renegotiation while media already flows, and a packet pushed into the
// unlinked pad leaves that path dead for good. Until the link, such packets are dropped.
GstPadProbeReturn dropWhileUnlinked(GstPad *pad, GstPadProbeInfo *, gpointer)
{
    return gst_pad_is_linked(pad) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

void receiveBinAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    // webrtcbin's own element type; other versions without it are left as they are.
    if (g_strcmp0(G_OBJECT_TYPE_NAME(element), "TransportReceiveBin") != 0)
        return;
    if (GstPad *rtp = gst_element_get_static_pad(element, "rtp_src")) {
        gst_pad_add_probe(rtp, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &dropWhileUnlinked, nullptr, nullptr);
        gst_object_unref(rtp);
    }
}

void redEncoderAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (!madeBy(element, "rtpredenc"))
        return;
    g_signal_connect(element, "notify::pt", G_CALLBACK(&redPayloadChanged), nullptr);
    redPayloadChanged(G_OBJECT(element), nullptr, nullptr);
    auto *stash = new RedExtensions;
    g_object_set_data_full(G_OBJECT(element), "tandro-red-extensions", stash,
                           [](gpointer p) { delete static_cast<RedExtensions *>(p); });
    GstPad *in = gst_element_get_static_pad(element, "sink");
    GstPad *out = gst_element_get_static_pad(element, "src");
    gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, &redInput, stash, nullptr);
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BUFFER, &redOutput, stash, nullptr);
    gst_object_unref(in);
    gst_object_unref(out);
}

// Every sctpenc in `bin` flushes its sink pads: a send waiting for room in the association returns.
void flushDataSends(GstElement *bin)
{
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        if (madeBy(element, "sctpenc")) {
            GstIterator *pads = gst_element_iterate_sink_pads(element);
            GValue pad = G_VALUE_INIT;
            while (gst_iterator_next(pads, &pad) == GST_ITERATOR_OK) {
                gst_pad_send_event(GST_PAD(g_value_get_object(&pad)), gst_event_new_flush_start());
                g_value_reset(&pad);
            }
            g_value_unset(&pad);
            gst_iterator_free(pads);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

} // namespace

// What webrtcbin's threads reach the peer through. A callback holds the lock while it uses the
// peer; the destructor clears the peer under it, so it waits for a callback that is running and no
// later one finds the peer (nor calls the stream handler its owner has let go of). It lives as long
// as the pipeline, whose teardown outlives the peer.
struct LkPeer::Reach
{
    std::recursive_mutex lock;
    LkPeer *peer = nullptr;
};

struct LkPeer::Callbacks
{
    // The peer for as long as one callback runs; null once it is gone.
    class Reached
    {
    public:
        explicit Reached(gpointer user)
            : m_reach(*static_cast<Reach *>(user))
            , m_guard(m_reach.lock)
        {
        }
        LkPeer *peer() const { return m_reach.peer; }

    private:
        Reach &m_reach;
        std::lock_guard<std::recursive_mutex> m_guard;
    };

    // A promise's reply may come after the peer and its pipeline are gone: it keeps the reach.
    static GstPromise *promise(const std::shared_ptr<Reach> &reach, void (*done)(GstPromise *, gpointer))
    {
        return gst_promise_new_with_change_func(done, new std::shared_ptr<Reach>(reach),
                                                [](gpointer r) { delete static_cast<std::shared_ptr<Reach> *>(r); });
    }
    static const std::shared_ptr<Reach> &promised(gpointer user) { return *static_cast<std::shared_ptr<Reach> *>(user); }

    // Linked here and now: a pad left unlinked stops the whole bundle.
    static void padAdded(GstElement *, GstPad *pad, gpointer user)
    {
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
            return;
        const Reached reached(user);
        LkPeer *self = reached.peer();
        if (!self)
            return;
        QString msid;
        GstWebRTCRTPTransceiver *t = nullptr;
        g_object_get(pad, "transceiver", &t, nullptr);
        Incoming incoming;
        {
            std::lock_guard guard(self->m_mediaLock);
            if (t) {
                gchar *mid = nullptr;
                g_object_get(t, "mid", &mid, nullptr);
                const auto it = self->m_remoteMsids.find(QString::fromUtf8(mid));
                if (it != self->m_remoteMsids.end())
                    msid = it->second;
                g_free(mid);
            }
            incoming = self->m_incoming;
        }
        if (t)
            gst_object_unref(t);
        const QStringList parts = msid.split(QLatin1Char(' '));
        if (incoming) {
            incoming(self->m_pipeline, pad, parts.value(0), parts.value(1));
            if (gst_pad_is_linked(pad))
                return;
        }
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(self->m_pipeline), sink);
        gst_element_sync_state_with_parent(sink);
        GstPad *sinkPad = gst_element_get_static_pad(sink, "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
    }

    static void iceCandidate(GstElement *, guint mline, gchar *candidate, gpointer user)
    {
        const QString c = QString::fromUtf8(candidate);
        const Reached reached(user);
        LkPeer *self = reached.peer();
        if (!self || (self->m_loopbackOnly && !loopbackCandidate(c)))
            return;
        later(self, [mline, c](LkPeer *p) {
            const QString mid = int(mline) < p->m_mids.size() ? p->m_mids.at(int(mline)) : QString::number(mline);
            Q_EMIT p->localCandidate(int(mline), mid, c);
        });
    }

    static void dataChannel(GstElement *, GstWebRTCDataChannel *channel, gpointer user)
    {
        // Listened to before this returns: the far end may send at once (a server flushes what it
        // held for a newcomer when the channel opens), and webrtcbin drops what nobody hears.
        const Reached reached(user);
        LkPeer *peer = reached.peer();
        if (!peer)
            return;
        g_object_ref(channel);
        {
            std::lock_guard guard(peer->m_earlyLock);
            peer->m_early.push_back(channel);
        }
        g_signal_connect(channel, "on-message-data", G_CALLBACK(&Callbacks::message), user);
        g_signal_connect(channel, "on-open", G_CALLBACK(&Callbacks::opened), user);
        later(peer, [channel](LkPeer *p) {
            {
                std::lock_guard guard(p->m_earlyLock);
                std::erase(p->m_early, channel);
            }
            p->adopt(channel, true);
            g_object_unref(channel);
        });
    }

    static void connectionState(GObject *webrtc, GParamSpec *, gpointer user)
    {
        GstWebRTCPeerConnectionState state;
        g_object_get(webrtc, "connection-state", &state, nullptr);
        const Reached reached(user);
        if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED && reached.peer())
            later(reached.peer(), [](LkPeer *p) { p->fail(QStringLiteral("peer connection failed")); });
    }

    static void message(GstWebRTCDataChannel *channel, GBytes *bytes, gpointer user)
    {
        gsize size = 0;
        const auto *data = static_cast<const char *>(g_bytes_get_data(bytes, &size));
        QByteArray copy(data, qsizetype(size));
        gchar *label = nullptr;
        g_object_get(channel, "label", &label, nullptr);
        const Channel kind = qstrcmp(label, "_lossy") == 0 ? Channel::Lossy : Channel::Reliable;
        g_free(label);
        const Reached reached(user);
        if (reached.peer())
            later(reached.peer(), [kind, copy](LkPeer *p) { Q_EMIT p->dataReceived(kind, copy); });
    }

    static void opened(GstWebRTCDataChannel *, gpointer user)
    {
        const Reached reached(user);
        if (reached.peer())
            later(reached.peer(), [](LkPeer *p) {
                if (p->channelsOpen())
                    Q_EMIT p->channelsOpened();
            });
    }

    // The offer or answer is ready: make it local and hand it out.
    static void described(GstPromise *promise, gpointer user)
    {
        const Reached reached(promised(user).get());
        LkPeer *self = reached.peer();
        if (!self) {
            gst_promise_unref(promise);
            return;
        }
        const GstStructure *reply = gst_promise_get_reply(promise);
        GstWebRTCSessionDescription *d = nullptr;
        const char *field = reply && gst_structure_has_field(reply, "offer") ? "offer" : "answer";
        if (reply)
            gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &d, nullptr);
        gst_promise_unref(promise);
        if (!d) {
            later(self, [](LkPeer *p) { p->fail(QStringLiteral("webrtcbin made no session description")); });
            return;
        }
        const bool offer = d->type == GST_WEBRTC_SDP_TYPE_OFFER;
        if (!offer)
            answerPassive(d->sdp);
        const QString type = QString::fromLatin1(field);
        const QString sdp = offer ? bundledAtPort9(d) : sdpText(d);
        {
            std::lock_guard guard(self->m_holdLock);
            if (offer && self->m_hold) {
                if (self->m_held)
                    gst_webrtc_session_description_free(self->m_held);
                self->m_held = d;
                d = nullptr;
            }
        }
        if (d)
            self->applyLocal(d);
        later(self, [type, sdp](LkPeer *p) {
            p->m_mids = midsOf(sdp);
            Q_EMIT p->localDescription(type, sdp);
        });
    }

    // A set-description promise's reply, handed on with whether the description was applied
    // (and why not) while the peer is still there.
    using Applied = void (*)(LkPeer *, bool applied, const QString &why, gpointer user);
    static void settle(GstPromise *done, gpointer user, Applied then)
    {
        const GstStructure *reply = gst_promise_get_reply(done);
        GError *error = nullptr;
        if (reply && gst_structure_has_field(reply, "error"))
            gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
        const bool applied = !reply || !gst_structure_has_field(reply, "error");
        const QString why = error ? QString::fromUtf8(error->message) : QStringLiteral("refused");
        if (error)
            g_error_free(error);
        gst_promise_unref(done);
        const Reached reached(promised(user).get());
        if (LkPeer *self = reached.peer())
            then(self, applied, why, user);
    }

    // A transceiver the answer made learns its section's mid only once the answer is this side's
    // description; a stream that came before would find no track by that mid. An answer
    // webrtcbin cannot apply (a section that changed kind or sends again after going inactive)
    // was sent all the same: nothing on that connection would be heard from then on.
    static void answerSet(GstPromise *done, gpointer user)
    {
        settle(done, user, [](LkPeer *self, bool applied, const QString &why, gpointer) {
            if (applied)
                self->m_gate->answered();
            else
                later(self, [why](LkPeer *p) { p->fail(QStringLiteral("this side's answer cannot be applied: ") + why); });
        });
    }

    static void remoteSet(GstPromise *done, gpointer user) { settle(done, user, &remoteApplied); }

    static void remoteApplied(LkPeer *self, bool applied, const QString &why, gpointer user)
    {
        self->m_gate->described(applied);
        // The far end goes on as if it were applied: nothing it sends from now on would be heard.
        if (!applied) {
            later(self, [why](LkPeer *p) { p->fail(QStringLiteral("the far end's description cannot be applied: ") + why); });
            return;
        }
        GstWebRTCSignalingState state;
        g_object_get(self->m_webrtc, "signaling-state", &state, nullptr);
        if (state == GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_OFFER) {
            g_signal_emit_by_name(self->m_webrtc, "create-answer", nullptr,
                                  promise(promised(user), &Callbacks::described));
        }
    }
};

void LkPeer::warmUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The global pool is waited for when the application ends, so this never races the exit.
        QThreadPool::globalInstance()->start([] {
            if (!gst_is_initialized())
                gst_init(nullptr, nullptr);
            if (GstElement *dtls = gst_element_factory_make("dtlsdec", nullptr))
                gst_object_unref(dtls);
        });
    });
}

LkPeer::LkPeer(const QString &name, QObject *parent)
    : LkPeer(name, loopbackOnlyByDefault(), parent)
{
}

LkPeer::LkPeer(const QString &name, bool loopbackOnly, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_loopbackOnly(loopbackOnly)
    , m_reach(std::make_shared<Reach>())
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    m_pipeline = gst_pipeline_new(name.toUtf8().constData());
    GstElement *webrtc = gst_element_factory_make("webrtcbin", nullptr);
    if (!m_pipeline || !webrtc) {
        m_error = tr("GStreamer's webrtcbin is not installed.");
        if (webrtc)
            gst_object_unref(webrtc);
        return;
    }
    m_webrtc = webrtc;
    if (GstBus *bus = gst_element_get_bus(m_pipeline)) {
        gst_bus_set_sync_handler(bus, &dropMessage, nullptr, nullptr);
        gst_object_unref(bus);
    }
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);

    // No UPnP discovery (multicast to the whole network), no ICE-TCP candidates; with the
    // loopback setting the one local address is 127.0.0.1, where libnice gathers nothing by itself.
    GObject *ice = nullptr;
    g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
    if (ice) {
        gboolean added = FALSE;
        if (m_loopbackOnly)
            g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &added);
        GObject *agent = nullptr;
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
            g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            g_object_set(agent, "upnp", FALSE, "ice-tcp", FALSE, nullptr);
            g_object_unref(agent);
        }
        g_object_unref(ice);
    }
    m_reach->peer = this;
    g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&Callbacks::iceCandidate), m_reach.get());
    g_signal_connect(m_webrtc, "on-data-channel", G_CALLBACK(&Callbacks::dataChannel), m_reach.get());
    g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(&Callbacks::connectionState), m_reach.get());
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&Callbacks::padAdded), m_reach.get());
    watchSessions();
    g_signal_connect(m_webrtc, "deep-element-added", G_CALLBACK(&redEncoderAdded), nullptr);
    g_signal_connect(m_webrtc, "deep-element-added", G_CALLBACK(&receiveBinAdded), nullptr);
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

// rtpbin turns a PLI into an upstream GstForceKeyUnit that no funnel in front of it routes to a
// simulcast layer's encoder; the senders hear the requests straight from the RTP sessions.
void LkPeer::watchSessions()
{
    GstIterator *it = gst_bin_iterate_elements(GST_BIN(m_webrtc));
    GValue item = G_VALUE_INIT;
    GstElement *rtpbin = nullptr;
    while (!rtpbin && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *e = GST_ELEMENT(g_value_get_object(&item));
        if (madeBy(e, "rtpbin"))
            rtpbin = GST_ELEMENT(gst_object_ref(e));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    if (!rtpbin) {
        qWarning("livekit: %s: no rtpbin inside webrtcbin; key-frame requests go unheard", qUtf8Printable(m_name));
        return;
    }
    g_signal_connect_data(rtpbin, "element-added", G_CALLBACK(&sessionAdded), new SessionWatch{m_keyFrames, m_ended, m_gate},
                          [](gpointer watch, GClosure *) { delete static_cast<SessionWatch *>(watch); },
                          GConnectFlags(0));
    g_object_set_data_full(G_OBJECT(rtpbin), kEndedKey, new Ended(m_ended),
                           [](gpointer e) { delete static_cast<Ended *>(e); });
    // webrtcbin forgets a remote SSRC's section when its source falls silent, times out or says
    // bye, and maps a pad rtpbin makes for it afterwards (its stream back after the pad was
    // cleared, or a new payload type) to the first section, which crashes 1.22 when that one is
    // the data channel. A section keeps its SSRC, so what the descriptions taught it stays.
    for (const char *forgets : {"on-sender-timeout", "on-timeout", "on-bye-ssrc", "on-bye-timeout"})
        g_signal_handlers_block_matched(rtpbin, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                        g_signal_lookup(forgets, G_OBJECT_TYPE(rtpbin)), 0, nullptr, nullptr,
                                        m_webrtc);
    g_signal_connect_data(rtpbin, "pad-added", G_CALLBACK(&rtpbinPadAdded), new Gate(m_gate), &dropGate,
                          GConnectFlags(0));
    it = gst_element_iterate_sink_pads(rtpbin);
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        gatePad(GST_PAD(g_value_get_object(&item)), m_gate);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    it = gst_bin_iterate_elements(GST_BIN(rtpbin));
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        watchSession(GST_ELEMENT(g_value_get_object(&item)), m_keyFrames);
        watchDemux(GST_ELEMENT(g_value_get_object(&item)), m_ended, m_gate);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    gst_object_unref(rtpbin);
}

LkPeer::~LkPeer()
{
    {
        std::lock_guard guard(m_reach->lock);
        m_reach->peer = nullptr;
    }
    if (m_held)
        gst_webrtc_session_description_free(m_held);
    for (GstWebRTCDataChannel *c : {m_reliable, m_lossy}) {
        if (c) {
            g_signal_handlers_disconnect_by_data(c, m_reach.get());
            g_object_unref(c);
        }
    }
    {
        std::lock_guard guard(m_earlyLock);
        for (GstWebRTCDataChannel *c : m_early) {
            g_signal_handlers_disconnect_by_data(c, m_reach.get());
            g_object_unref(c);
        }
        m_early.clear();
    }
    if (m_pipeline) {
        g_signal_handlers_disconnect_by_data(m_webrtc, m_reach.get());
        // sctpenc's sink holds a send that waits for room in the association (a backlog the far
        // side did not take); stopping the pipeline waits for it. Flushed, it returns; and the
        // stop itself runs on the teardown thread, so nothing of it ever holds the owner's thread.
        flushDataSends(m_webrtc);
        PipelineTeardown::shared().take([pipeline = m_pipeline, keep = m_reach]() mutable {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
            keep.reset();
        });
    } else if (m_webrtc) {
        gst_object_unref(m_webrtc);
    }
}

// webrtcbin's pad targets rtpbin's "recv_rtp_src_<session>_<ssrc>_<pt>". Cleared, the SSRC's
// demuxer pads go, and with them rtpbin's jitter buffer and payload demuxer for the stream.
// rtpbin's own pad stays when an FEC decoder feeds it (webrtcbin asks for one on each stream):
// it goes here, or the SSRC back on a reused section would find its pad name taken and get none.
void LkPeer::endStream(GstPad *pad, uint32_t ssrc, const QString &trackId)
{
    GstPad *target = GST_IS_GHOST_PAD(pad) ? gst_ghost_pad_get_target(GST_GHOST_PAD(pad)) : nullptr;
    if (!target)
        return;
    guint session = 0, named = 0, pt = 0;
    GstElement *rtpbin = gst_pad_get_parent_element(target);
    const bool parsed = sscanf(GST_PAD_NAME(target), "recv_rtp_src_%u_%u_%u", &session, &named, &pt) == 3;
    auto *ended = rtpbin ? static_cast<Ended *>(g_object_get_data(G_OBJECT(rtpbin), kEndedKey)) : nullptr;
    if (ended && parsed && (ssrc == 0 || named == ssrc)) {
        (*ended)->end(named, trackId);
        g_signal_emit_by_name(rtpbin, "clear-ssrc", session, named);
        if (GST_OBJECT_PARENT(target) == GST_OBJECT(rtpbin)) {
            gst_pad_set_active(target, FALSE);
            gst_element_remove_pad(rtpbin, target);
        }
    }
    gst_object_unref(target);
    if (rtpbin)
        gst_object_unref(rtpbin);
}

void LkPeer::stopLater(std::function<void()> job)
{
    PipelineTeardown::shared().take(std::move(job));
}

void LkPeer::createDataChannels(bool negotiated)
{
    if (!m_webrtc)
        return;
    auto make = [&](const char *label, bool ordered, int id) {
        GstStructure *opts = negotiated ? gst_structure_new("opts", "ordered", G_TYPE_BOOLEAN, ordered, "negotiated",
                                                            G_TYPE_BOOLEAN, TRUE, "id", G_TYPE_INT, id, nullptr)
                                        : gst_structure_new("opts", "ordered", G_TYPE_BOOLEAN, ordered, nullptr);
        if (!ordered)
            gst_structure_set(opts, "max-retransmits", G_TYPE_INT, 0, nullptr);
        GstWebRTCDataChannel *channel = nullptr;
        g_signal_emit_by_name(m_webrtc, "create-data-channel", label, opts, &channel);
        gst_structure_free(opts);
        if (channel) {
            adopt(channel);
            g_object_unref(channel);
        }
    };
    make("_reliable", true, kReliableId);
    make("_lossy", false, kLossyId);
}

void LkPeer::createOffer()
{
    if (m_webrtc)
        g_signal_emit_by_name(m_webrtc, "create-offer", nullptr,
                              Callbacks::promise(m_reach, &Callbacks::described));
}

void LkPeer::applyLocal(GstWebRTCSessionDescription *d)
{
    const bool answer = d->type == GST_WEBRTC_SDP_TYPE_ANSWER;
    g_signal_emit_by_name(m_webrtc, "set-local-description", d,
                          answer ? Callbacks::promise(m_reach, &Callbacks::answerSet) : nullptr);
    gst_webrtc_session_description_free(d);
}

void LkPeer::holdOffers()
{
    std::lock_guard guard(m_holdLock);
    m_hold = true;
}

void LkPeer::release()
{
    GstWebRTCSessionDescription *d = nullptr;
    {
        std::lock_guard guard(m_holdLock);
        m_hold = false;
        d = std::exchange(m_held, nullptr);
    }
    if (d && m_webrtc)
        applyLocal(d);
    else if (d)
        gst_webrtc_session_description_free(d);
}

void LkPeer::setIceServers(const QList<IceServer> &servers, bool relayOnly)
{
    if (!m_webrtc)
        return;
    bool stun = false;
    for (const IceServer &server : servers) {
        for (const QString &url : gstIceUrls(server)) {
            const QByteArray u = url.toUtf8();
            if (url.startsWith(QLatin1String("stun://"))) {
                // webrtcbin takes one STUN server.
                if (!std::exchange(stun, true))
                    g_object_set(m_webrtc, "stun-server", u.constData(), nullptr);
                continue;
            }
            gboolean added = FALSE;
            g_signal_emit_by_name(m_webrtc, "add-turn-server", u.constData(), &added);
            if (!added)
                qWarning("livekit: %s: webrtcbin refused a TURN server", qUtf8Printable(m_name));
        }
    }
    g_object_set(m_webrtc, "ice-transport-policy",
                 relayOnly ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL, nullptr);
}

void LkPeer::setRemoteDescription(const QString &type, const QString &sdp)
{
    if (!m_webrtc)
        return;
    GstSDPMessage *message = nullptr;
    gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message);
    if (!message) {
        fail(QStringLiteral("unreadable remote description"));
        return;
    }
    {
        std::lock_guard guard(m_mediaLock);
        m_remoteMsids = msidsOf(sdp);
    }
    const bool offer = type == QLatin1String("offer");
    m_gate->describing(sdp, offer);
    m_ended->describing(sdp);
    GstWebRTCSessionDescription *d =
        gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    g_signal_emit_by_name(m_webrtc, "set-remote-description", d,
                          Callbacks::promise(m_reach, &Callbacks::remoteSet));
    gst_webrtc_session_description_free(d);
}

void LkPeer::addRemoteCandidate(int mlineIndex, const QString &candidate)
{
    // With the loopback setting, never a path off this machine.
    if (!m_webrtc || (m_loopbackOnly && !loopbackCandidate(candidate)))
        return;
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(std::max(0, mlineIndex)),
                          candidate.toUtf8().constData());
}

GstPad *LkPeer::requestSinkPad(const QString &streamId, bool video)
{
    if (!m_webrtc)
        return nullptr;
    GstPad *pad = gst_element_request_pad_simple(m_webrtc, "sink_%u");
    if (!pad)
        return nullptr;
    g_object_set(pad, "msid", streamId.toUtf8().constData(), nullptr);
    GstWebRTCRTPTransceiver *t = nullptr;
    g_object_get(pad, "transceiver", &t, nullptr);
    if (t) {
        g_object_set(t, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, nullptr);
        if (video)
            g_object_set(t, "do-nack", TRUE, nullptr);
        gst_object_unref(t);
    }
    return pad;
}

void LkPeer::addReceiveSections(int audios, int videos)
{
    if (!m_webrtc)
        return;
    auto add = [this](const char *caps, bool video) {
        GstCaps *c = gst_caps_from_string(caps);
        GstWebRTCRTPTransceiver *t = nullptr;
        g_signal_emit_by_name(m_webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, c, &t);
        gst_caps_unref(c);
        if (t) {
            if (video)
                g_object_set(t, "do-nack", TRUE, nullptr);
            gst_object_unref(t);
        }
    };
    for (int i = 0; i < audios; ++i)
        add("application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000,encoding-params=(string)2",
            false);
    // Asks for key frames by PLI, as a new subscriber must.
    for (int i = 0; i < videos; ++i)
        add("application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000,"
            "rtcp-fb-nack-pli=(boolean)true,rtcp-fb-ccm-fir=(boolean)true,rtcp-fb-nack=(boolean)true",
            true);
}

void LkPeer::requestStats(StatsReply done)
{
    if (!m_webrtc)
        return;
    struct Hold {
        StatsReply done;
        GstElement *webrtc;
    };
    auto *hold = new Hold{std::move(done), GST_ELEMENT(gst_object_ref(m_webrtc))};
    GstPromise *promise = gst_promise_new_with_change_func(
        [](GstPromise *p, gpointer user) {
            auto *h = static_cast<Hold *>(user);
            const GstStructure *reply =
                gst_promise_wait(p) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(p) : nullptr;
            GstStructure *full = reply ? withForgottenSources(reply, h->webrtc) : nullptr;
            h->done(full);
            if (full)
                gst_structure_free(full);
            gst_promise_unref(p);
        },
        hold, [](gpointer user) {
            auto *h = static_cast<Hold *>(user);
            gst_object_unref(h->webrtc);
            delete h;
        });
    g_signal_emit_by_name(m_webrtc, "get-stats", nullptr, promise);
}

QString LkPeer::remoteDescription() const
{
    if (!m_webrtc)
        return {};
    GstWebRTCSessionDescription *d = nullptr;
    g_object_get(m_webrtc, "current-remote-description", &d, nullptr);
    if (!d)
        return {};
    const QString sdp = sdpText(d);
    gst_webrtc_session_description_free(d);
    return sdp;
}

void LkPeer::setIncoming(Incoming incoming)
{
    std::lock_guard guard(m_mediaLock);
    m_incoming = std::move(incoming);
}

bool LkPeer::channelsOpen() const
{
    auto open = [](GstWebRTCDataChannel *c) {
        if (!c)
            return false;
        GstWebRTCDataChannelState state;
        g_object_get(c, "ready-state", &state, nullptr);
        return state == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
    };
    return open(m_reliable) && open(m_lossy);
}

bool LkPeer::transportConnected() const
{
    if (!m_webrtc)
        return false;
    GstWebRTCPeerConnectionState state;
    g_object_get(m_webrtc, "connection-state", &state, nullptr);
    return state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED;
}

QString LkPeer::stateText() const
{
    if (!m_webrtc)
        return m_name + QStringLiteral(": none");
    GstWebRTCPeerConnectionState connection;
    GstWebRTCICEConnectionState ice;
    g_object_get(m_webrtc, "connection-state", &connection, "ice-connection-state", &ice, nullptr);
    auto named = [](int value, std::initializer_list<const char *> names) {
        return value >= 0 && size_t(value) < names.size() ? QString::fromLatin1(names.begin()[value])
                                                          : QString::number(value);
    };
    auto channel = [&](GstWebRTCDataChannel *c) {
        if (!c)
            return QStringLiteral("none");
        GstWebRTCDataChannelState state;
        g_object_get(c, "ready-state", &state, nullptr);
        return named(int(state), {"new", "connecting", "open", "closing", "closed"});
    };
    return QStringLiteral("%1: connection %2, ice %3, channels %4/%5")
        .arg(m_name,
             named(int(connection), {"new", "connecting", "connected", "disconnected", "failed", "closed"}),
             named(int(ice), {"new", "checking", "connected", "completed", "failed", "disconnected", "closed"}),
             channel(m_reliable), channel(m_lossy));
}

bool LkPeer::send(Channel channel, const QByteArray &bytes)
{
    GstWebRTCDataChannel *c = channel == Channel::Lossy ? m_lossy : m_reliable;
    if (!c)
        return false;
    GBytes *b = g_bytes_new(bytes.constData(), gsize(bytes.size()));
    GError *error = nullptr;
    const gboolean ok = gst_webrtc_data_channel_send_data_full(c, b, &error);
    g_bytes_unref(b);
    if (error) {
        qWarning("livekit: %s: sending data failed: %s", qUtf8Printable(m_name), error->message);
        g_error_free(error);
    }
    return ok;
}

void LkPeer::adopt(GstWebRTCDataChannel *channel, bool listening)
{
    gchar *label = nullptr;
    g_object_get(channel, "label", &label, nullptr);
    const QByteArray name(label);
    g_free(label);
    GstWebRTCDataChannel **slot = name == "_reliable" ? &m_reliable : name == "_lossy" ? &m_lossy : nullptr;
    if (!slot) {
        if (listening)
            g_signal_handlers_disconnect_by_data(channel, m_reach.get());
        return;
    }
    if (*slot == channel)
        return;
    if (*slot) {
        g_signal_handlers_disconnect_by_data(*slot, m_reach.get());
        g_object_unref(*slot);
    }
    *slot = GST_WEBRTC_DATA_CHANNEL(g_object_ref(channel));
    if (!listening) {
        g_signal_connect(channel, "on-message-data", G_CALLBACK(&Callbacks::message), m_reach.get());
        g_signal_connect(channel, "on-open", G_CALLBACK(&Callbacks::opened), m_reach.get());
    }
    if (channelsOpen())
        later(this, [](LkPeer *p) { Q_EMIT p->channelsOpened(); });
}

void LkPeer::fail(const QString &reason)
{
    qWarning("livekit: %s: %s", qUtf8Printable(m_name), qUtf8Printable(reason));
    Q_EMIT connectionFailed(reason);
}

} // namespace tandro::livekit
