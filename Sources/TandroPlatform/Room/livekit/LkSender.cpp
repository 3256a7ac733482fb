#include "LkSender.h"

#include "LkPeer.h"
#include "LkElements.h"
#include "LkFrameCrypt.h"
#include "LkSealedVp8Pay.h"

#include <QPointer>

#include "../AudioBuffer.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtphdrext.h>
#include <gst/video/video.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tandro::room {

namespace {

constexpr int kAudioLevelExtension = 1;
constexpr const char *kAudioLevelUri = "urn:ietf:params:rtp-hdrext:ssrc-audio-level";
constexpr int kStreamIdExtension = 4;
constexpr const char *kStreamIdUri = "urn:ietf:params:rtp-hdrext:sdes:rtp-stream-id";

constexpr int kDefaultVideoBitrate = 1'500'000;
constexpr int kDefaultAudioBitrate = 32'000;

// Real time, constant bit rate, no look-ahead, at the fixed speeds browsers use for a camera:
// 6, and 4 below CIF, where a frame costs little anyway. A positive cpu-used lets libvpx pick
// its speed from the time left in each frame, and on an idle machine it spends that time.
// Blocks that did not change are skipped (static threshold), as browsers do. One thread up to
// 720p: libvpx's VP8 threads spin while they wait for each other, which on a busy machine costs
// more than the second thread saves, and one thread encodes 720p in real time. Key frames come
// when a receiver asks for one (every server and receive branch here does), not every two seconds.
GstElement *vp8Encoder(int bitrate, VideoDimensions size)
{
    GstElement *enc = lkMake("vp8enc");
    const int pixels = size.width * size.height;
    const int threads = pixels > 1280 * 720 ? 2 : 1;
    const int speed = pixels > 0 && pixels < 352 * 288 ? -4 : -6;
    if (enc)
        g_object_set(enc, "deadline", gint64(1), "cpu-used", speed, "static-threshold", 1, "keyframe-max-dist", 3000,
                     "error-resilient", 1, "target-bitrate", bitrate > 0 ? bitrate : kDefaultVideoBitrate, "end-usage",
                     1, "lag-in-frames", 0, "threads", threads, nullptr);
    return enc;
}

GstElement *vp8Payloader()
{
    GstElement *pay = lkMake("rtpvp8pay");
    if (pay) {
        gst_util_set_object_arg(G_OBJECT(pay), "picture-id-mode", "15-bit");
        g_object_set(pay, "mtu", 1200u, "pt", 96u, nullptr);
    }
    return pay;
}

// A receiver may ask for key frames: without "nack pli" in the offer, servers never send a PLI
// and a new subscriber waits for the next periodic key frame.
GstCaps *vp8Preferences()
{
    return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name", G_TYPE_STRING,
                               "VP8", "payload", G_TYPE_INT, 96, "clock-rate", G_TYPE_INT, 90000, "rtcp-fb-nack-pli",
                               G_TYPE_BOOLEAN, TRUE, "rtcp-fb-ccm-fir", G_TYPE_BOOLEAN, TRUE, "rtcp-fb-nack",
                               G_TYPE_BOOLEAN, TRUE, nullptr);
}

// Stereo is said in the offer's fmtp too: receivers that read it decode two channels.
GstCaps *opusPreferences(bool stereo)
{
    GstCaps *caps =
        gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name", G_TYPE_STRING,
                            "OPUS", "payload", G_TYPE_INT, 111, "clock-rate", G_TYPE_INT, 48000, "encoding-params",
                            G_TYPE_STRING, "2", nullptr);
    if (stereo)
        gst_caps_set_simple(caps, "stereo", G_TYPE_STRING, "1", "sprop-stereo", G_TYPE_STRING, "1", nullptr);
    return caps;
}

// A picture source's queue: an encoder slower than the source (a loaded machine, a large screen)
// takes the newest frames, the older ones waiting for it are dropped. Without a bound the appsrc
// keeps every frame, and what the others see falls further behind the screen each second.
void keepNewestFrames(GstElement *src)
{
    if (!src)
        return;
    g_object_set(src, "max-buffers", guint64(2), nullptr);
    gst_util_set_object_arg(G_OBJECT(src), "leaky-type", "downstream");
}

} // namespace

