#include "LkReceiver.h"

#include "LkElements.h"
#include "LkFrameCrypt.h"
#include "LkPeer.h"

#include "../AudioBuffer.h"
#include "../RemoteAudioTrack.h"
#include "../RemoteVideoTrack.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <mutex>

namespace tandro::room {

// Chroma planes given back by the pictures that are gone, for the next ones: a large share's
// plane would otherwise be a fresh mapping every frame.
struct LkChromaPool
{
    std::mutex lock;
    std::vector<std::vector<uint8_t>> free;

    std::vector<uint8_t> take(size_t bytes)
    {
        std::lock_guard guard(lock);
        while (!free.empty()) {
            std::vector<uint8_t> plane = std::move(free.back());
            free.pop_back();
            if (plane.size() == bytes)
                return plane;
        }
        return std::vector<uint8_t>(bytes);
    }
    void give(std::vector<uint8_t> plane)
    {
        std::lock_guard guard(lock);
        if (free.size() < 4)
            free.push_back(std::move(plane));
    }
};

namespace {

// A decoded picture that keeps GStreamer's buffer mapped for as long as a frame shares it.
class SampleVideoBuffer final : public VideoBuffer
{
public:
    SampleVideoBuffer(GstSample *sample, const GstVideoInfo &info, GstBuffer *buffer)
        : VideoBuffer(PixelFormat::Nv12, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info))
        , m_sample(gst_sample_ref(sample))
    {
        m_mapped = gst_video_frame_map(&m_frame, const_cast<GstVideoInfo *>(&info), buffer, GST_MAP_READ);
    }
    ~SampleVideoBuffer() override
    {
        if (m_mapped)
            gst_video_frame_unmap(&m_frame);
        gst_sample_unref(m_sample);
    }
    bool mapped() const { return m_mapped; }
    const uint8_t *plane(int index) const override
    {
        return static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, index));
    }
    int stride(int index) const override { return GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, index); }

private:
    GstSample *m_sample;
    GstVideoFrame m_frame{};
    bool m_mapped = false;
};

// The decoder's I420 picture seen as NV12: its luma plane shared, its two chroma planes
// interleaved once here, which is a third of what converting the whole frame would write.
class I420VideoBuffer final : public VideoBuffer
{
public:
    I420VideoBuffer(GstSample *sample, const GstVideoInfo &info, GstBuffer *buffer, std::shared_ptr<LkChromaPool> pool)
        : VideoBuffer(PixelFormat::Nv12, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info))
        , m_sample(gst_sample_ref(sample))
        , m_pool(std::move(pool))
    {
        m_mapped = gst_video_frame_map(&m_frame, const_cast<GstVideoInfo *>(&info), buffer, GST_MAP_READ);
        if (!m_mapped)
            return;
        const int pairs = (width() + 1) / 2, rows = planeHeight(1);
        m_stride = pairs * 2;
        m_chroma = m_pool->take(size_t(m_stride) * size_t(rows));
        const auto *cb = static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, 1));
        const auto *cr = static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, 2));
        const int cbStride = GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, 1), crStride = GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, 2);
        for (int row = 0; row < rows; ++row)
            interleaveChroma(cb + size_t(row) * size_t(cbStride), cr + size_t(row) * size_t(crStride),
                             m_chroma.data() + size_t(row) * size_t(m_stride), pairs);
    }
    ~I420VideoBuffer() override
    {
        if (m_mapped)
            gst_video_frame_unmap(&m_frame);
        gst_sample_unref(m_sample);
        if (!m_chroma.empty())
            m_pool->give(std::move(m_chroma));
    }
    bool mapped() const { return m_mapped; }
    const uint8_t *plane(int index) const override
    {
        return index == 0 ? static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, 0)) : m_chroma.data();
    }
    int stride(int index) const override { return index == 0 ? GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, 0) : m_stride; }

private:
    GstSample *m_sample;
    std::shared_ptr<LkChromaPool> m_pool;
    GstVideoFrame m_frame{};
    bool m_mapped = false;
    std::vector<uint8_t> m_chroma;
    int m_stride = 0;
};

} // namespace

LkReceiver::LkReceiver(QString trackId, TrackKind kind)
    : m_trackId(std::move(trackId))
    , m_kind(kind)
{
    if (kind == TrackKind::Audio)
        m_block = std::make_unique<AudioBlock>(2);
}

LkReceiver::~LkReceiver()
{
    close();
}

