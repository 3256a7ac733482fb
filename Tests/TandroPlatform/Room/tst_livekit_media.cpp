// Media between two room clients through a real tandro-room: a generated camera and tone reach
// the other side decoded, mute stops them and unmute brings them back, and the simulcast layer
// a subscriber asks for is the one it gets, the hooks shape what is sent, speakers, quality
// and webrtcbin's statistics.

#include "AudioDeviceManager.h"
#include "LkPeer.h"
#include "LkRoom.h"
#include "LkSender.h"
#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "RemoteAudioTrack.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "RoomHarness.h"
#include "TestEnv.h"
#include "TestParts.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gst/gst.h>

using namespace tandro::room;

Q_DECLARE_METATYPE(tandro::room::VideoDimensions)

namespace {

// What reaches the receiver's renderers: frames with their size, blocks with their level.
struct Received : VideoRenderer, AudioRenderer
{
    std::atomic<int> frames{0};
    std::atomic<int> width{0};
    std::atomic<int> blocks{0};
    std::atomic<float> levelDb{-127};
    std::atomic<int> luma{0};
    void renderFrame(const VideoFrame &frame) override
    {
        width.store(frame.width());
        // Mean of the picture's middle row of luma.
        const VideoBuffer &b = *frame.buffer;
        const uint8_t *row = b.plane(0) + size_t(b.stride(0)) * size_t(b.height() / 2);
        long sum = 0;
        for (int x = 0; x < b.width(); ++x)
            sum += row[x];
        luma.store(int(sum / std::max(1, b.width())));
        ++frames;
    }
    void render(const AudioBuffer &buffer) override
    {
        levelDb.store(audioLevelDbfs(buffer));
        ++blocks;
    }
};

using Subscriber = SubscribeInto<Received>;

// Alice first, then bob.
RoomResult<void> joinBoth(RoomHarness &h, RoomMember &alice, RoomMember &bob, bool single = true)
{
    auto joined = alice.join(h, QStringLiteral("alice"), single);
    return joined ? bob.join(h, QStringLiteral("bob"), single) : joined;
}

// Alice and bob in one room, what bob receives drawn into `got`. The renderer comes before the
// rooms, so it outlives their media threads that draw into it.
struct Meeting
{
    RoomHarness h;
    Received got;
    Subscriber hook{&got};
    RoomMember alice, bob;

    explicit Meeting(const QStringList &serverArgs = {})
        : h(serverArgs)
    {
        bob.room->addDelegate(&hook);
    }
    ~Meeting() { bob.room->removeDelegate(&hook); }
    Meeting(const Meeting &) = delete;
    Meeting &operator=(const Meeting &) = delete;
    RoomResult<void> join(bool single = true) { return joinBoth(h, alice, bob, single); }
};

// Counts over a quiet interval: what arrives in `ms` after things settled.
// The generated camera most cases publish: small, so that a loaded machine keeps up.
CameraCaptureOptions smallCamera()
{
    CameraCaptureOptions camera;
    camera.dimensions = {320, 240};
    camera.fps = 15;
    return camera;
}

template <typename F> int growth(F count, int ms)
{
    QTest::qWait(600);
    const int before = count();
    QTest::qWait(ms);
    return count() - before;
}

// The camera hook: paints every frame white, counting them.
struct Whiten : VideoProcessor
{
    std::atomic<int> calls{0};
    std::optional<VideoFrame> process(const VideoFrame &frame) override
    {
        ++calls;
        auto out = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, frame.width(), frame.height());
        std::fill_n(out->mutablePlane(0), size_t(out->stride(0)) * size_t(frame.height()), uint8_t(235));
        std::fill_n(out->mutablePlane(1), size_t(out->stride(1)) * size_t((frame.height() + 1) / 2), uint8_t(128));
        return VideoFrame{out, frame.timestampNs, frame.rotation};
    }
};

// The microphone hook: scales every block, counting them.
struct Gain : AudioPostProcessor
{
    std::atomic<int> calls{0};
    std::atomic<float> gain{1};
    void initialize(int, int) override {}
    void release() override {}
    void process(AudioBuffer &buffer) override
    {
        ++calls;
        const float g = gain.load();
        for (int c = 0; c < buffer.channels; ++c)
            for (int i = 0; i < buffer.frames; ++i)
                buffer.channel(c)[i] *= g;
    }
};

// Ends the process when a stage outlives its time: a deadlock on the main thread waits for no
// QTest timeout. The server dies with the process.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard guard(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void arm(const char *stage, std::chrono::seconds limit)
    {
        {
            std::lock_guard guard(m_lock);
            m_stage = stage;
            m_deadline = std::chrono::steady_clock::now() + limit;
        }
        m_wake.notify_all();
    }
    void disarm() { arm(nullptr, {}); }