// Simulcast without an encodings API: the transceiver's codec preferences announce the RIDs,
// and each layer's payloader stamps its RID into every packet; one funnel feeds the pad.
bool LkSender::buildSimulcast(tandro::livekit::LkPeer &peer)
{
    const auto &layers = m_options.layers;
    GstElement *src = lkMake("appsrc");
    if (src)
        g_object_set(src, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "max-bytes",
                     guint64(8 << 20), "block", FALSE, nullptr);
    keepNewestFrames(src);
    GstElement *convert = lkMake("videoconvert");
    GstElement *tee = lkMake("tee");
    GstElement *funnel = lkMake("rtpfunnel");
    std::vector<GstElement *> all{src, convert, tee, funnel};
    std::vector<std::vector<GstElement *>> branches;
    for (const Layer &layer : layers) {
        GstElement *queue = lkMake("queue");
        GstElement *scale = lkMake("videoscale");
        GstElement *filter = lkMake("capsfilter");
        GstElement *enc = vp8Encoder(layer.bitrate, layer.size);
        // Sealed frames: our own packetizer, which stamps the RID itself.
        const bool sealed = m_options.e2ee != nullptr;
        GstElement *pay = sealed ? LkSealedVp8Pay::make(m_options.e2ee, layer.rid, kStreamIdExtension) : vp8Payloader();
        if (queue)
            g_object_set(queue, "max-size-buffers", 2u, "max-size-bytes", 0u, "max-size-time", guint64(0), "leaky", 2,
                         nullptr);
        if (filter) {
            // Square pixels, so a picture of another shape (a camera turned to stand) is fitted
            // whole with black bars instead of stretched to the layer: VP8 carries no pixel
            // aspect for the receiver to undo it.
            GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                                layer.size.width, "height", G_TYPE_INT, layer.size.height,
                                                "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
            g_object_set(filter, "caps", caps, nullptr);
            gst_caps_unref(caps);
        }
        if (pay && !sealed) {
            GstRTPHeaderExtension *ext = gst_rtp_header_extension_create_from_uri(kStreamIdUri);
            if (!ext) {
                qWarning("livekit: the RTP stream id header extension is missing");
                gst_object_unref(pay);
                pay = nullptr;
            } else {
                gst_rtp_header_extension_set_id(ext, kStreamIdExtension);
                g_object_set(ext, "rid", layer.rid.toUtf8().constData(), nullptr);
                g_signal_emit_by_name(pay, "add-extension", ext);
                gst_object_unref(ext);
            }
        }
        branches.push_back({queue, scale, filter, enc, pay});
        m_payloaders.push_back(pay);
        m_encoders.push_back(enc);
        all.insert(all.end(), {queue, scale, filter, enc, pay});
    }
    if (std::any_of(all.begin(), all.end(), [](GstElement *e) { return !e; })) {
        for (GstElement *e : all)
            if (e)
                gst_object_unref(e);
        return false;
    }
    m_sinkPad = peer.requestSinkPad(m_options.streamId, true);
    if (!m_sinkPad) {
        for (GstElement *e : all)
            gst_object_unref(e);
        return false;
    }
    QStringList rids;
    for (const Layer &layer : layers)
        rids << layer.rid;
    GstCaps *prefs = vp8Preferences();
    for (const QString &rid : rids)
        gst_caps_set_simple(prefs, QStringLiteral("rid-%1").arg(rid).toUtf8().constData(), G_TYPE_STRING, "send",
                            nullptr);
    gst_caps_set_simple(prefs, "a-simulcast", G_TYPE_STRING, ("send " + rids.join(';')).toUtf8().constData(),
                        QStringLiteral("extmap-%1").arg(kStreamIdExtension).toUtf8().constData(), G_TYPE_STRING,
                        kStreamIdUri, nullptr);
    GstWebRTCRTPTransceiver *t = nullptr;
    g_object_get(m_sinkPad, "transceiver", &t, nullptr);
    if (t) {
        g_object_set(t, "codec-preferences", prefs, nullptr);
        gst_object_unref(t);
    }
    gst_caps_unref(prefs);

    for (GstElement *e : all)
        gst_bin_add(GST_BIN(m_pipeline), GST_ELEMENT(gst_object_ref(e)));
    bool linked = gst_element_link_many(src, convert, tee, nullptr);
    for (auto &b : branches)
        linked = linked && gst_element_link_many(tee, b[0], b[1], b[2], b[3], b[4], funnel, nullptr);
    GstPad *out = gst_element_get_static_pad(funnel, "src");
    linked = linked && gst_pad_link(out, m_sinkPad) == GST_PAD_LINK_OK;
    if (!linked)
        qWarning("livekit: the simulcast branch did not link");
    gst_object_unref(out);
    g_signal_connect(m_sinkPad, "notify::caps", G_CALLBACK(&LkSender::capsChanged), this);
    for (size_t i = 0; i < branches.size(); ++i)
        watchEncoder(branches[i][3], branches[i][0], layers[i].fps);
    for (GstElement *e : all)
        gst_element_sync_state_with_parent(e);
    m_elements = all;
    return true;
}