void LkReceiver::close()
{
    if (m_chain.empty())
        return;
    struct Branch
    {
        GstElement *pipeline;
        GstPad *from;
        GstPad *in;
        GstElement *sink;
        std::vector<GstElement *> chain;
        guint ssrc;
        QString trackId;
    };
    auto branch = std::make_shared<Branch>(
        Branch{std::exchange(m_pipeline, nullptr), std::exchange(m_from, nullptr), std::exchange(m_in, nullptr),
               std::exchange(m_sink, nullptr), std::exchange(m_chain, {}), m_ssrc, m_trackId});
    tandro::livekit::LkPeer::stopLater([branch] {
        Branch &b = *branch;
        GstAppSinkCallbacks none{};
        gst_app_sink_set_callbacks(GST_APP_SINK(b.sink), &none, nullptr, nullptr);
        // First to last: the first element's pad flushing, a push into the branch returns at once
        // (the jitter buffer's task pauses on it, as on a seek), and each element stops before the
        // one it feeds. Locked, no state change of the pipeline brings one back meanwhile.
        for (GstElement *e : b.chain) {
            gst_element_set_locked_state(e, TRUE);
            gst_element_set_state(e, GST_STATE_NULL);
        }
        if (b.from)
            gst_pad_unlink(b.from, b.in);
        for (GstElement *e : b.chain)
            gst_bin_remove(GST_BIN(b.pipeline), e);
        if (b.from)
            tandro::livekit::LkPeer::endStream(b.from, b.ssrc, b.trackId);
        for (GstElement *e : b.chain)
            gst_object_unref(e);
        gst_object_unref(b.sink);
        gst_object_unref(b.in);
        if (b.from)
            gst_object_unref(b.from);
        gst_object_unref(b.pipeline);
    });
}

std::shared_ptr<LkReceiver> LkReceiver::attach(GstElement *pipeline, GstPad *pad, const QString &trackId,
                                               std::shared_ptr<LkCryptContext> crypt)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure *s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    const QString media = s ? QString::fromUtf8(gst_structure_get_string(s, "media")) : QString();
    const QString codec = s ? QString::fromUtf8(gst_structure_get_string(s, "encoding-name")).toUpper() : QString();
    guint ssrc = 0;
    gint payloadType = 0;
    if (s) {
        gst_structure_get_uint(s, "ssrc", &ssrc);
        gst_structure_get_int(s, "payload", &payloadType);
    }
    if (caps)
        gst_caps_unref(caps);
    const bool video = media == QLatin1String("video");
    if ((video && codec != QLatin1String("VP8")) || (!video && codec != QLatin1String("OPUS")))
        return nullptr;

    std::vector<GstElement *> chain;
    GstElement *sink = lkMake("appsink");
    if (video) {
        GstElement *filter = lkMake("capsfilter");
        if (filter) {
            // The decoder's own I420 is taken as it comes; anything else is converted to NV12.
            GstCaps *want = gst_caps_from_string("video/x-raw,format={I420,NV12}");
            g_object_set(filter, "caps", want, nullptr);
            gst_caps_unref(want);
        }
        chain = {lkMake("queue"), lkMake("rtpvp8depay"), lkMake("vp8dec"), lkMake("videoconvert"), filter, sink};
    } else {
        // Decoded as two channels whatever the offer said of stereo (a mono stream comes twice):
        // the publication, which may arrive after the stream, says which to keep.
        GstElement *decoded = lkMake("capsfilter");
        if (decoded) {
            GstCaps *want = gst_caps_from_string("audio/x-raw,channels=2");
            g_object_set(decoded, "caps", want, nullptr);
            gst_caps_unref(want);
        }
        GstElement *filter = lkMake("capsfilter");
        if (filter) {
            GstCaps *want = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=2");
            g_object_set(filter, "caps", want, nullptr);
            gst_caps_unref(want);
        }
        chain = {lkMake("queue"), lkMake("rtpopusdepay"), lkMake("opusdec"), decoded,
                 lkMake("audioconvert"), lkMake("audioresample"), filter, sink};
    }
    if (std::any_of(chain.begin(), chain.end(), [](GstElement *e) { return !e; })) {
        for (GstElement *e : chain)
            if (e)
                gst_object_unref(e);
        return nullptr;
    }
    if (video) {
        g_object_set(chain.front(), "max-size-buffers", 200u, nullptr);
        // One decoding thread, as browsers decode VP8. libvpx shares out only a frame's token
        // partitions among threads, and cameras here and in browsers send one; the element's
        // default starts a thread per core (up to eight) for each received video, each idle
        // beside its own row buffers.
        g_object_set(chain[2], "threads", 1, nullptr);
        // A picture lost on the way leaves the decoder's reference behind the sender's: what
        // follows only says what changed since, and would be drawn on the old picture until
        // the sender's next key frame, which here comes only when asked for. So after a loss
        // nothing is decoded until a key frame, and one is asked for at once.
        GstElement *depay = chain[1];
        for (const char *property : {"wait-for-keyframe", "request-keyframe"})
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(depay), property))
                g_object_set(depay, property, TRUE, nullptr);
    }
    g_object_set(sink, "sync", FALSE, "async", FALSE, "max-buffers", 4u, "drop", TRUE, nullptr);
    auto receiver = std::shared_ptr<LkReceiver>(new LkReceiver(trackId, video ? TrackKind::Video : TrackKind::Audio));
    receiver->m_sink = GST_ELEMENT(gst_object_ref(sink));
    receiver->m_ssrc = ssrc;
    receiver->m_payloadType = uint32_t(std::max(0, payloadType));
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(pipeline), e);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain[i], chain[i + 1]);
    // Encrypted frames are opened before the decoder sees them.
    if (crypt) {
        receiver->m_opener = std::make_shared<LkFrameOpener>(std::move(crypt), receiver->m_kind, trackId);
        GstPad *depayloaded = gst_element_get_static_pad(chain[1], "src");
        LkFrameOpener::install(receiver->m_opener, depayloaded);
        gst_object_unref(depayloaded);
    }
    // The callbacks hold a weak reference: the branch may outlive the receiver until the peer goes.
    auto *weak = new std::weak_ptr<LkReceiver>(receiver);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink *appsink, gpointer user) -> GstFlowReturn {
        if (auto self = static_cast<std::weak_ptr<LkReceiver> *>(user)->lock())
            return GstFlowReturn(onSample(GST_ELEMENT(appsink), self.get()));
        GstSample *sample = gst_app_sink_pull_sample(appsink);
        if (sample)
            gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, weak,
                               [](gpointer user) { delete static_cast<std::weak_ptr<LkReceiver> *>(user); });
    for (GstElement *e : chain)
        gst_element_sync_state_with_parent(e);
    GstPad *in = gst_element_get_static_pad(chain.front(), "sink");
    if (video) {
        // The probe holds no reference: the pad goes with the branch, after the receiver.
        gst_pad_add_probe(
            in, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
                const guint n = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
                                    ? gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info))
                                    : 1u;
                if (auto self = static_cast<std::weak_ptr<LkReceiver> *>(user)->lock())
                    self->m_packets.fetch_add(n, std::memory_order_relaxed);
                return GST_PAD_PROBE_OK;
            },
            new std::weak_ptr<LkReceiver>(receiver),
            [](gpointer user) { delete static_cast<std::weak_ptr<LkReceiver> *>(user); });
        gst_pad_add_probe(
            in, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
            [](GstPad *, GstPadProbeInfo *info, gpointer user) { return GstPadProbeReturn(onRequest(info, user)); },
            new std::weak_ptr<LkReceiver>(receiver),
            [](gpointer user) { delete static_cast<std::weak_ptr<LkReceiver> *>(user); });
    }
    gst_pad_link(pad, in);
    receiver->m_in = in;
    receiver->m_from = GST_PAD(gst_object_ref(pad));
    receiver->m_pipeline = GST_ELEMENT(gst_object_ref(pipeline));
    for (GstElement *e : chain)
        receiver->m_chain.push_back(GST_ELEMENT(gst_object_ref(e)));
    return receiver;
}

