// A remote video stream's receive branch without a server, on real VP8 over RTP: its key frame
// requests leave it as PLIs naming the stream (what rtpbin's session and tandro-room answer),
// when a stream starts without its key frame (it came before the branch was linked: a new
// subscription, a rejoin's new stream), when a track takes the stream, and while packets come
// and no picture does (a layer switch's key frame lost under load); and how many threads
// decoding a camera's picture takes.

#include "LkReceiver.h"
#include "RemoteVideoTrack.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSize>
#include <QTest>

#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/video/video.h>

#include <atomic>
#include <functional>

using namespace tandro::room;

namespace {

constexpr guint kSsrc = 4242;
constexpr gint kPayloadType = 96;

// Between payloader and receiver, in the place of the network and the server: loses the first
// frame or each frame's last packet, and answers only key frame requests that make a PLI; the
// encoder in front makes the key frame.
struct Wire
{
    std::atomic<int> packets{0};
    std::atomic<int> requests{0};
    std::atomic<int> answered{0};
    std::atomic<bool> loseFirstFrame{false};
    std::atomic<bool> breakFrames{false};
    std::atomic<bool> haveFirst{false};
    guint32 firstTimestamp = 0;

    bool keep(GstBuffer *buffer)
    {
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp))
            return false;
        const guint32 ts = gst_rtp_buffer_get_timestamp(&rtp);
        const bool last = gst_rtp_buffer_get_marker(&rtp);
        gst_rtp_buffer_unmap(&rtp);
        if (!haveFirst.exchange(true))
            firstTimestamp = ts;
        if ((loseFirstFrame && ts == firstTimestamp) || (breakFrames && last))
            return false;
        ++packets;
        return true;
    }

    // The payloader pushes single packets and lists of them.
    static GstPadProbeReturn onPacket(GstPad *, GstPadProbeInfo *info, gpointer user)
    {
        auto *self = static_cast<Wire *>(user);
        if (!(GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST))
            return self->keep(GST_PAD_PROBE_INFO_BUFFER(info)) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
        GstBufferList *list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        for (guint i = 0; i < gst_buffer_list_length(list);) {
            if (self->keep(gst_buffer_list_get(list, i)))
                ++i;
            else
                gst_buffer_list_remove(list, i, 1);
        }
        GST_PAD_PROBE_INFO_DATA(info) = list;
        return gst_buffer_list_length(list) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }

    static GstPadProbeReturn onRequest(GstPad *, GstPadProbeInfo *info, gpointer user)
    {
        auto *self = static_cast<Wire *>(user);
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (!gst_video_event_is_force_key_unit(event))
            return GST_PAD_PROBE_OK;
        ++self->requests;
        const GstStructure *s = gst_event_get_structure(event);
        guint ssrc = 0;
        guint pt = 0;
        gboolean allHeaders = TRUE;
        gst_structure_get_boolean(s, "all-headers", &allHeaders);
        // A PLI needs the stream's SSRC and payload type; with all-headers it would be a FIR.
        if (!gst_structure_get_uint(s, "ssrc", &ssrc) || ssrc != kSsrc || !gst_structure_get_uint(s, "payload", &pt) ||
            pt != guint(kPayloadType) || allHeaders)
            return GST_PAD_PROBE_DROP;
        ++self->answered;
        return GST_PAD_PROBE_OK;
    }
};

// videotestsrc, VP8 with no periodic key frame within a test (only a request makes one), and
// packets of at most `mtu` bytes, into the wire and a receive branch.
struct Sender
{
    GstElement *pipeline = nullptr;
    GstPad *out = nullptr;
    Wire wire;
    std::shared_ptr<LkReceiver> receiver;

    bool start(int mtu, QSize size = {160, 120})
    {
        GError *error = nullptr;
        pipeline = gst_parse_launch(
            QStringLiteral("videotestsrc is-live=true ! video/x-raw,width=%4,height=%5,framerate=30/1 ! "
                           "vp8enc deadline=1 keyframe-max-dist=100000 lag-in-frames=0 ! "
                           "rtpvp8pay ssrc=%1 pt=%2 mtu=%3 ! capsfilter name=wire "
                           "caps=\"application/x-rtp,media=(string)video,encoding-name=(string)VP8,payload=(int)%2,"
                           "clock-rate=(int)90000,ssrc=(uint)%1\"")
                .arg(kSsrc)
                .arg(kPayloadType)
                .arg(mtu)
                .arg(size.width())
                .arg(size.height())
                .toUtf8()
                .constData(),
            &error);
        if (!pipeline || error) {
            qWarning("%s", error ? error->message : "no pipeline");
            return false;
        }
        GstElement *caps = gst_bin_get_by_name(GST_BIN(pipeline), "wire");
        out = gst_element_get_static_pad(caps, "src");
        gst_object_unref(caps);
        gst_pad_add_probe(out, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &Wire::onPacket, &wire, nullptr);
        gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &Wire::onRequest, &wire, nullptr);
        receiver = LkReceiver::attach(pipeline, out, QStringLiteral("TR_cam"));
        return receiver && gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    // The app's timer, every kPictureWatchMs, until `done`.
    bool watchUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer since;
        since.start();
        return TestEnv::waitFor(
            [&] {
                if (since.elapsed() >= LkReceiver::kPictureWatchMs) {
                    receiver->watchPicture(true);
                    since.restart();
                }
                return done();
            },
            timeoutMs);
    }

    ~Sender()
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        receiver.reset();
        if (out)
            gst_object_unref(out);
        if (pipeline)
            gst_object_unref(pipeline);
    }
};

} // namespace