private:
    void watch()
    {
        std::unique_lock guard(m_lock);
        while (!m_done) {
            if (!m_stage) {
                m_wake.wait(guard);
            } else if (m_wake.wait_until(guard, m_deadline) == std::cv_status::timeout && m_stage &&
                       std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "FAIL: %s did not finish in time\n", m_stage);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    const char *m_stage = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

class TstLiveKitMedia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cameraAndToneReachTheOtherSide_data();
    void cameraAndToneReachTheOtherSide();
    void layerFollowsTrackSetting_data();
    void layerFollowsTrackSetting();
    void hooksSpeakersAndQuality();
    void statisticsFromTheTransport();
    void receivedPacketsCountOnAfterALongMute();
    void unwatchedLayersPauseAndResumeOnAKeyFrame_data();
    void unwatchedLayersPauseAndResumeOnAKeyFrame();
    void subscriberWishPausesTheLayersAboveIt();
    // Key frames on request, and tracks after a full rejoin.
    void lateSubscriberGetsAKeyFrameOnRequest();
    void tracksComeBackAfterAFullRejoin();
    // Two clients that rejoin at the same moment each get the other's camera back, and a camera
    // a third publishes afterwards.
    void rejoinedAtOnceGetEveryLaterPublication_data();
    void rejoinedAtOnceGetEveryLaterPublication();
    void layerWishOutlastsTheSubscribersRejoin();
    void layerWishBeforeTheSubscriptionHolds();
    void unpublishedCameraLeavesTheOthers();
    void twoPublishesAtOnce();
    void sectionWithdrawnBeforeItsMediaCame();
    void publishThatGaveNoMediaLeavesTheOthers_data();
    void publishThatGaveNoMediaLeavesTheOthers();
    // A rejoin replaces the room while a publish waits: the publish ends, touching nothing gone.
    void roomClosedWhilePublishing_data();
    void roomClosedWhilePublishing();
    // The microphone in RED or plain Opus, as the publish options say.
    void microphoneRed_data();
    void microphoneRed();
    void leavingWhileTheSendPadWaitsForNegotiation_data();
    void leavingWhileTheSendPadWaitsForNegotiation();
    // Meetings one after another in one process.
    void consecutiveMeetingsShowBothPicturesAndLeave_data();
    void consecutiveMeetingsShowBothPicturesAndLeave();
    // A simulcast layer slower than the camera encodes only its own frame rate.
    void layerPaceKeepsItsFrameRate_data();
    void layerPaceKeepsItsFrameRate();
    // An encoder slower than its source sends the newest picture, not one from a growing queue.
    void slowEncoderSendsTheNewestPicture();
    void lostFrameBringsAKeyFrame();
};

namespace {

// A camera hook that lets no frame through: the track captures but never yields media.
struct DropAll : VideoProcessor
{
    std::optional<VideoFrame> process(const VideoFrame &) override { return std::nullopt; }
};

// A started camera track whose frames `drop` swallows; null when it did not start.
std::shared_ptr<LocalVideoTrack> silentCamera(DropAll &drop)
{
    auto track = LocalVideoTrack::createCameraTrack(smallCamera(), nullptr, MediaDevices::shared());
    track->capturer().setProcessor(&drop);
    return wait(track->start()) ? track : nullptr;
}

// How many tracks `member` sees the other participant list; -1 while it sees nobody.
int tracksOfTheOther(const RoomMember &member)
{
    const auto others = member.room->remoteParticipants();
    return others.empty() ? -1 : int(others.front()->trackPublications().size());
}

// The other participant's track as `member` sees it while it is that one's only track; null otherwise.
std::shared_ptr<TrackPublication> onlyTrackOfTheOther(const RoomMember &member)
{
    if (tracksOfTheOther(member) != 1)
        return nullptr;
    return member.room->remoteParticipants().front()->trackPublications().front();
}

// While it lives, a publish waits 3 s for first media: the same timeout fires, only sooner.
struct ShortFirstMediaWait
{
    ShortFirstMediaWait() { qputenv("TANDRO_FIRST_MEDIA_WAIT_MS", "3000"); }
    ~ShortFirstMediaWait() { qunsetenv("TANDRO_FIRST_MEDIA_WAIT_MS"); }
    ShortFirstMediaWait(const ShortFirstMediaWait &) = delete;
    ShortFirstMediaWait &operator=(const ShortFirstMediaWait &) = delete;
};

// Alice and bob in one room, and alice's camera that never yields a frame, ready to publish; its
// publish waits a short while for first media. The hook outlives the track, whose capture calls it.
struct SilentPublish
{
    DropAll dropAll;
    const ShortFirstMediaWait shortWait;
    RoomHarness h;
    RoomMember alice, bob;
    std::shared_ptr<LocalVideoTrack> track;

    explicit SilentPublish(const QStringList &serverArgs)
        : h(serverArgs)
    {
    }
    // Both joined and the camera started; false when one of them failed.
    bool start(bool single = true)
    {
        if (!joinBoth(h, alice, bob, single))
            return false;
        track = silentCamera(dropAll);
        return track != nullptr;
    }
    auto publish() { return alice.room->localParticipant().publishVideoTrack(track, VideoPublishOptions{}); }
};

// The camera hook: paints every frame one grey, the one asked for at the time.
struct Paint : VideoProcessor
{
    std::atomic<int> level{40};
    std::optional<VideoFrame> process(const VideoFrame &frame) override
    {
        auto out = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, frame.width(), frame.height());
        std::fill_n(out->mutablePlane(0), size_t(out->stride(0)) * size_t(frame.height()), uint8_t(level.load()));
        std::fill_n(out->mutablePlane(1), size_t(out->stride(1)) * size_t((frame.height() + 1) / 2), uint8_t(128));
        return VideoFrame{out, frame.timestampNs, frame.rotation};
    }
};

// The pipeline's elements made by one factory, each with a reference of its own.
std::vector<GstElement *> elementsOf(GstElement *pipeline, const char *factory)
{
    std::vector<GstElement *> found;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory *f = gst_element_get_factory(element);
        if (f && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), factory) == 0)
            found.push_back(GST_ELEMENT(gst_object_ref(element)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

// A loaded machine's encoder: each frame takes it `ms` longer, in its own streaming thread.
struct SlowEncoders
{
    std::atomic<int> ms{0};
    std::atomic<int> frames{0};
    int probed = 0;

    void slow(GstElement *pipeline)
    {
        for (GstElement *element : elementsOf(pipeline, "vp8enc")) {
            GstPad *in = gst_element_get_static_pad(element, "sink");
            gst_pad_add_probe(
                in, GST_PAD_PROBE_TYPE_BUFFER,
                [](GstPad *, GstPadProbeInfo *, gpointer user) -> GstPadProbeReturn {
                    auto *self = static_cast<SlowEncoders *>(user);
                    if (const int wait = self->ms.load()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                        ++self->frames;
                    }
                    return GST_PAD_PROBE_OK;
                },
                this, nullptr);
            gst_object_unref(in);
            gst_object_unref(element);
            ++probed;
        }
    }
};

// A call whose camera, 30 fps and without simulcast (one encoder and payloader, which the tests
// probe), alice publishes with every frame painted one grey. Probes declared before it outlive
// its meeting, whose threads call them.
struct PaintedCall
{
    Paint paint;
    Meeting m;
    std::shared_ptr<LocalVideoTrack> track;

    // Empty once bob sees the grey, else what failed.
    QString start()
    {
        if (!m.join())
            return QStringLiteral("the meeting was not joined");
        CameraCaptureOptions camera = smallCamera();
        camera.fps = 30;
        track = LocalVideoTrack::createCameraTrack(camera, nullptr, MediaDevices::shared());
        track->capturer().setProcessor(&paint);
        if (!wait(track->start()))
            return QStringLiteral("the camera did not start");
        VideoPublishOptions options;
        options.simulcast = false;
        const auto published = wait(m.alice.room->localParticipant().publishVideoTrack(track, options));
        if (!published)
            return published.error().message;
        const int level = paint.level.load();
        if (!TestEnv::waitFor([&] { return near(level); }, 15000))
            return QStringLiteral("the other seat sees luma %1, not %2").arg(m.got.luma.load()).arg(level);
        return {};
    }
    bool near(int level) const { return std::abs(m.got.luma.load() - level) < 20; }
};

// The network losing one picture: the packets of the first frame encoded from a bright source
// never leave the sender, so no retransmission can bring them back.
struct LoseFirstBright
{
    std::atomic<bool> armed{false};
    std::atomic<int> lost{0};
    std::atomic<int> keyFrames{0};
    std::atomic<bool> lostWasKey{false};
    bool dropping = false; // the payloader's streaming thread's own
    int rearms = 0;        // the same thread's
    int probed = 0;

    void install(GstElement *pipeline)
    {
        const auto encoders = elementsOf(pipeline, "vp8enc");
        const auto payloaders = elementsOf(pipeline, "rtpvp8pay");
        const auto done = qScopeGuard([&] {
            for (GstElement *e : encoders)
                gst_object_unref(e);
            for (GstElement *e : payloaders)
                gst_object_unref(e);
        });
        if (encoders.size() != 1 || payloaders.size() != 1)
            return;
        GstElement *enc = encoders.front();
        GstElement *pay = payloaders.front();
        // The encoder and its payloader share a streaming thread: the packets after a bright
        // frame goes in are that frame's, up to the one that ends it.
        GstPad *in = gst_element_get_static_pad(enc, "sink");
        gst_pad_add_probe(
            in, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
                auto *self = static_cast<LoseFirstBright *>(user);
                GstMapInfo map;
                GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                if (self->armed.load() && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                    if (map.size > 0 && map.data[0] > 60 && self->armed.exchange(false))
                        self->dropping = true;
                    gst_buffer_unmap(buffer, &map);
                }
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        gst_object_unref(in);
        GstPad *encoded = gst_element_get_static_pad(enc, "src");
        gst_pad_add_probe(
            encoded, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
                auto *self = static_cast<LoseFirstBright *>(user);
                const bool key = !GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_DELTA_UNIT);
                self->keyFrames += key;
                // A key frame the sender made just then (asked for by the far end, say) stands on
                // its own: the next bright picture is the one lost instead.
                if (self->dropping && key && self->rearms < 5) {
                    self->dropping = false;
                    ++self->rearms;
                    self->armed.store(true);
                    return GST_PAD_PROBE_OK;
                }
                if (self->dropping)
                    self->lostWasKey.store(key);
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        gst_object_unref(encoded);
        GstPad *out = gst_element_get_static_pad(pay, "src");
        gst_pad_add_probe(
            out, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
                auto *self = static_cast<LoseFirstBright *>(user);
                if (!self->dropping)
                    return GST_PAD_PROBE_OK;
                // The marker bit, the top bit of the RTP header's second byte, ends a frame.
                const auto ends = [](GstBuffer *buffer) {
                    bool last = true;
                    GstMapInfo map;
                    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                        last = map.size < 2 || (map.data[1] & 0x80) != 0;
                        gst_buffer_unmap(buffer, &map);
                    }
                    return last;
                };
                bool last = false;
                if (GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info)) {
                    for (guint i = 0; i < gst_buffer_list_length(list); ++i)
                        last = last || ends(gst_buffer_list_get(list, i));
                } else if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
                    last = ends(buffer);
                }
                if (last) {
                    self->dropping = false;
                    ++self->lost;
                }
                return GST_PAD_PROBE_DROP;
            },
            this, nullptr);
        gst_object_unref(out);
        ++probed;
    }
};

} // namespace