LkSender::LkSender(tandro::livekit::LkPeer &peer, Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_pipeline(peer.pipeline())
    , m_webrtc(peer.webrtc())
{
    if (!m_pipeline || !m_webrtc)
        return;
    const bool video = m_options.kind == TrackKind::Video;
    if (video && m_options.layers.size() > 1) {
        if (!buildSimulcast(peer))
            return;
        gst_object_ref(m_pipeline);
        gst_object_ref(m_webrtc);
        m_src = m_elements.front();
        listenForKeyFrameRequests(peer);
        return;
    }
    GstElement *src = lkMake("appsrc");
    std::vector<GstElement *> chain;
    if (video) {
        GstElement *convert = lkMake("videoconvert");
        GstElement *filter = lkMake("capsfilter");
        GstElement *enc = vp8Encoder(m_options.bitrate, m_options.size);
        GstElement *pay = m_options.e2ee ? LkSealedVp8Pay::make(m_options.e2ee, QString(), 0) : vp8Payloader();
        chain = {src, convert, filter, enc, pay};
        if (filter) {
            GstCaps *caps = gst_caps_from_string("video/x-raw,format=I420");
            g_object_set(filter, "caps", caps, nullptr);
            gst_caps_unref(caps);
        }
    } else {
        GstElement *convert = lkMake("audioconvert");
        GstElement *enc = lkMake("opusenc");
        GstElement *pay = lkMake("rtpopuspay");
        chain = {src, convert, enc, pay};
        if (src) {
            GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                                G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, 48000, "channels",
                                                G_TYPE_INT, m_options.stereo ? 2 : 1, nullptr);
            if (m_options.stereo)
                gst_caps_set_simple(caps, "channel-mask", GST_TYPE_BITMASK, guint64(0x3), nullptr);
            g_object_set(src, "caps", caps, nullptr);
            gst_caps_unref(caps);
        }
        if (enc) {
            // Complexity 9, as browsers on a desktop encode speech; the element's default is 10.
            g_object_set(enc, "bitrate", m_options.bitrate > 0 ? m_options.bitrate : kDefaultAudioBitrate, "dtx",
                         gboolean(m_options.dtx), "inband-fec", TRUE, "complexity", 9, nullptr);
            gst_util_set_object_arg(G_OBJECT(enc), "audio-type", m_options.stereo ? "generic" : "voice");
        }
        if (pay) {
            g_object_set(pay, "pt", 111u, nullptr);
            // The server learns who speaks from the level each packet carries.
            if (GstRTPHeaderExtension *ext = gst_rtp_header_extension_create_from_uri(kAudioLevelUri)) {
                gst_rtp_header_extension_set_id(ext, kAudioLevelExtension);
                g_signal_emit_by_name(pay, "add-extension", ext);
                gst_object_unref(ext);
            }
            GstPad *in = gst_element_get_static_pad(pay, "sink");
            gst_pad_add_probe(
                in, GST_PAD_PROBE_TYPE_BUFFER,
                [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
                    auto *self = static_cast<LkSender *>(user);
                    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
                    const int level = self->m_levelDbov.load(std::memory_order_relaxed);
                    gst_buffer_add_audio_level_meta(buffer, guint8(level), level < 60);
                    GST_PAD_PROBE_INFO_DATA(info) = buffer;
                    return GST_PAD_PROBE_OK;
                },
                this, nullptr);
            gst_object_unref(in);
            // Sealed after packetizing: each packet is one Opus frame, its header has SSRC and timestamp.
            if (m_options.e2ee) {
                GstPad *sent = gst_element_get_static_pad(pay, "src");
                lkSealOpusPackets(sent, m_options.e2ee);
                gst_object_unref(sent);
            }
        }
    }
    if (std::any_of(chain.begin(), chain.end(), [](GstElement *e) { return !e; })) {
        for (GstElement *e : chain)
            if (e)
                gst_object_unref(e);
        return;
    }
    g_object_set(src, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "max-bytes", guint64(8 << 20),
                 "block", FALSE, nullptr);
    if (video)
        keepNewestFrames(src);
    m_sinkPad = peer.requestSinkPad(m_options.streamId, video);
    if (!m_sinkPad) {
        for (GstElement *e : chain)
            gst_object_unref(e);
        return;
    }
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(m_pipeline), GST_ELEMENT(gst_object_ref(e)));
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain[i], chain[i + 1]);
    // With its codecs known from the start the transceiver is in the next offer before its first
    // packet: one left out gets the section of whatever receive transceiver was added after it
    // when webrtcbin applies that offer, on the one connection.
    {
        GstWebRTCRTPTransceiver *t = nullptr;
        g_object_get(m_sinkPad, "transceiver", &t, nullptr);
        if (t) {
            GstCaps *prefs = video ? vp8Preferences() : opusPreferences(m_options.stereo);
            g_object_set(t, "codec-preferences", prefs, nullptr);
            gst_caps_unref(prefs);
            gst_object_unref(t);
        }
    }
    // RED: webrtcbin offers it and wraps the packets; the peer gives its encoder a distance of one.
    // No ULPFEC packets: they protect nothing Opus's own redundancy does not.
    if (!video && m_options.red) {
        GstWebRTCRTPTransceiver *t = nullptr;
        g_object_get(m_sinkPad, "transceiver", &t, nullptr);
        if (t) {
            g_object_set(t, "fec-type", GST_WEBRTC_FEC_TYPE_ULP_RED, "fec-percentage", 0u, nullptr);
            gst_object_unref(t);
        }
    }
    GstPad *out = gst_element_get_static_pad(chain.back(), "src");
    gst_pad_link(out, m_sinkPad);
    gst_object_unref(out);
    g_signal_connect(m_sinkPad, "notify::caps", G_CALLBACK(&LkSender::capsChanged), this);
    for (GstElement *e : chain)
        gst_element_sync_state_with_parent(e);
    gst_object_ref(m_pipeline);
    gst_object_ref(m_webrtc);
    m_elements = chain;
    m_payloaders = {chain.back()};
    m_src = src;
    if (video) {
        m_encoders = {chain[3]};
        watchEncoder(chain[3], nullptr);
        listenForKeyFrameRequests(peer);
    }
}

