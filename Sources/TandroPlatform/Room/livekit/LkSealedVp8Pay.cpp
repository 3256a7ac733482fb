/*
 * Joins an appsink to an appsrc inside one bin and does the sealing and packetizing in the
 * callback between them. make() wires the bin and hands a Sealer to the appsink, whose callback
 * data it stays until the appsink drops its callbacks. onSample() then runs per encoded frame:
 * pull, derive the RTP timestamp, seal, packetize, push the packets as one list. Key-frame
 * requests travel the other way, through a probe that carries them across the gap between the two
 * elements. One SSRC, picked in make(), is shared by the packetizer, the sealing, the caps and
 * ssrcOf().
 */
#include "LkSealedVp8Pay.h"

#include "../E2eeManager.h"
#include "LkElements.h"
#include "LkFrameCrypt.h"
#include "LkVp8Packetizer.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <vector>

namespace tandro::room::LkSealedVp8Pay {

namespace {

constexpr const char *kSsrcKey = "tandro-sealed-ssrc";
constexpr unsigned kPayloadType = 96;
constexpr const char *kSinkName = "frames";

// Aggregate-initialized in make(), so the member order is also the order of the values there. It
// holds its own reference on the appsrc, which keeps onSample()'s push target alive as long as the
// callbacks.
struct Sealer
{
    std::shared_ptr<E2eeManager> manager;
    LkVp8Packetizer packetizer;
    uint32_t timestampBase = 0;
    GstElement *src = nullptr;
    // Output of the sealing and input of the packetizer, kept from frame to frame.
    std::vector<uint8_t> sealed;
    ~Sealer()
    {
        if (src)
            gst_object_unref(src);
    }
};

GstFlowReturn onSample(GstAppSink *sink, gpointer user)
{
    auto &s = *static_cast<Sealer *>(user);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    // The buffer belongs to the sample, so the sample is released only after the unmap.
    GstBuffer *frame = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!frame || !gst_buffer_map(frame, &map, GST_MAP_READ)) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    const GstClockTime pts = GST_BUFFER_PTS(frame);
    // RTP video runs at 90 kHz: a PTS of 2 s gives the base plus 180000, wrapping at 32 bits. A
    // frame without a PTS gets the base itself.
    const uint32_t timestamp =
        s.timestampBase + uint32_t(gst_util_uint64_scale(GST_CLOCK_TIME_IS_VALID(pts) ? pts : 0, 90000, GST_SECOND));
    // An empty frame counts as a failure before its first byte is read for the frame kind.
    const CryptorState state = map.size == 0 ? CryptorState::EncryptionFailed
                                             : lkSealFrame(*s.manager, vp8FrameKind(map.data[0]), s.packetizer.ssrc(),
                                                           timestamp, map.data, map.size, s.sealed);
    gst_buffer_unmap(frame, &map);
    gst_sample_unref(sample);
    // Never the plain frame: without a key or on failure it is not sent at all.
    if (state != CryptorState::Ok && state != CryptorState::KeyRatcheted)
        return GST_FLOW_OK;
    GstBufferList *list = gst_buffer_list_new();
    const auto add = [&](std::span<const uint8_t> packet) {
        GstBuffer *b = gst_buffer_new_memdup(packet.data(), packet.size());
        GST_BUFFER_PTS(b) = pts;
        gst_buffer_list_add(list, b);
    };
    s.packetizer.packetize(s.sealed, timestamp, add);
    // The push takes over the list, so nothing is released here.
    gst_app_src_push_buffer_list(GST_APP_SRC(s.src), list);
    return GST_FLOW_OK;
}

} // namespace