// A picture lost on the way, with the ones after it only saying what changed since: the receiver
// asks for a key frame rather than showing the picture from before the loss until the sender's
// next one of its own (minutes away).
void TstLiveKitMedia::lostFrameBringsAKeyFrame()
{
    LoseFirstBright lose;
    PaintedCall call;
    const QString failed = call.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    lose.install(call.m.alice.room->session().publisher()->pipeline());
    QCOMPARE(lose.probed, 1);
    // Past the key frames the start asks for: a second and a half without one.
    QElapsedTimer quiet;
    quiet.start();
    int keys = lose.keyFrames.load();
    QVERIFY(TestEnv::waitFor(
        [&] {
            if (lose.keyFrames.load() != keys) {
                keys = lose.keyFrames.load();
                quiet.restart();
            }
            return quiet.elapsed() >= 1500;
        },
        20000));
    lose.armed.store(true);
    call.paint.level.store(80);
    QVERIFY(TestEnv::waitFor([&] { return lose.lost.load() == 1; }, 5000));
    // A lost key frame would leave nothing to draw on: the loss is of a picture that only
    // says what changed.
    QVERIFY(!lose.lostWasKey.load());
    const int gotBefore = call.m.got.frames.load();
    QVERIFY2(TestEnv::waitFor([&] { return call.near(80); }, 8000),
             qPrintable(QStringLiteral("luma %1 after the loss, %2 frames received since")
                            .arg(call.m.got.luma.load())
                            .arg(call.m.got.frames.load() - gotBefore)));
}

// A screen or a camera without simulcast, one encoder that takes longer per frame than the
// source gives them (a loaded machine): the others see the source as it is now, a few frames
// late at most, never the frames that waited behind the encoder for many seconds.
void TstLiveKitMedia::slowEncoderSendsTheNewestPicture()
{
    SlowEncoders slow;
    PaintedCall call;
    const QString failed = call.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // 150 ms a frame: the camera's 30 fps come six times as fast as the encoder takes them.
    const auto done = qScopeGuard([&] { slow.ms.store(0); });
    slow.slow(call.m.alice.room->session().publisher()->pipeline());
    QCOMPARE(slow.probed, 1);
    slow.ms.store(150);
    // Four seconds of it: a queue that kept every frame would hold about fourteen seconds of
    // pictures more than the encoder took, and the new one would wait behind all of them.
    QVERIFY(TestEnv::waitFor([&] { return slow.frames.load() >= 28; }, 30000));
    call.paint.level.store(200);
    QElapsedTimer shown;
    shown.start();
    const int slowBefore = slow.frames.load();
    const int gotBefore = call.m.got.frames.load();
    const bool fresh = TestEnv::waitFor([&] { return call.near(200); }, 8000);
    // Whether the other seat still got pictures tells a stalled receiver from a stale queue.
    QVERIFY2(fresh, qPrintable(QStringLiteral("the new picture had not come after %1 ms (luma %2; %3 frames encoded "
                                              "and %4 received since the change)")
                                   .arg(shown.elapsed())
                                   .arg(call.m.got.luma.load())
                                   .arg(slow.frames.load() - slowBefore)
                                   .arg(call.m.got.frames.load() - gotBefore)));
}

void TstLiveKitMedia::layerPaceKeepsItsFrameRate_data()
{
    QTest::addColumn<int>("cameraFps");
    QTest::addColumn<int>("layerFps");
    QTest::addColumn<int>("jitterMs");
    QTest::addColumn<int>("pauseAfter"); // frames, then a second without any; 0: none
    QTest::addColumn<int>("kept");       // of two seconds of the camera's frames
    QTest::newRow("30 to 20") << 30 << 20 << 0 << 0 << 40;
    QTest::newRow("30 to 15") << 30 << 15 << 0 << 0 << 30;
    QTest::newRow("30 to 20, uneven timing") << 30 << 20 << 3 << 0 << 40;
    QTest::newRow("30 to 15, uneven timing") << 30 << 15 << 3 << 0 << 30;
    QTest::newRow("as fast as the camera") << 30 << 30 << 3 << 0 << 60;
    QTest::newRow("camera slower than the layer") << 15 << 20 << 3 << 0 << 30;
    QTest::newRow("no pace") << 30 << 0 << 0 << 0 << 60;
    // After the pause the pace starts from the first frame again rather than letting a burst by.
    QTest::newRow("30 to 15 across a pause") << 30 << 15 << 0 << 30 << 30;
}

void TstLiveKitMedia::layerPaceKeepsItsFrameRate()
{
    QFETCH(int, cameraFps);
    QFETCH(int, layerFps);
    QFETCH(int, jitterMs);
    QFETCH(int, pauseAfter);
    QFETCH(int, kept);
    LkSender::FramePace pace;
    pace.interval = layerFps > 0 ? int64_t(1'000'000'000) / layerFps : 0;
    int count = 0;
    int64_t last = -1;
    int64_t longest = 0;
    for (int i = 0; i < 2 * cameraFps; ++i) {
        const int64_t jitter = int64_t(i % 2 ? jitterMs : -jitterMs) * 1'000'000;
        const int64_t pause = pauseAfter > 0 && i >= pauseAfter ? int64_t(1'000'000'000) : 0;
        const int64_t pts = int64_t(1'000'000'000) + int64_t(i) * 1'000'000'000 / cameraFps + jitter + pause;
        if (!pace.keep(pts))
            continue;
        ++count;
        if (last >= 0 && pts - last < 500'000'000)
            longest = std::max(longest, pts - last);
        last = pts;
    }
    QCOMPARE(count, kept);
    // Evenly spread: no wait between kept frames longer than the layer's interval and one camera frame.
    if (layerFps > 0)
        QVERIFY2(longest <= int64_t(1'000'000'000) / layerFps + int64_t(1'000'000'000) / cameraFps +
                                2 * jitterMs * 1'000'000,
                 qPrintable(QString::number(longest)));
}

// Two peer connections (/rtc), or the one of /rtc/v1 that sends and receives.
void TstLiveKitMedia::cameraAndToneReachTheOtherSide_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("v1");
    QTest::newRow("two connections") << QStringList{QStringLiteral("--no-v1")} << true << false;
    QTest::newRow("one connection") << QStringList{} << true << true;
    // The app asks for two connections; a server that offers one must not get it.
    QTest::newRow("two connections asked") << QStringList{} << false << false;
}

void TstLiveKitMedia::cameraAndToneReachTheOtherSide()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(bool, single);
    QFETCH(bool, v1);
    Meeting m(serverArgs);
    QVERIFY(m.join(single));
    QCOMPARE(m.alice.room->session().usesV1(), v1);
    QCOMPARE(m.bob.room->session().usesV1(), v1);

    auto &local = m.alice.room->localParticipant();
    const CameraCaptureOptions camera = smallCamera();
    const auto mic = wait(local.setMicrophoneEnabled(true));
    QVERIFY2(mic, mic ? "" : qPrintable(mic.error().message));
    const auto cam = wait(local.setCameraEnabled(true, camera));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY((*cam)->sid().startsWith("TR_"));
    QVERIFY(local.isMicrophoneEnabled() && local.isCameraEnabled());

    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 10 && m.got.blocks.load() >= 50; }, 15000));
    // The top layer; a lower one may come first, while the top one is not yet live at the server.
    QVERIFY2(TestEnv::waitFor([&] { return m.got.width.load() == 320; }, 8000),
             qPrintable(QString::number(m.got.width.load())));
    // The tone is sent at 0.3 of full scale (about -13.5 dBFS); Opus keeps it near that.
    QVERIFY2(m.got.levelDb.load() > -25.0f, qPrintable(QString::number(m.got.levelDb.load())));
    const auto remote = m.bob.room->remoteParticipants().front();
    QCOMPARE(remote->identity(), QStringLiteral("alice"));
    const auto video = remote->firstCameraPublication();
    QVERIFY(video && video->track());
    QCOMPARE(video->dimensions(), VideoDimensions({320, 240}));

    // Mute stops both, and the others see it.
    QVERIFY(wait((*mic)->mute()));
    QVERIFY(wait((*cam)->mute()));
    QTRY_COMPARE_WITH_TIMEOUT(m.bob.log.only("muted").size(), 2, 5000);
    QVERIFY(m.bob.log.lines.contains("muted:alice:1"));
    QCOMPARE(growth([&] { return m.got.frames.load(); }, 1000), 0);
    QCOMPARE(growth([&] { return m.got.blocks.load(); }, 500), 0);

    QVERIFY(wait((*mic)->unmute()));
    QVERIFY(wait((*cam)->unmute()));
    const int frames = m.got.frames.load();
    const int blocks = m.got.blocks.load();
    QVERIFY(
        TestEnv::waitFor([&] { return m.got.frames.load() > frames + 5 && m.got.blocks.load() > blocks + 50; }, 10000));
    QVERIFY(m.bob.log.lines.contains("muted:alice:0"));
}