// One frame per interval, the camera's timing jitter forgiven up to a quarter of it: from 30
// fps a 20 fps layer keeps two frames of three, a 15 fps layer every other one. After a gap
// (a pause, a stall) the pace starts again from the frame kept.
bool LkSender::FramePace::keep(int64_t pts)
{
    if (interval <= 0)
        return true;
    if (due >= 0 && pts + interval / 4 < due)
        return false;
    due = (due < 0 || pts - due > interval) ? pts + interval : due + interval;
    return true;
}

// Counts what comes out of the encoder; with a gate (the layer's queue), drops what goes in
// while the layer is paused, and what comes sooner than the layer's frame rate, before it is
// scaled and encoded.
void LkSender::watchEncoder(GstElement *encoder, GstElement *gate, int fps)
{
    auto state = std::make_unique<LayerState>();
    if (fps > 0)
        state->pace.interval = int64_t(GST_SECOND) / fps;
    GstPad *out = gst_element_get_static_pad(encoder, "src");
    gst_pad_add_probe(
        out, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
            auto *layer = static_cast<LayerState *>(user);
            // Key frames first: whoever sees the frame counted sees its kind.
            if (!GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_DELTA_UNIT))
                layer->keyFrames.fetch_add(1, std::memory_order_release);
            layer->frames.fetch_add(1, std::memory_order_release);
            return GST_PAD_PROBE_OK;
        },
        state.get(), nullptr);
    gst_object_unref(out);
    if (gate) {
        GstPad *in = gst_element_get_static_pad(gate, "src");
        gst_pad_add_probe(
            in, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
                auto *layer = static_cast<LayerState *>(user);
                if (!layer->active.load(std::memory_order_relaxed))
                    return GST_PAD_PROBE_DROP;
                GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
                    return GST_PAD_PROBE_OK;
                return layer->pace.keep(int64_t(GST_BUFFER_PTS(buffer))) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
            },
            state.get(), nullptr);
        gst_object_unref(in);
    }
    m_layerStates.push_back(std::move(state));
}