class TstLiveKitReceiver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { gst_init(nullptr, nullptr); }
    void aStreamWithoutItsKeyFrameGetsOne();
    void aTrackTakingTheStreamAndAStalledPictureAskAgain();
    void aCameraPictureIsDecodedOnOneThread();
};

// The depayloader drops the delta frames and asks for a key frame; the request must reach the
// sender as a PLI.
void TstLiveKitReceiver::aStreamWithoutItsKeyFrameGetsOne()
{
    Sender s;
    s.wire.loseFirstFrame = true;
    QVERIFY(s.start(1200));
    QVERIFY2(TestEnv::waitFor([&] { return s.receiver->decoded() > 0; }, 5000),
             qPrintable(QStringLiteral("requests %1, answered %2").arg(s.wire.requests).arg(s.wire.answered)));
    QVERIFY(s.wire.answered.load() >= 1);
    QCOMPARE(s.wire.answered.load(), s.wire.requests.load());
    QCOMPARE(s.receiver->keyFrameRequests(), uint64_t(s.wire.requests.load()));
}

void TstLiveKitReceiver::aTrackTakingTheStreamAndAStalledPictureAskAgain()
{
    Sender s;
    // Several packets a frame, so that frames can arrive broken.
    QVERIFY(s.start(300));
    QVERIFY(TestEnv::waitFor([&] { return s.receiver->decoded() > 0; }, 5000));
    // No track holds the stream: the watch leaves it alone.
    s.receiver->watchPicture(true);
    QCOMPARE(s.wire.requests.load(), 0);

    auto track = std::make_shared<RemoteVideoTrack>(QStringLiteral("camera"), TrackSource::Camera);
    s.receiver->bind(track);
    QVERIFY(TestEnv::waitFor([&] { return s.wire.answered.load() == 1; }, 2000));
    // Pictures flow: nothing more is asked.
    for (int i = 0; i < 3; ++i) {
        const uint64_t before = s.receiver->decoded();
        QVERIFY(TestEnv::waitFor([&] { return s.receiver->decoded() > before; }, 2000));
        s.receiver->watchPicture(true);
    }
    QCOMPARE(s.wire.requests.load(), 1);

    // Each frame loses its last packet: packets come, no picture does, and the watch asks.
    s.wire.breakFrames = true;
    QVERIFY(s.watchUntil([&] { return s.wire.answered.load() >= 2; }, 4000));
    QCOMPARE(s.wire.answered.load(), s.wire.requests.load());
    s.receiver->unbind();
}

namespace {

// The threads of this process that carry `name`: a thread starts with its creator's name, so
// the decoder's own threads carry that of the branch's streaming thread.
int threadsNamed(const QByteArray &name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

} // namespace

// A 720p camera's picture, the size that would gain from threads if any did: the branch decodes
// it on its own streaming thread and starts none beside it.
void TstLiveKitReceiver::aCameraPictureIsDecodedOnOneThread()
{
    Sender s;
    QVERIFY(s.start(1200, {1280, 720}));
    QVERIFY(TestEnv::waitFor([&] { return s.receiver->decoded() > 2; }, 5000));
    // The branch's queue is the pipeline's only one; its streaming thread runs the decoder.
    QByteArray name;
    GstIterator *elements = gst_bin_iterate_elements(GST_BIN(s.pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory *factory = gst_element_get_factory(element);
        if (factory && g_str_equal(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "queue"))
            name = QByteArray(GST_OBJECT_NAME(element)) + ":src";
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    QVERIFY(!name.isEmpty());
    QCOMPARE(threadsNamed(name.left(15)), 1);
}

QTEST_GUILESS_MAIN(TstLiveKitReceiver)
#include "tst_livekit_receiver.moc"