void TstLiveKitMedia::layerFollowsTrackSetting_data()
{
    QTest::addColumn<VideoDimensions>("wanted");
    QTest::addColumn<int>("width");
    // A 320x240 camera sends 80x60, 160x120 and 320x240.
    QTest::newRow("smallest") << VideoDimensions{80, 60} << 80;
    QTest::newRow("between: the next bigger") << VideoDimensions{100, 70} << 160;
    QTest::newRow("middle") << VideoDimensions{160, 120} << 160;
    QTest::newRow("full") << VideoDimensions{320, 240} << 320;
    QTest::newRow("bigger than sent: the top") << VideoDimensions{1280, 720} << 320;
}

void TstLiveKitMedia::layerFollowsTrackSetting()
{
    QFETCH(VideoDimensions, wanted);
    QFETCH(int, width);
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.join());
    const CameraCaptureOptions camera = smallCamera();
    const auto cam = wait(m.alice.room->localParticipant().setCameraEnabled(true, camera));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 3; }, 15000));
    // Before any wish the top layer comes (a lower one may come first, while the top one is not
    // yet live at the server).
    QVERIFY2(TestEnv::waitFor([&] { return m.got.width.load() == 320; }, 8000),
             qPrintable(QString::number(m.got.width.load())));
    const auto pub = m.bob.room->remoteParticipants().front()->firstCameraPublication();
    QVERIFY(pub);
    auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(pub);
    QVERIFY(wait(remote->setPreferredDimensions(wanted)));
    QCOMPARE(remote->preferredDimensions(), wanted);
    QVERIFY2(TestEnv::waitFor([&] { return m.got.width.load() == width; }, 8000),
             qPrintable(QString::number(m.got.width.load())));
    // It stays there: frames keep coming at that size.
    const int frames = m.got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() > frames + 5; }, 5000));
    QCOMPARE(m.got.width.load(), width);
}

void TstLiveKitMedia::hooksSpeakersAndQuality()
{
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.join());
    Gain gain;
    AudioDeviceManager::shared().setCapturePostProcessor(&gain);
    auto &local = m.alice.room->localParticipant();
    const CameraCaptureOptions camera = smallCamera();
    QVERIFY(wait(local.setMicrophoneEnabled(true)));
    QVERIFY(wait(local.setCameraEnabled(true, camera)));
    Whiten whiten;
    local.firstCameraVideoTrack()->capturer().setProcessor(&whiten);

    // What the hooks made is what was encoded and sent.
    QVERIFY(TestEnv::waitFor([&] { return whiten.calls.load() >= 10 && m.got.luma.load() > 200; }, 15000));
    // Every frame sent went through the hook: a run of received frames is all white.
    const int whiteFrom = m.got.frames.load();
    int darkSeen = 0;
    QVERIFY(TestEnv::waitFor(
        [&] {
            darkSeen += m.got.luma.load() < 200;
            return m.got.frames.load() >= whiteFrom + 10;
        },
        10000));
    QCOMPARE(darkSeen, 0);
    QVERIFY(TestEnv::waitFor([&] { return gain.calls.load() >= 100; }, 5000));
    QVERIFY(TestEnv::waitFor([&] { return m.bob.log.lines.contains("speakers:alice"); }, 5000));
    const auto speakers = m.bob.room->activeSpeakers();
    QVERIFY(!speakers.empty() && speakers.front()->identity() == QStringLiteral("alice"));
    QVERIFY(speakers.front()->audioLevel() > 0);
    QVERIFY(TestEnv::waitFor([&] { return m.bob.log.lines.contains("quality:alice:4"); }, 5000));
    QCOMPARE(m.bob.room->remoteParticipants().front()->connectionQuality(), ConnectionQuality::Excellent);

    // Silenced by the hook: silence arrives, and alice stops being a speaker.
    gain.gain.store(0);
    QVERIFY(TestEnv::waitFor([&] { return m.bob.room->activeSpeakers().empty(); }, 5000));
    QCOMPARE(m.bob.log.only("speakers").last(), QStringLiteral("speakers:"));
    QVERIFY2(m.got.levelDb.load() < -60.0f, qPrintable(QString::number(m.got.levelDb.load())));
    local.firstCameraVideoTrack()->capturer().setProcessor(nullptr);
    AudioDeviceManager::shared().setCapturePostProcessor(nullptr);
}

void TstLiveKitMedia::statisticsFromTheTransport()
{
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.join());
    const CameraCaptureOptions camera = smallCamera();
    const auto cam = wait(m.alice.room->localParticipant().setCameraEnabled(true, camera));
    QVERIFY(cam);
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 10; }, 15000));
    auto sent = (*cam)->track();
    auto received = m.bob.room->remoteParticipants().front()->firstCameraPublication()->track();
    QVERIFY(sent && received);
    QVERIFY(!sent->statistics());
    QVERIFY(wait(sent->setStatisticsEnabled(true)));
    QVERIFY(wait(received->setStatisticsEnabled(true)));

    // One outbound entry per layer, each its own SSRC, all sending; the receiver counts packets.
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto out = sent->statistics();
            const auto in = received->statistics();
            return out && in && out->outboundRtp.size() == 3 &&
                   std::all_of(out->outboundRtp.begin(), out->outboundRtp.end(),
                               [](const OutboundRtpStats &o) { return o.packetsSent > 0 && o.bytesSent > 0; }) &&
                   !in->inboundRtp.empty() && in->inboundRtp.front().packetsReceived > 10;
        },
        8000));
    const auto out = *sent->statistics();
    QStringList rids;
    QSet<uint32_t> ssrcs;
    for (const auto &o : out.outboundRtp) {
        rids << o.rid;
        ssrcs << o.ssrc;
    }
    QCOMPARE(rids, QStringList({"q", "h", "f"}));
    QCOMPARE(ssrcs.size(), 3);
    QVERIFY(!ssrcs.contains(0));
    // Each layer at the size and bit rate its encoder works to, not the camera's.
    QCOMPARE(out.outboundRtp[0].frameWidth, 80u);
    QCOMPARE(out.outboundRtp[0].frameHeight, 60u);
    QCOMPARE(out.outboundRtp[1].frameWidth, 160u);
    QCOMPARE(out.outboundRtp[1].frameHeight, 120u);
    QCOMPARE(out.outboundRtp[2].frameWidth, 320u);
    QCOMPARE(out.outboundRtp[2].frameHeight, 240u);
    QVERIFY(out.outboundRtp[0].targetBitrate > 0);
    QVERIFY(out.outboundRtp[0].targetBitrate < out.outboundRtp[1].targetBitrate);
    QVERIFY(out.outboundRtp[1].targetBitrate < out.outboundRtp[2].targetBitrate);
    for (const auto &o : out.outboundRtp)
        QVERIFY2(o.framesEncoded > 0 && o.keyFramesEncoded > 0 && o.keyFramesEncoded <= o.framesEncoded,
                 qPrintable(o.rid));
    const auto in = *received->statistics();
    QVERIFY(in.inboundRtp.front().ssrc != 0);
    QVERIFY(in.inboundRtp.front().bytesReceived > 1000);
    QVERIFY(in.inboundRtp.front().framesDecoded > 0);

    // Codec, path and the far end's reports: what the statistics page shows of a live meeting.
    // The path comes with the next poll of the transports' figures.
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto s = sent->statistics();
            const auto r = received->statistics();
            return s && r && !s->transport.selectedCandidatePairId.isEmpty() &&
                   !r->transport.selectedCandidatePairId.isEmpty();
        },
        10000));
    const auto outPath = *sent->statistics();
    const auto inPath = *received->statistics();
    for (const TrackStatistics *s : {&outPath, &inPath}) {
        QCOMPARE(s->codecs.size(), size_t(1));
        QCOMPARE(s->codecs.front().mimeType, QStringLiteral("video/VP8"));
        QCOMPARE(s->codecs.front().clockRate, 90000u);
        QVERIFY(std::any_of(s->candidatePairs.begin(), s->candidatePairs.end(), [&](const IceCandidatePairStats &p) {
            return p.id == s->transport.selectedCandidatePairId && p.nominated && p.state == QLatin1String("succeeded");
        }));
        QVERIFY(s->localCandidate);
        QCOMPARE(s->localCandidate->protocol, QStringLiteral("udp"));
        QCOMPARE(s->localCandidate->candidateType, QStringLiteral("host"));
    }
    QCOMPARE(outPath.outboundRtp.front().codecId, outPath.codecs.front().id);
    QCOMPARE(inPath.inboundRtp.front().codecId, inPath.codecs.front().id);
    // The far end's view of what is sent names the layers that are sent (the room server sends
    // no receiver reports of its own, so there is no round trip to read here).
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto s = sent->statistics();
            return s && !s->remoteInboundRtp.empty();
        },
        10000));
    const auto reported = *sent->statistics();
    for (const auto &r : reported.remoteInboundRtp)
        QVERIFY(ssrcs.contains(r.ssrc));
}