void LkSender::setLayerActive(size_t index, bool active)
{
    std::lock_guard guard(m_lock);
    if (!m_src || m_options.layers.size() < 2 || index >= m_layerStates.size() || index >= m_encoders.size())
        return;
    if (m_layerStates[index]->active.exchange(active) == active || !active)
        return;
    // Its subscribers cannot decode what follows the gap without a key frame.
    GstPad *src = gst_element_get_static_pad(m_encoders[index], "src");
    gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    gst_object_unref(src);
}

void LkSender::listenForKeyFrameRequests(tandro::livekit::LkPeer &peer)
{
    auto requests = peer.keyFrameRequests();
    const int id = requests->add([this](uint32_t ssrc) { forceKeyFrame(ssrc); });
    m_stopKeyFrames = [requests, id] { requests->remove(id); };
}

namespace {

// The SSRC a layer's payloader sends with: the sealed payloader says it itself, a stock one in
// its statistics.
guint payloaderSsrc(GstElement *payloader)
{
    guint ssrc = LkSealedVp8Pay::ssrcOf(payloader);
    if (ssrc || !g_object_class_find_property(G_OBJECT_GET_CLASS(payloader), "stats"))
        return ssrc;
    GstStructure *stats = nullptr;
    g_object_get(payloader, "stats", &stats, nullptr);
    if (stats) {
        gst_structure_get_uint(stats, "ssrc", &ssrc);
        gst_structure_free(stats);
    }
    return ssrc;
}

} // namespace

// On an RTCP thread; detach() stops the listener before the elements go.
void LkSender::forceKeyFrame(uint32_t ssrc)
{
    for (size_t i = 0; i < m_payloaders.size() && i < m_encoders.size(); ++i) {
        const guint own = payloaderSsrc(m_payloaders[i]);
        if (own == 0 || own != ssrc)
            continue;
        GstPad *src = gst_element_get_static_pad(m_encoders[i], "src");
        gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
        gst_object_unref(src);
    }
}

std::vector<std::pair<LkSender::Layer, uint32_t>> LkSender::ssrcs() const
{
    std::vector<std::pair<Layer, uint32_t>> out;
    for (size_t i = 0; i < m_payloaders.size(); ++i) {
        const guint ssrc = payloaderSsrc(m_payloaders[i]);
        Layer layer = i < m_options.layers.size() ? m_options.layers[i] : Layer{QString(), m_options.size, m_options.bitrate};
        if (layer.bitrate <= 0)
            layer.bitrate = m_options.kind == TrackKind::Video ? kDefaultVideoBitrate : kDefaultAudioBitrate;
        out.emplace_back(layer, uint32_t(ssrc));
    }
    return out;
}