GstElement *make(std::shared_ptr<E2eeManager> manager, const QString &rid, int ridExtensionId)
{
    GstElement *sink = gst_element_factory_make("appsink", kSinkName);
    GstElement *src = lkMake("appsrc");
    // Until the bin owns them, whichever element was made must be released by hand.
    if (!sink || !src || !manager) {
        if (sink)
            gst_object_unref(sink);
        if (src)
            gst_object_unref(src);
        return nullptr;
    }
    LkVp8Packetizer::Options options;
    options.ssrc = g_random_int();
    options.payloadType = uint8_t(kPayloadType);
    options.firstSequence = uint16_t(g_random_int());
    options.firstPictureId = uint16_t(g_random_int());
    options.rid = rid.toUtf8();
    options.ridExtensionId = ridExtensionId;
    auto *sealer =
        new Sealer{std::move(manager), LkVp8Packetizer(options), g_random_int(), GST_ELEMENT(gst_object_ref(src)), {}};

    GstCaps *frames = gst_caps_from_string("video/x-vp8");
    // Frames are taken as they arrive, not at their clock time, and the sink does not hold up
    // state changes waiting for a first one.
    g_object_set(sink, "caps", frames, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE, "max-buffers", 30u,
                 nullptr);
    gst_caps_unref(frames);
    // webrtcbin writes a=ssrc from the caps on its pad, so they name the SSRC from the start.
    GstCaps *rtp = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name",
                                       G_TYPE_STRING, "VP8", "payload", G_TYPE_INT, int(kPayloadType), "clock-rate",
                                       G_TYPE_INT, 90000, "ssrc", G_TYPE_UINT, options.ssrc, nullptr);
    // Packets carry the frame's PTS, so appsrc must not stamp its own; without blocking, the
    // encoder's thread never waits here.
    g_object_set(src, "caps", rtp, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", FALSE, "block", FALSE,
                 "max-bytes", guint64(8 << 20), nullptr);
    gst_caps_unref(rtp);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &onSample;
    // From here the appsink owns the Sealer and deletes it with the callbacks.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, sealer,
                               [](gpointer user) { delete static_cast<Sealer *>(user); });

    GstElement *bin = gst_bin_new(nullptr);
    gst_bin_add_many(GST_BIN(bin), sink, src, nullptr);
    GstPad *in = gst_element_get_static_pad(sink, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
    gst_object_unref(in);
    GstPad *out = gst_element_get_static_pad(src, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("src", out));
    // A key-frame request from the peer goes on to the encoder in front of the bin. The sink is
    // found through the bin: a reference held here would keep both elements alive.
    gst_pad_add_probe(
        out, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad *pad, GstPadProbeInfo *info, gpointer) -> GstPadProbeReturn {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            if (!event || !gst_video_event_is_force_key_unit(event))
                return GST_PAD_PROBE_OK;
            // The pad's parent is the appsrc and that one's parent is the bin; each lookup returns
            // a reference to give back.
            GstObject *element = gst_pad_get_parent(pad);
            GstObject *owner = element ? gst_object_get_parent(element) : nullptr;
            GstElement *frames = owner ? gst_bin_get_by_name(GST_BIN(owner), kSinkName) : nullptr;
            gboolean sent = FALSE;
            if (frames) {
                GstPad *sinkPad = gst_element_get_static_pad(frames, "sink");
                // Pushing takes a reference, while the probe still owns the original event, hence
                // the extra one.
                sent = gst_pad_push_event(sinkPad, gst_event_ref(event));
                gst_object_unref(sinkPad);
                gst_object_unref(frames);
            }
            if (owner)
                gst_object_unref(owner);
            if (element)
                gst_object_unref(element);
            // Answered by the encoder; appsrc would only refuse it.
            return sent ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        },
        nullptr, nullptr);
    gst_object_unref(out);
    g_object_set_data(G_OBJECT(bin), kSsrcKey, GUINT_TO_POINTER(options.ssrc));
    return bin;
}

uint32_t ssrcOf(GstElement *element)
{
    return element ? uint32_t(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(element), kSsrcKey))) : 0;
}

} // namespace tandro::room::LkSealedVp8Pay