// A microphone muted for longer than the receiver's RTP session waits before it takes a sender
// for gone (five seconds): once unmuted, its packets are counted again.
void TstLiveKitMedia::receivedPacketsCountOnAfterALongMute()
{
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.join());
    const auto mic = wait(m.alice.room->localParticipant().setMicrophoneEnabled(true));
    QVERIFY2(mic, mic ? "" : qPrintable(mic.error().message));
    QVERIFY(TestEnv::waitFor([&] { return m.got.blocks.load() >= 50; }, 15000));
    const auto pub = m.bob.room->remoteParticipants().front()->firstPublication(TrackSource::Microphone);
    QVERIFY(pub && pub->track());
    const auto received = pub->track();
    QVERIFY(wait(received->setStatisticsEnabled(true)));
    const auto packets = [&]() -> uint64_t {
        const auto s = received->statistics();
        return s && !s->inboundRtp.empty() ? s->inboundRtp.front().packetsReceived : 0;
    };
    QVERIFY(TestEnv::waitFor([&] { return packets() > 20; }, 8000));

    QVERIFY(wait((*mic)->mute()));
    QCOMPARE(growth([&] { return m.got.blocks.load(); }, 500), 0);
    // Silent at the receiver for longer than its session waits, counted from the last packet it
    // got: on a loaded machine the last ones before the mute come late.
    uint64_t muted = packets();
    QElapsedTimer still;
    still.start();
    QVERIFY(TestEnv::waitFor(
        [&] {
            if (const uint64_t now = packets(); now != muted) {
                muted = now;
                still.restart();
            }
            return still.elapsed() > 5500;
        },
        20000));
    QVERIFY(wait((*mic)->unmute()));
    // Twenty milliseconds a packet: fifty a second once it flows again.
    QVERIFY2(TestEnv::waitFor([&] { return packets() > muted + 50; }, 10000),
             qPrintable(QStringLiteral("%1 packets counted after the unmute, %2 before it; %3 audio blocks played")
                            .arg(packets())
                            .arg(muted)
                            .arg(m.got.blocks.load())));
}

// The server says which layers of a camera someone receives. With dynacast on, the others stop
// encoding, and a layer wanted again starts on a key frame; with it off, every layer goes on.
void TstLiveKitMedia::unwatchedLayersPauseAndResumeOnAKeyFrame_data()
{
    QTest::addColumn<bool>("dynacast");
    QTest::addColumn<bool>("perCodec");
    QTest::newRow("dynacast, plain list") << true << false;
    // The per-codec list wins over the plain one, which here says the opposite.
    QTest::newRow("dynacast, per-codec list") << true << true;
    QTest::newRow("dynacast off") << false << false;
}

void TstLiveKitMedia::unwatchedLayersPauseAndResumeOnAKeyFrame()
{
    QFETCH(bool, dynacast);
    QFETCH(bool, perCodec);
    RoomHarness h;
    RoomMember alice;
    RoomOptions options;
    options.dynacast = dynacast;
    QVERIFY(wait(alice.room->connect(h.server().url().toString(), h.token("alice"), options)));
    const auto cam = wait(alice.room->localParticipant().setCameraEnabled(true, smallCamera()));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    auto track = (*cam)->track();
    QVERIFY(wait(track->setStatisticsEnabled(true)));
    const auto layers = [&] {
        const auto s = track->statistics();
        return s ? s->outboundRtp : std::vector<OutboundRtpStats>{};
    };
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto l = layers();
            return l.size() == 3 && std::all_of(l.begin(), l.end(), [](const auto &o) { return o.framesEncoded > 3; });
        },
        10000));

    const auto tell = [&](std::initializer_list<std::pair<::livekit::VideoQuality, bool>> wanted) {
        ::livekit::SignalResponse news;
        auto *u = news.mutable_subscribed_quality_update();
        u->set_track_sid((*cam)->sid().toStdString());
        auto *codec = perCodec ? u->add_subscribed_codecs() : nullptr;
        if (codec)
            codec->set_codec("vp8");
        for (const auto &[quality, on] : wanted) {
            auto *q = codec ? codec->add_qualities() : u->add_subscribed_qualities();
            q->set_quality(quality);
            q->set_enabled(on);
            if (codec) {
                auto *plain = u->add_subscribed_qualities();
                plain->set_quality(quality);
                plain->set_enabled(!on);
            }
        }
        alice.room->session().receive(news);
    };
    // Only the top layer is received: the two below stop.
    tell({{::livekit::LOW, false}, {::livekit::MEDIUM, false}, {::livekit::HIGH, true}});
    const uint64_t told = layers()[2].framesEncoded;
    QVERIFY(TestEnv::waitFor([&] { return layers()[2].framesEncoded >= told + 5; }, 10000));
    const auto before = layers();
    QVERIFY(TestEnv::waitFor([&] { return layers()[2].framesEncoded >= before[2].framesEncoded + 15; }, 10000));
    const auto paused = layers();
    for (int i : {0, 1}) {
        const uint64_t grew = paused[i].framesEncoded - before[i].framesEncoded;
        QVERIFY2(dynacast ? grew <= 1 : grew >= 5,
                 qPrintable(QStringLiteral("%1 grew by %2").arg(paused[i].rid).arg(grew)));
        QCOMPARE(paused[i].active, !dynacast);
    }
    QVERIFY(paused[2].active);
    if (!dynacast)
        return;

    // Wanted again: the lowest starts on a key frame; the middle, left out of the update, stays paused.
    const uint64_t keys = paused[0].keyFramesEncoded;
    const uint64_t frames = layers()[0].framesEncoded;
    tell({{::livekit::LOW, true}});
    QVERIFY(TestEnv::waitFor([&] { return layers()[0].framesEncoded > frames; }, 5000));
    const auto resumed = layers();
    QVERIFY(resumed[0].active);
    QVERIFY2(resumed[0].keyFramesEncoded > keys, "the resumed layer did not start on a key frame");
    QVERIFY(!resumed[1].active);
}

// Through tandro-room: a subscriber asking for the lowest layer leaves the two above it to
// nobody, and the server's update pauses them at the publisher; asking for the top brings it back.
void TstLiveKitMedia::subscriberWishPausesTheLayersAboveIt()
{
    Meeting m({QStringLiteral("--no-v1")});
    RoomOptions options;
    options.dynacast = true;
    QVERIFY(wait(m.alice.room->connect(m.h.server().url().toString(), m.h.token("alice"), options)));
    QVERIFY(m.bob.join(m.h, "bob"));
    const auto cam = wait(m.alice.room->localParticipant().setCameraEnabled(true, smallCamera()));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    auto track = (*cam)->track();
    QVERIFY(wait(track->setStatisticsEnabled(true)));
    const auto layers = [&] {
        const auto s = track->statistics();
        return s ? s->outboundRtp : std::vector<OutboundRtpStats>{};
    };
    QVERIFY2(TestEnv::waitFor([&] { return m.got.width.load() == 320; }, 15000),
             qPrintable(QString::number(m.got.width.load())));
    auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(
        m.bob.room->remoteParticipants().front()->firstCameraPublication());
    QVERIFY(remote);

    QVERIFY(wait(remote->setPreferredDimensions({80, 60})));
    QVERIFY2(TestEnv::waitFor(
                 [&] {
                     const auto l = layers();
                     return l.size() == 3 && l[0].active && !l[1].active && !l[2].active;
                 },
                 15000),
             "the layers above the one received did not pause");
    QCOMPARE(m.got.width.load(), 80);
    const auto paused = layers();
    QVERIFY(TestEnv::waitFor([&] { return layers()[0].framesEncoded >= paused[0].framesEncoded + 10; }, 10000));
    const auto later = layers();
    QVERIFY(later[1].framesEncoded <= paused[1].framesEncoded + 1);
    QVERIFY(later[2].framesEncoded <= paused[2].framesEncoded + 1);

    // Wanted again: it resumes at once, on a key frame, and the subscriber gets it.
    QVERIFY(wait(remote->setPreferredDimensions({320, 240})));
    QVERIFY2(TestEnv::waitFor([&] { return m.got.width.load() == 320; }, 10000),
             qPrintable(QString::number(m.got.width.load())));
    const auto resumed = layers();
    QVERIFY(resumed[2].active);
    QVERIFY(resumed[2].keyFramesEncoded > later[2].keyFramesEncoded);
}