std::vector<LkSender::LayerFigures> LkSender::figures() const
{
    std::vector<LayerFigures> out;
    const auto layers = ssrcs();
    for (size_t i = 0; i < layers.size(); ++i) {
        LayerFigures f;
        f.layer = layers[i].first;
        f.ssrc = layers[i].second;
        if (i < m_layerStates.size()) {
            const LayerState &s = *m_layerStates[i];
            f.active = s.active.load(std::memory_order_relaxed);
            f.framesEncoded = s.frames.load(std::memory_order_acquire);
            f.keyFramesEncoded = s.keyFrames.load(std::memory_order_acquire);
        }
        out.push_back(f);
    }
    return out;
}

LkSender::~LkSender()
{
    detach();
}

void LkSender::capsChanged(GstPad *pad, void *, void *user)
{
    auto *self = static_cast<LkSender *>(user);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    // A funnel of simulcast layers has no single SSRC; its caps are enough.
    const bool withSsrc = caps && (self->m_options.layers.size() > 1 ||
                                   gst_structure_has_field(gst_caps_get_structure(caps, 0), "ssrc"));
    if (caps)
        gst_caps_unref(caps);
    if (!withSsrc || self->m_ready.exchange(true))
        return;
    QMetaObject::invokeMethod(
        self,
        [p = QPointer<LkSender>(self)] {
            if (p)
                Q_EMIT p->ready();
        },
        Qt::QueuedConnection);
}

void LkSender::detach()
{
    if (auto stop = std::exchange(m_stopKeyFrames, {}))
        stop();
    std::lock_guard guard(m_lock);
    if (!m_src)
        return;
    m_src = nullptr;
    g_signal_handlers_disconnect_by_data(m_sinkPad, this);
    // webrtcbin holds a sink pad's buffers until its transceiver is negotiated. A streaming
    // thread waiting there keeps the stream locks (the funnel's, the queues') that stopping the
    // branch waits for: the pad flushes first, so such a push returns.
    gst_pad_set_active(m_sinkPad, FALSE);
    for (GstElement *e : m_elements) {
        gst_element_set_state(e, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline), e);
        gst_object_unref(e);
    }
    m_elements.clear();
    m_payloaders.clear();
    m_encoders.clear();
    m_layerStates.clear();
    dropPool();
    // The next offer must say this section no longer sends: that is how the server learns of the
    // unpublish, and a released pad alone does not always change the transceiver's direction.
    GstWebRTCRTPTransceiver *transceiver = nullptr;
    g_object_get(m_sinkPad, "transceiver", &transceiver, nullptr);
    if (transceiver) {
        g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE, nullptr);
        gst_object_unref(transceiver);
    }
    gst_element_release_request_pad(m_webrtc, m_sinkPad);
    gst_object_unref(m_sinkPad);
    m_sinkPad = nullptr;
    gst_object_unref(m_webrtc);
    gst_object_unref(m_pipeline);
}

void LkSender::render(const AudioBuffer &block)
{
    std::lock_guard guard(m_lock);
    if (!m_src)
        return;
    const auto pcm = [](float v) { return int16_t(std::clamp(std::lround(v), -32768L, 32767L)); };
    const int channels = m_options.stereo ? 2 : 1;
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(block.frames) * 2 * gsize(channels), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    auto *out = reinterpret_cast<int16_t *>(map.data);
    if (channels == 2) {
        // A mono block goes to both sides.
        const float *left = block.channel(0);
        const float *right = block.channels > 1 ? block.channel(1) : left;
        for (int i = 0; i < block.frames; ++i) {
            out[2 * i] = pcm(left[i]);
            out[2 * i + 1] = pcm(right[i]);
        }
    } else {
        for (int i = 0; i < block.frames; ++i) {
            float sum = 0;
            for (int c = 0; c < block.channels; ++c)
                sum += block.channel(c)[i];
            out[i] = pcm(sum / float(std::max(1, block.channels)));
        }
    }
    gst_buffer_unmap(buffer, &map);
    m_levelDbov.store(std::clamp(int(std::lround(-audioLevelDbfs(block))), 0, 127), std::memory_order_relaxed);
    gst_app_src_push_buffer(GST_APP_SRC(m_src), buffer);
}