int LkReceiver::onSample(GstElement *sink, void *user)
{
    auto *self = static_cast<LkReceiver *>(user);
    GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample)
        return GST_FLOW_OK;
    if (self->m_kind == TrackKind::Video) {
        self->onVideo(sample);
    } else if (GstBuffer *buffer = gst_sample_get_buffer(sample)) {
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            self->onAudio(map.data, map.size);
            gst_buffer_unmap(buffer, &map);
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// Decoded audio comes in packets of the sender's frame size; the track takes 10 ms blocks.
void LkReceiver::onAudio(const uint8_t *data, size_t bytes)
{
    std::lock_guard guard(m_lock);
    const auto *samples = reinterpret_cast<const int16_t *>(data);
    const size_t frames = bytes / 4;
    AudioBuffer &block = m_block->buffer();
    const bool stereo = m_stereo.load(std::memory_order_relaxed);
    block.channels = stereo ? 2 : 1;
    float *left = block.channel(0);
    float *right = block.channel(1);
    for (size_t i = 0; i < frames; ++i) {
        const float l = float(samples[2 * i]);
        const float r = float(samples[2 * i + 1]);
        if (stereo) {
            left[m_filled] = l;
            right[m_filled] = r;
        } else {
            left[m_filled] = 0.5f * (l + r);
        }
        ++m_filled;
        if (m_filled == AudioBuffer::kFrames) {
            m_filled = 0;
            ++m_decoded;
            if (m_audio)
                m_audio->deliver(block);
        }
    }
}

void LkReceiver::onVideo(void *opaque)
{
    auto *sample = static_cast<GstSample *>(opaque);
    GstVideoInfo info;
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return;
    std::shared_ptr<const VideoBuffer> picture;
    if (GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_I420) {
        if (!m_chroma)
            m_chroma = std::make_shared<LkChromaPool>();
        auto i420 = std::make_shared<I420VideoBuffer>(sample, info, buffer, m_chroma);
        if (!i420->mapped())
            return;
        picture = std::move(i420);
    } else {
        auto nv12 = std::make_shared<SampleVideoBuffer>(sample, info, buffer);
        if (!nv12->mapped())
            return;
        picture = std::move(nv12);
    }
    const int64_t pts = GST_BUFFER_PTS_IS_VALID(buffer) ? int64_t(GST_BUFFER_PTS(buffer)) : 0;
    std::lock_guard guard(m_lock);
    ++m_decoded;
    if (m_video)
        m_video->deliver(VideoFrame{picture, pts, VideoRotation::R0});
}

void LkReceiver::bind(std::shared_ptr<RemoteAudioTrack> track)
{
    std::lock_guard guard(m_lock);
    m_audio = std::move(track);
}

// A track taking a stream (a new subscription, or the stream a rejoin brought) shows a picture
// only from a key frame on: one sent before the branch was linked is gone.
void LkReceiver::bind(std::shared_ptr<RemoteVideoTrack> track)
{
    {
        std::lock_guard guard(m_lock);
        m_video = std::move(track);
        m_seenDecoded = m_decoded;
    }
    m_seenPackets = m_packets.load(std::memory_order_relaxed);
    requestKeyFrame();
}

void LkReceiver::unbind()
{
    std::lock_guard guard(m_lock);
    m_audio.reset();
    m_video.reset();
}

bool LkReceiver::isBound() const
{
    std::lock_guard guard(m_lock);
    return m_audio || m_video;
}

void LkReceiver::setSenderEncryption(EncryptionType type)
{
    if (m_opener)
        m_opener->setSenderEncryption(type);
}

void LkReceiver::requestKeyFrame()
{
    if (m_kind != TrackKind::Video || !m_in)
        return;
    gst_pad_push_event(m_in, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, FALSE, 0));
}