namespace {

// The camera hook that only counts what the encoders may have seen.
struct CountFrames : VideoProcessor
{
    std::atomic<int> calls{0};
    std::optional<VideoFrame> process(const VideoFrame &frame) override
    {
        ++calls;
        return frame;
    }
};

} // namespace

void TstLiveKitMedia::lateSubscriberGetsAKeyFrameOnRequest()
{
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.alice.join(m.h, "alice"));
    CameraCaptureOptions camera;
    camera.dimensions = {320, 240};
    // A slow camera puts the periodic key frame (every 60 frames) twelve seconds away, so a loaded
    // machine's slow join cannot be mistaken for it.
    camera.fps = 5;
    auto track = LocalVideoTrack::createCameraTrack(camera, nullptr, MediaDevices::shared());
    CountFrames counted;
    track->capturer().setProcessor(&counted);
    QVERIFY(wait(track->start()));
    const auto cam = wait(m.alice.room->localParticipant().publishVideoTrack(track, VideoPublishOptions{}));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    // Well past the first key frame, far from the next periodic one (every 60 frames).
    QVERIFY(TestEnv::waitFor([&] { return counted.calls.load() >= 10; }, 5000));
    QVERIFY(m.bob.join(m.h, "bob"));
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() > 0; }, 10000));
    // Each layer's encoder saw at most the frames the hook passed: a first picture before the
    // 60th means a key frame was made on the server's request, not on the encoder's schedule.
    QVERIFY2(counted.calls.load() < 55, qPrintable(QString::number(counted.calls.load())));
}

void TstLiveKitMedia::tracksComeBackAfterAFullRejoin()
{
    Meeting m({QStringLiteral("--no-v1"), QStringLiteral("--allow-simulate")});
    QVERIFY(m.join());
    auto &local = m.alice.room->localParticipant();
    const CameraCaptureOptions camera = smallCamera();
    const auto mic = wait(local.setMicrophoneEnabled(true));
    QVERIFY(mic);
    const auto cam = wait(local.setCameraEnabled(true, camera));
    QVERIFY(cam);
    // A muted microphone comes back muted.
    QVERIFY(wait((*mic)->mute()));
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 5; }, 15000));
    const QString oldSid = local.sid();
    const QString oldCamera = (*cam)->sid();
    const QString oldMic = (*mic)->sid();

    m.alice.askedToRejoin();
    if (!TestEnv::waitFor([&] { return m.alice.log.lines.contains("reconnected"); }, 15000)) {
        // The room client logs how far a rejoin attempt got when its own deadline passes.
        QTest::qWait(1500);
        QFAIL("not back in the meeting 15 s after the server asked for a rejoin");
    }
    QVERIFY(local.sid() != oldSid);
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto c = local.firstCameraPublication();
            const auto microphone = local.firstPublication(TrackSource::Microphone);
            return c && microphone && c->sid() != oldCamera && microphone->sid() != oldMic;
        },
        10000));
    QVERIFY(local.isCameraEnabled());
    QVERIFY(!local.isMicrophoneEnabled());
    QVERIFY(local.firstPublication(TrackSource::Microphone)->isMuted());
    QCOMPARE(local.trackPublications().size(), size_t(2));

    // The others get the new publications, and the camera's pictures again.
    const QString newCamera = local.firstCameraPublication()->sid();
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto others = m.bob.room->remoteParticipants();
            if (others.size() != 1 || others.front()->sid() != local.sid())
                return false;
            const auto c = others.front()->firstCameraPublication();
            const auto microphone = others.front()->firstPublication(TrackSource::Microphone);
            return c && c->sid() == newCamera && c->track() && microphone && microphone->isMuted();
        },
        10000));
    const int frames = m.got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= frames + 10; }, 10000));
}

namespace {

// The frames of one participant's cameras.
struct CameraOf : RoomDelegate
{
    QString who;
    Received got;
    explicit CameraOf(QString identity)
        : who(std::move(identity))
    {
    }
    void trackSubscribed(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &, Track &track) override
    {
        if (auto *video = dynamic_cast<RemoteVideoTrack *>(&track); video && p.identity() == who)
            video->addRenderer(&got);
    }
};

} // namespace

void TstLiveKitMedia::rejoinedAtOnceGetEveryLaterPublication_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<bool>("restart");
    QTest::newRow("asked to rejoin, /rtc/v1") << QStringList{QStringLiteral("--allow-simulate")} << false;
    QTest::newRow("asked to rejoin, /rtc")
        << QStringList{QStringLiteral("--allow-simulate"), QStringLiteral("--no-v1")} << false;
    QTest::newRow("server restarted, /rtc/v1") << QStringList{} << true;
}

void TstLiveKitMedia::rejoinedAtOnceGetEveryLaterPublication()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(bool, restart);
    RoomHarness h(serverArgs);
    // The renderers come before the rooms, whose media threads draw into them.
    CameraOf aliceSeesBob(QStringLiteral("bob")), aliceSeesCarol(QStringLiteral("carol"));
    CameraOf bobSeesAlice(QStringLiteral("alice")), bobSeesCarol(QStringLiteral("carol"));
    RoomMember alice, bob, carol;
    for (RoomMember *m : {&alice, &bob})
        m->room->session().setReconnectDelays({0, 300, 600, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
    alice.room->addDelegate(&aliceSeesBob);
    alice.room->addDelegate(&aliceSeesCarol);
    bob.room->addDelegate(&bobSeesAlice);
    bob.room->addDelegate(&bobSeesCarol);
    auto unhook = qScopeGuard([&] {
        alice.room->removeDelegate(&aliceSeesBob);
        alice.room->removeDelegate(&aliceSeesCarol);
        bob.room->removeDelegate(&bobSeesAlice);
        bob.room->removeDelegate(&bobSeesCarol);
    });
    const bool single = !serverArgs.contains(QStringLiteral("--no-v1"));
    QVERIFY(alice.join(h, QStringLiteral("alice"), single));
    QVERIFY(bob.join(h, QStringLiteral("bob"), single));
    QVERIFY(carol.join(h, QStringLiteral("carol"), single));
    const CameraCaptureOptions camera = smallCamera();
    QVERIFY(wait(alice.room->localParticipant().setCameraEnabled(true, camera)));
    QVERIFY(wait(bob.room->localParticipant().setCameraEnabled(true, camera)));
    QVERIFY(TestEnv::waitFor([&] { return aliceSeesBob.got.frames >= 3 && bobSeesAlice.got.frames >= 3; }, 20000));

    if (restart) {
        // carol goes away with the server, and joins the new one on her own.
        carol.room->session().setReconnectDelays({0, 300, 600, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
        QVERIFY(h.server().restart());
    } else {
        alice.askedToRejoin();
        bob.askedToRejoin();
    }
    QVERIFY(TestEnv::waitFor(
        [&] { return alice.log.lines.contains("reconnected") && bob.log.lines.contains("reconnected"); }, 30000));
    QVERIFY(TestEnv::waitFor([&] { return carol.room->connectionState() == ConnectionState::Connected; }, 30000));

    // What came before the rejoin counts for nothing; then carol's camera comes, later.
    const int aliceHad = aliceSeesBob.got.frames, bobHad = bobSeesAlice.got.frames;
    QVERIFY(wait(carol.room->localParticipant().setCameraEnabled(true, camera)));
    const auto converged = [&] {
        return aliceSeesBob.got.frames > aliceHad + 10 && bobSeesAlice.got.frames > bobHad + 10 &&
               aliceSeesCarol.got.frames > 10 && bobSeesCarol.got.frames > 10;
    };
    QVERIFY2(TestEnv::waitFor(converged, 45000),
             qPrintable(QStringLiteral("frames since the rejoin: alice of bob %1, bob of alice %2, alice of carol %3, "
                                       "bob of carol %4; the server: %5")
                            .arg(aliceSeesBob.got.frames - aliceHad)
                            .arg(bobSeesAlice.got.frames - bobHad)
                            .arg(aliceSeesCarol.got.frames.load())
                            .arg(bobSeesCarol.got.frames.load())
                            .arg(h.server().log().right(3000))));
}

// The subscriber joins again in full: the track it holds takes the new stream, and the server's
// new subscription gets the size it asked of the old one, not the top layer.
void TstLiveKitMedia::layerWishOutlastsTheSubscribersRejoin()
{
    Meeting m({QStringLiteral("--allow-simulate")});
    QVERIFY(m.join());
    const CameraCaptureOptions camera = smallCamera();
    const auto cam = wait(m.alice.room->localParticipant().setCameraEnabled(true, camera));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 3; }, 15000));
    auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(
        m.bob.room->remoteParticipants().front()->firstCameraPublication());
    QVERIFY(remote);
    QVERIFY(wait(remote->setPreferredDimensions({80, 60})));
    QVERIFY2(TestEnv::waitFor([&] { return m.got.width.load() == 80; }, 8000),
             qPrintable(QString::number(m.got.width.load())));

    const QString oldSid = m.bob.room->localParticipant().sid();
    m.bob.askedToRejoin();
    QVERIFY(TestEnv::waitFor([&] { return m.bob.log.lines.contains("reconnected"); }, 15000));
    QVERIFY(m.bob.room->localParticipant().sid() != oldSid);
    const auto again = m.bob.room->remoteParticipants().front()->firstCameraPublication();
    QCOMPARE(again, std::static_pointer_cast<TrackPublication>(remote));
    // Frames of the new stream, all at the size asked for.
    const int frames = m.got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() > frames + 10; }, 10000));
    QCOMPARE(m.got.width.load(), 80);
    const int later = m.got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() > later + 10; }, 5000));
    QCOMPARE(m.got.width.load(), 80);
}