namespace {

void copyNv12AsI420(const VideoBuffer &in, const GstVideoInfo &info, uint8_t *out)
{
    const int width = in.width();
    const size_t yStride = size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
    for (int row = 0; row < in.height(); ++row)
        std::memcpy(out + row * yStride, in.plane(0) + size_t(row) * size_t(in.stride(0)), size_t(width));
    const int chromaWidth = (width + 1) / 2;
    const size_t uStride = size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 1));
    const size_t vStride = size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 2));
    uint8_t *u = out + GST_VIDEO_INFO_PLANE_OFFSET(&info, 1);
    uint8_t *v = out + GST_VIDEO_INFO_PLANE_OFFSET(&info, 2);
    for (int row = 0; row < in.planeHeight(1); ++row)
        deinterleaveChroma(in.plane(1) + size_t(row) * size_t(in.stride(1)), u + row * uStride, v + row * vStride,
                           chromaWidth);
}

} // namespace

// Under m_lock.
GstBuffer *LkSender::frameBuffer(size_t size)
{
    if (!m_pool || m_poolSize != size) {
        dropPool();
        m_pool = gst_buffer_pool_new();
        GstStructure *config = gst_buffer_pool_get_config(m_pool);
        gst_buffer_pool_config_set_params(config, nullptr, guint(size), 2, 0);
        if (!gst_buffer_pool_set_config(m_pool, config) || !gst_buffer_pool_set_active(m_pool, TRUE)) {
            gst_object_unref(m_pool);
            m_pool = nullptr;
        }
        m_poolSize = size;
    }
    GstBuffer *buffer = nullptr;
    if (m_pool && gst_buffer_pool_acquire_buffer(m_pool, &buffer, nullptr) == GST_FLOW_OK && buffer)
        return buffer;
    return gst_buffer_new_allocate(nullptr, size, nullptr);
}

// Buffers still on their way keep the pool until they come back.
void LkSender::dropPool()
{
    if (!m_pool)
        return;
    gst_buffer_pool_set_active(m_pool, FALSE);
    gst_object_unref(m_pool);
    m_pool = nullptr;
    m_poolSize = 0;
}

void LkSender::onFrame(const VideoFrame &frame)
{
    std::lock_guard guard(m_lock);
    if (!m_src || frame.isNull())
        return;
    const VideoBuffer &in = *frame.buffer;
    // NV12 goes in as I420, the encoder's own format: the copy made anyway splits the chroma, and
    // the conversion after it has nothing left to do.
    const bool nv12 = in.format() == PixelFormat::Nv12;
    const GstVideoFormat format = nv12 ? GST_VIDEO_FORMAT_I420 : GST_VIDEO_FORMAT_BGRA;
    GstVideoInfo info;
    gst_video_info_set_format(&info, format, guint(in.width()), guint(in.height()));
    if (in.width() != m_width || in.height() != m_height || int(format) != m_format) {
        m_width = in.width();
        m_height = in.height();
        m_format = int(format);
        info.fps_n = 0;
        info.fps_d = 1;
        GstCaps *caps = gst_video_info_to_caps(&info);
        gst_app_src_set_caps(GST_APP_SRC(m_src), caps);
        gst_caps_unref(caps);
    }
    GstBuffer *buffer = frameBuffer(GST_VIDEO_INFO_SIZE(&info));
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    if (nv12) {
        copyNv12AsI420(in, info, map.data);
        gst_buffer_unmap(buffer, &map);
        gst_app_src_push_buffer(GST_APP_SRC(m_src), buffer);
        return;
    }
    for (int p = 0; p < in.planeCount(); ++p) {
        const int dstStride = GST_VIDEO_INFO_PLANE_STRIDE(&info, p);
        const size_t rowBytes = std::min(size_t(dstStride), size_t(in.stride(p)));
        uint8_t *dst = map.data + GST_VIDEO_INFO_PLANE_OFFSET(&info, p);
        const uint8_t *src = in.plane(p);
        for (int row = 0; row < in.planeHeight(p); ++row)
            std::memcpy(dst + size_t(row) * size_t(dstStride), src + size_t(row) * size_t(in.stride(p)), rowBytes);
    }
    gst_buffer_unmap(buffer, &map);
    gst_app_src_push_buffer(GST_APP_SRC(m_src), buffer);
}

} // namespace tandro::room