// Every key frame request leaving the branch (this one's, and the depayloader's when a stream
// starts without a key frame): rtpbin's session sends a PLI for one that names the stream's SSRC
// and payload type, but a FIR where "all-headers" is set and the peer offered FIR, and servers
// that answer only PLIs (as tandro-room does) never answer that.
int LkReceiver::onRequest(void *opaqueInfo, void *user)
{
    auto *info = static_cast<GstPadProbeInfo *>(opaqueInfo);
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || !gst_video_event_is_force_key_unit(event))
        return GST_PAD_PROBE_OK;
    auto self = static_cast<std::weak_ptr<LkReceiver> *>(user)->lock();
    if (!self || self->m_ssrc == 0)
        return GST_PAD_PROBE_OK;
    event = GST_EVENT(gst_mini_object_make_writable(GST_MINI_OBJECT(event)));
    gst_structure_set(gst_event_writable_structure(event), "all-headers", G_TYPE_BOOLEAN, FALSE, "ssrc", G_TYPE_UINT,
                      self->m_ssrc, "payload", G_TYPE_UINT, self->m_payloadType, nullptr);
    GST_PAD_PROBE_INFO_DATA(info) = event;
    self->m_requests.fetch_add(1, std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}

void LkReceiver::watchPicture(bool expected)
{
    if (m_kind != TrackKind::Video || !isBound())
        return;
    const uint64_t packets = m_packets.load(std::memory_order_relaxed);
    const uint64_t pictures = decoded();
    const bool arriving = packets > m_seenPackets;
    const bool stalled = arriving && pictures == m_seenDecoded;
    const bool still = pictures == m_seenDecoded;
    m_seenPackets = packets;
    m_seenDecoded = pictures;
    if (stalled)
        requestKeyFrame();
    // A picture that stops while its track is meant to come is what a seat missing a peer's video
    // looks like in the log: whether its packets still arrive tells the sender from this side.
    m_stillWatches = still && expected ? m_stillWatches + 1 : 0;
    if (!still && m_stillTold) {
        m_stillTold = false;
        qInfo("livekit: track %s shows pictures again", qUtf8Printable(m_trackId));
    } else if (m_stillWatches == kStillWatchesTold && !m_stillTold) {
        m_stillTold = true;
        qInfo("livekit: track %s has shown no new picture in %d ms: %s (%llu packets, %llu pictures, %llu key "
              "frame requests so far)",
              qUtf8Printable(m_trackId), kStillWatchesTold * kPictureWatchMs,
              arriving ? "its packets arrive" : "no packet arrives", static_cast<unsigned long long>(packets),
              static_cast<unsigned long long>(pictures), static_cast<unsigned long long>(keyFrameRequests()));
    }
}

uint64_t LkReceiver::decoded() const
{
    std::lock_guard guard(m_lock);
    return m_decoded;
}

} // namespace tandro::room