// On the single connection a subscription waits for the section the subscriber adds; a track
// setting that comes meanwhile (LiveKit's clients may send one as soon as they see the track)
// holds once the subscription starts.
void TstLiveKitMedia::layerWishBeforeTheSubscriptionHolds()
{
    struct AskEarly : RoomDelegate
    {
        tandro::livekit::LkRoom *session = nullptr;
        std::atomic<int> sent{0};
        void remoteTrackPublished(RoomClient &, RemoteParticipant &, RemoteTrackPublication &pub) override
        {
            if (pub.kind() != TrackKind::Video || pub.isSubscribed())
                return;
            ::livekit::SignalRequest request;
            auto *s = request.mutable_track_setting();
            s->add_track_sids(pub.sid().toStdString());
            s->set_width(80);
            s->set_height(60);
            if (session->send(request))
                ++sent;
        }
    };
    Meeting m;
    AskEarly early;
    early.session = &m.bob.room->session();
    m.bob.room->addDelegate(&early);
    QVERIFY(m.join());
    const CameraCaptureOptions camera = smallCamera();
    const auto cam = wait(m.alice.room->localParticipant().setCameraEnabled(true, camera));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 3; }, 15000));
    QCOMPARE(early.sent.load(), 1);
    // Long enough for the top layer to be live at the server.
    const int frames = m.got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() > frames + 20; }, 10000));
    QCOMPARE(m.got.width.load(), 80);
    m.bob.room->removeDelegate(&early);
}

// A camera published again replaces the old one in the others' view of the publisher (the
// encryption switch publishes every track again this way).
void TstLiveKitMedia::unpublishedCameraLeavesTheOthers()
{
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.join());
    auto &local = m.alice.room->localParticipant();
    const CameraCaptureOptions camera = smallCamera();
    const auto first = wait(local.setCameraEnabled(true, camera));
    QVERIFY(first && *first);
    const QString firstSid = (*first)->sid();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= 5; }, 15000));

    QVERIFY(wait(local.unpublish(*first, true)));
    const auto second = wait(local.setCameraEnabled(true, camera));
    QVERIFY(second && *second);
    const QString secondSid = (*second)->sid();
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto only = onlyTrackOfTheOther(m.bob);
            return only && only->sid() == secondSid && only->track();
        },
        10000));
    QVERIFY(m.bob.log.lines.contains("unpublished:alice:" + firstSid));
    const int frames = m.got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return m.got.frames.load() >= frames + 10; }, 10000));
}

// A camera and a microphone published at the same moment: the server's two answers may arrive
// before either publish has resumed, and each must still find its own.
void TstLiveKitMedia::twoPublishesAtOnce()
{
    RoomHarness h({QStringLiteral("--no-v1")});
    RoomMember alice, bob;
    QVERIFY(joinBoth(h, alice, bob));
    auto &local = alice.room->localParticipant();
    auto camTask = local.setCameraEnabled(true, smallCamera());
    auto micTask = local.setMicrophoneEnabled(true);
    const auto cam = wait(std::move(camTask));
    const auto mic = wait(std::move(micTask));
    QVERIFY2(cam && *cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY2(mic && *mic, mic ? "" : qPrintable(mic.error().message));
    QVERIFY((*cam)->sid() != (*mic)->sid());
    QVERIFY(TestEnv::waitFor([&] { return tracksOfTheOther(bob) == 2; }, 10000));
    // Taking the microphone away leaves the camera alone at the other side.
    QVERIFY(wait(local.unpublish(*mic, true)));
    const QString camSid = (*cam)->sid();
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto only = onlyTrackOfTheOther(bob);
            return only && only->sid() == camSid;
        },
        10000));
}

// A publish that renegotiates before another's media has caps offers that one's section without
// its stream; unpublished before the next offer, the track must still leave the others.
void TstLiveKitMedia::sectionWithdrawnBeforeItsMediaCame()
{
    RoomHarness h({QStringLiteral("--no-v1")});
    RoomMember alice, bob;
    QVERIFY(joinBoth(h, alice, bob));
    auto &session = alice.room->session();
    LkSender::Options options;
    options.kind = TrackKind::Audio;
    options.streamId = QStringLiteral("TC_quiet");
    // Fed nothing: its section goes out with no caps, as a microphone's can under load.
    LkSender quiet(*session.publisher(), options);
    QVERIFY(quiet.isValid());
    ::livekit::SignalRequest add;
    add.mutable_add_track()->set_cid("TC_quiet");
    add.mutable_add_track()->set_name("microphone");
    add.mutable_add_track()->set_type(::livekit::AUDIO);
    add.mutable_add_track()->set_source(::livekit::MICROPHONE);
    QVERIFY(session.send(add));
    const auto listed = [&] { return tracksOfTheOther(bob); };
    QVERIFY(TestEnv::waitFor([&] { return listed() == 1; }, 10000));
    session.renegotiate();
    QVERIFY(TestEnv::waitFor(
        [&] { return session.publisher()->remoteDescription().contains(QLatin1String("m=audio")); }, 10000));
    quiet.detach();
    session.renegotiate();
    QVERIFY(TestEnv::waitFor([&] { return listed() == 0; }, 10000));
}

void TstLiveKitMedia::publishThatGaveNoMediaLeavesTheOthers_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("one connection") << true;
    QTest::newRow("two connections") << false;
}

// A camera that never yields a frame: its publish times out after the server listed the track,
// and the others must not keep a track that never comes.
void TstLiveKitMedia::publishThatGaveNoMediaLeavesTheOthers()
{
    QFETCH(bool, single);
    SilentPublish f(single ? QStringList{} : QStringList{QStringLiteral("--no-v1")});
    QVERIFY(f.start(single));
    const auto listed = [&] { return tracksOfTheOther(f.bob); };
    auto publishing = f.publish();
    QVERIFY(TestEnv::waitFor([&] { return listed() == 1; }, 10000));
    const auto result = wait(std::move(publishing));
    QVERIFY(!result);
    QCOMPARE(result.error().message, QStringLiteral("The track gave no media to send."));
    QVERIFY2(TestEnv::waitFor([&] { return listed() == 0; }, 10000), qPrintable(QString::number(listed())));
    QVERIFY(f.alice.room->localParticipant().trackPublications().empty());
    f.track->capturer().setProcessor(nullptr);
    // The connection still publishes: a camera that gives frames reaches bob.
    const auto camera = wait(f.alice.room->localParticipant().setCameraEnabled(true, smallCamera()));
    QVERIFY2(camera && *camera, camera ? "" : qPrintable(camera.error().message));
    const QString sid = (*camera)->sid();
    QVERIFY(TestEnv::waitFor(
        [&] {
            const auto only = onlyTrackOfTheOther(f.bob);
            return only && only->sid() == sid && only->track();
        },
        10000));
}

void TstLiveKitMedia::roomClosedWhilePublishing_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("before the server's answer") << false;
    QTest::newRow("before the first frame") << true;
}

void TstLiveKitMedia::roomClosedWhilePublishing()
{
    QFETCH(bool, answered);
    SilentPublish f({QStringLiteral("--no-v1")});
    QVERIFY(f.start());
    // The track is capturing, so the publish runs to its first wait before this returns.
    auto publishing = f.publish();
    if (answered)
        QVERIFY(TestEnv::waitFor([&] { return tracksOfTheOther(f.bob) > 0; }, 10000));
    f.alice.replaceRoom();
    const auto result = wait(std::move(publishing));
    QVERIFY(!result);
    QCOMPARE(result.error().kind, RoomErrorKind::Cancelled);
    QCOMPARE(result.error().message, QStringLiteral("The room closed before the track was published."));
    f.track->capturer().setProcessor(nullptr);
    // The track lives on and can go out in the next room.
    QVERIFY(f.alice.join(f.h, "alice"));
    const auto again = wait(f.publish());
    QVERIFY2(again && *again, again ? "" : qPrintable(again.error().message));
}

void TstLiveKitMedia::microphoneRed_data()
{
    QTest::addColumn<bool>("red");
    QTest::newRow("RED") << true;
    QTest::newRow("plain Opus") << false;
}

void TstLiveKitMedia::microphoneRed()
{
    QFETCH(bool, red);
    Meeting m({QStringLiteral("--no-v1")});
    QVERIFY(m.join());
    AudioPublishOptions options;
    options.red = red;
    const auto mic = wait(m.alice.room->localParticipant().setMicrophoneEnabled(true, std::nullopt, options));
    QVERIFY2(mic, mic ? "" : qPrintable(mic.error().message));
    // The server took RED exactly when it was offered, and the tone arrives decoded either way.
    QVERIFY(TestEnv::waitFor([&] { return m.got.blocks.load() >= 100; }, 15000));
    const QString answer = m.alice.room->session().publisher()->remoteDescription();
    QVERIFY(answer.contains(QLatin1String("opus/48000"), Qt::CaseInsensitive));
    QCOMPARE(answer.contains(QLatin1String("red/48000"), Qt::CaseInsensitive), red);
    QVERIFY2(m.got.levelDb.load() > -25.0f, qPrintable(QString::number(m.got.levelDb.load())));
}

// Each meeting brings both pictures, and leaving returns, in every cycle: what one meeting
// leaves behind (a stuck branch, a late receiver) shows in the next.
void TstLiveKitMedia::leavingWhileTheSendPadWaitsForNegotiation_data()
{
    QTest::addColumn<int>("layers");
    QTest::newRow("one layer") << 1;
    QTest::newRow("simulcast") << 3;
}

// A leave before the answer came: webrtcbin holds the sink pad's buffers, a streaming thread
// waits there, and taking the branch out must still return.
void TstLiveKitMedia::leavingWhileTheSendPadWaitsForNegotiation()
{
    QFETCH(int, layers);
    Watchdog watchdog;
    tandro::livekit::LkPeer peer(QStringLiteral("publisher"));
    QVERIFY2(peer.isValid(), qPrintable(peer.errorString()));
    peer.createDataChannels(false);
    LkSender::Options options;
    options.kind = TrackKind::Video;
    options.streamId = QStringLiteral("TC_waiting");
    options.size = {320, 180};
    if (layers > 1)
        options.layers = {{QStringLiteral("q"), {80, 45}, 100'000},
                          {QStringLiteral("h"), {160, 90}, 300'000},
                          {QStringLiteral("f"), {320, 180}, 800'000}};
    LkSender sender(peer, options);
    QVERIFY(sender.isValid());
    auto picture = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, 320, 180);
    std::fill_n(picture->mutablePlane(0), size_t(picture->stride(0)) * 180, uint8_t(120));
    std::fill_n(picture->mutablePlane(1), size_t(picture->stride(1)) * 90, uint8_t(128));
    int sent = 0;
    auto feed = [&] {
        sender.onFrame(VideoFrame{picture, int64_t(++sent) * 33'333'333, VideoRotation::R0});
    };
    // Caps reach webrtcbin first; the encoded frames behind them wait at its pad.
    QVERIFY(TestEnv::waitFor(
        [&] {
            feed();
            return sender.isReady();
        },
        10000));
    for (int i = 0; i < 10; ++i) {
        feed();
        QTest::qWait(10);
    }
    watchdog.arm("leaving", std::chrono::seconds(10));
    sender.detach();
    watchdog.disarm();
    QVERIFY(!sender.isValid());
}

void TstLiveKitMedia::consecutiveMeetingsShowBothPicturesAndLeave_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<bool>("single");
    QTest::newRow("two connections") << QStringList{QStringLiteral("--no-v1")} << false;
    // Both publish while each renegotiates for the other's tracks on its one connection.
    QTest::newRow("one connection") << QStringList{} << true;
}

void TstLiveKitMedia::consecutiveMeetingsShowBothPicturesAndLeave()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(bool, single);
    RoomHarness h(serverArgs);
    RoomOptions options;
    options.singlePeerConnection = single;
    // The renderers outlive the rooms whose media threads draw into them.
    Received aliceSees, bobSees;
    Subscriber aliceHook(&aliceSees), bobHook(&bobSees);
    Watchdog watchdog;
    CameraCaptureOptions camera;
    camera.dimensions = {640, 360};
    camera.fps = 30;
    for (int cycle = 1; cycle <= 4; ++cycle) {
        const QString room = QStringLiteral("lesson-%1").arg(cycle);
        const QString url = h.server().url().toString();
        RoomMember alice, bob;
        alice.room->addDelegate(&aliceHook);
        bob.room->addDelegate(&bobHook);
        watchdog.arm("joining", std::chrono::seconds(60));
        QVERIFY(wait(alice.room->connect(url, h.token("alice", room), options)));
        QVERIFY(wait(bob.room->connect(url, h.token("bob", room), options)));
        QCOMPARE(bob.room->session().usesV1(), single);
        for (RoomMember *m : {&alice, &bob}) {
            const auto mic = wait(m->room->localParticipant().setMicrophoneEnabled(true));
            QVERIFY2(mic, mic ? "" : qPrintable(mic.error().message));
            const auto cam = wait(m->room->localParticipant().setCameraEnabled(true, camera));
            QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
        }
        const int a = aliceSees.frames.load();
        const int b = bobSees.frames.load();
        QVERIFY2(
            TestEnv::waitFor([&] { return aliceSees.frames.load() > a + 30 && bobSees.frames.load() > b + 30; }, 20000),
            qPrintable(QStringLiteral("meeting %1: alice saw %2 frames, bob %3")
                           .arg(cycle)
                           .arg(aliceSees.frames.load() - a)
                           .arg(bobSees.frames.load() - b)));
        watchdog.arm("leaving", std::chrono::seconds(20));
        wait(alice.room->disconnect());
        wait(bob.room->disconnect());
        watchdog.disarm();
        alice.room->removeDelegate(&aliceHook);
        bob.room->removeDelegate(&bobHook);
    }
}

int main(int argc, char *argv[])
{
    // Generated camera and tone instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    TstLiveKitMedia tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc,
                        TestParts::arguments(argc, argv, tc.staticMetaObject, "lateSubscriberGetsAKeyFrameOnRequest"));
}
#include "tst_livekit_media.moc"
