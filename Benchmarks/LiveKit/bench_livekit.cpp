// The LiveKit room client against a real tandro-room, printed side by side in one run:
// - join to first remote video frame, tandro to tandro, beside two livekit-client pages whose
//   camera is sent with simulcast and without;
// - mouth to ear: a click put in at the capture hook (the post-processor on the published
//   microphone's blocks) to its arrival at the receiver's decoded-audio callback (its audio
//   renderer). No playout buffer is in it: decoded far-end audio goes to renderers, and the room
//   client has no playout stage of its own whose queue it could measure;
// - CPU of one 720p30 camera published with three simulcast layers, beside a bare GStreamer
//   pipeline encoding the same three layers from the same generated picture (textured and moving,
//   so that the encoders reach their bitrates), with the bitrate each layer reached.

#include "BenchLoad.h"
#include "BenchRoom.h"
#include "AudioDeviceManager.h"
#include "LiveKitRoom.h"
#include "LkPeer.h"
#include "LkRoom.h"
#include "LkTestServer.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "RemoteAudioTrack.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QProcess>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <sys/resource.h>

using namespace tandro::room;
using Clock = std::chrono::steady_clock;

namespace {

// The result keeps fractions of a millisecond and turns negative if `t1` lies before `t0`. Both
// times must come from the same steady clock, which wall clock changes do not move.
double msSince(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The vector is taken by value, so sorting it here leaves the caller's samples in the order they
// were measured.
double median(std::vector<double> v)
{
    // Without samples the result is -1, which the report prints as it stands: no time or rate
    // measured here can be negative.
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    // With an odd count this is the true middle: 420, 380, 400 sorts to 380, 400, 420 and index 1
    // gives 400. With an even count it is the upper of the two middle values, not their mean.
    return v[v.size() / 2];
}

double cpuSeconds()
{
    // RUSAGE_SELF adds up user and system time over all threads of this process, so encoder
    // threads count wherever they were started. Child processes, such as the browser pair's node,
    // are not in it.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Notes when the first frame, and each loud audio block, arrive.
struct Arrivals : RoomDelegate, VideoRenderer, AudioRenderer
{
    std::atomic<bool> framed{false};
    Clock::time_point firstFrame;
    // Steady clock ticks of the first loud block since the last reset; 0 means none has come yet.
    // `mouthToEar` puts it back to 0 before each click.
    std::atomic<int64_t> loudAt{0};
    void trackSubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &, Track &track) override
    {
        // One object serves as renderer for both kinds of track, so the cast decides which list it
        // joins. It is added by address and has to outlive the delivery of frames and blocks.
        if (auto *v = dynamic_cast<RemoteVideoTrack *>(&track))
            v->addRenderer(this);
        if (auto *a = dynamic_cast<RemoteAudioTrack *>(&track))
            a->addRenderer(this);
    }
    void renderFrame(const VideoFrame &) override
    {
        // `exchange` returns the old value, so only the first frame writes the time and later ones
        // leave it alone.
        if (!framed.exchange(true))
            firstFrame = Clock::now();
    }
    void render(const AudioBuffer &b) override
    {
        // Only a block above -30 dBFS counts, and only while `loudAt` is 0, so the rest of a click
        // that spreads over several decoded blocks cannot move its arrival time.
        if (audioLevelDbfs(b) > -30 && loudAt.load() == 0)
            loudAt.store(Clock::now().time_since_epoch().count());
    }
};

// Silence, except one full-scale block when asked: the click.
struct Clicker : AudioPostProcessor
{
    // Set by `mouthToEar` and taken back by the next `process` call: each arming gives one click,
    // in one block.
    std::atomic<bool> armed{false};
    std::atomic<int64_t> clickedAt{0};
    void initialize(int, int) override {}
    void release() override {}
    void process(AudioBuffer &b) override
    {
        // Read once before the loops, so that all channels of the block carry the same decision.
        const bool click = armed.exchange(false);
        // The click is a square wave that changes sign every 12 samples, a period of 24, which at
        // 48 kHz would be 2 kHz. Every other block is overwritten with zeros, so nothing the
        // microphone captured can pass the receiver's loudness threshold.
        for (int c = 0; c < b.channels; ++c)
            for (int i = 0; i < b.frames; ++i)
                b.channel(c)[i] = click ? ((i / 12) % 2 ? 30000.0f : -30000.0f) : 0.0f;
        if (click)
            clickedAt.store(Clock::now().time_since_epoch().count());
    }
};

// Runs the event loop until the coroutine has finished, so the benchmark reads as straight code
// while signals and timers are still served.
template <typename T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Join times in milliseconds, of the watching and the publishing side, gathered by
// `tandroJoinToFirstFrame` as a by-product. `main` empties both after the cold run.
std::vector<double> g_joined;
std::vector<double> g_publisherJoined;

// The publisher is already in the room with its camera on when the clock starts, so the time
// covers the second client's whole connect, its subscription and the first frame. Any step that
// fails leaves -1.
double tandroJoinToFirstFrame(LkTestServer &server, int run)
{
    LiveKitRoom a{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    LiveKitRoom b{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    Arrivals seen;
    // Added before `b` connects, so that a track subscribed during the connect is not missed.
    b.addDelegate(&seen);
    double ms = -1;
    if (await(a.connect(server.url().toString(), LkTestServer::token(QStringLiteral("pub%1").arg(run))))) {
        g_publisherJoined.push_back(double(a.session().joinTimeMs()));
        CameraCaptureOptions camera; // 1280x720 at 30
        if (await(a.localParticipant().setCameraEnabled(true, camera))) {
            const auto t0 = Clock::now();
            if (await(b.connect(server.url().toString(), LkTestServer::token(QStringLiteral("sub%1").arg(run)))) &&
                TestEnv::waitFor([&] { return seen.framed.load(); }, 10000)) {
                ms = msSince(t0, seen.firstFrame);
                g_joined.push_back(double(b.session().joinTimeMs()));
            }
        }
    }
    // `seen` is declared after the rooms and so destroyed before them; it has to be off the
    // delegate list by then.
    b.removeDelegate(&seen);
    await(b.disconnect());
    await(a.disconnect());
    return ms;
}

double browserJoinToFirstFrame(LkTestServer &server, int run, bool simulcast)
{
    QProcess node;
    // The run and the simulcast flag both go into the names: run 2 gives webpub21 with simulcast
    // and webpub20 without.
    QStringList args{QStringLiteral(TANDRO_BROWSER_PAIR), server.url().toString(),
                     LkTestServer::token(QStringLiteral("webpub%1%2").arg(run).arg(simulcast)),
                     LkTestServer::token(QStringLiteral("websub%1%2").arg(run).arg(simulcast))};
    if (!simulcast)
        args << QStringLiteral("--no-simulcast");
    node.start(QStringLiteral(TANDRO_NODE_BIN), args);
    // False also when node could not be started. After a timeout the return destroys `node`, and
    // QProcess kills a process that is still running.
    if (!node.waitForFinished(60000) || node.exitCode() != 0) {
        std::fprintf(stderr, "browser pair failed: %s\n", node.readAllStandardError().constData());
        return -1;
    }
    // Standard output has to hold the milliseconds and nothing else, since the whole of it is read
    // as one number.
    return node.readAllStandardOutput().trimmed().toDouble();
}

std::vector<double> mouthToEar(LkTestServer &server, int clicks)
{
    std::vector<double> out;
    Clicker clicker;
    // The device manager is shared by the whole process and is given the address of a local
    // object, so it is set back to nullptr below before `clicker` goes out of scope.
    AudioDeviceManager::shared().setCapturePostProcessor(&clicker);
    LiveKitRoom a{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    LiveKitRoom b{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    Arrivals seen;
    b.addDelegate(&seen);
    if (await(a.connect(server.url().toString(), LkTestServer::token(QStringLiteral("talker")))) &&
        await(b.connect(server.url().toString(), LkTestServer::token(QStringLiteral("listener")))) &&
        await(a.localParticipant().setMicrophoneEnabled(true))) {
        // A condition that is never true makes this a plain pause with the event loop running: two
        // seconds for the fresh connection to settle before the first click.
        TestEnv::waitFor([] { return false; }, 2000);
        for (int i = 0; i < clicks; ++i) {
            // Both times are cleared before arming. The other way round, a quick click could be
            // stamped and then wiped, or an old stamp taken for the new one.
            seen.loudAt.store(0);
            clicker.clickedAt.store(0);
            clicker.armed.store(true);
            // A click that does not arrive within 3 s adds no sample, so the printed click count
            // may be below the number asked for. The ticks are taken as nanoseconds: a difference
            // of 42,000,000 is 42 ms.
            if (TestEnv::waitFor([&] { return seen.loudAt.load() != 0 && clicker.clickedAt.load() != 0; }, 3000))
                out.push_back(double(seen.loudAt.load() - clicker.clickedAt.load()) / 1e6);
            // Lets the click die away, so its tail is not taken for the next one's arrival.
            TestEnv::waitFor([] { return false; }, 700);
        }
    }
    AudioDeviceManager::shared().setCapturePostProcessor(nullptr);
    b.removeDelegate(&seen);
    await(b.disconnect());
    await(a.disconnect());
    return out;
}

// The process's CPU share over `seconds` after a 2 s warm-up; `started` runs as the measuring starts.
double cpuOver(double seconds, const std::function<void()> &started = {})
{
    TestEnv::waitFor([] { return false; }, 2000);
    // Called after the warm-up and right before the first CPU reading, so the callers' byte counts
    // start with the same stretch.
    if (started)
        started();
    const double c0 = cpuSeconds();
    TestEnv::waitFor([] { return false; }, int(seconds * 1000));
    // 3 s of CPU time over 6 s gives 0.5, half a core; several busy threads can bring it above 1.
    return (cpuSeconds() - c0) / seconds;
}

// Bytes out per layer (by RID, lowest first) over a measured stretch, as kbit/s.
struct LayerRates
{
    std::vector<std::pair<QString, double>> kbps;
    QString text() const
    {
        QStringList parts;
        for (const auto &[rid, rate] : kbps)
            parts << QStringLiteral("%1 %2").arg(rid.isEmpty() ? QStringLiteral("-") : rid).arg(rate, 0, 'f', 0);
        return parts.isEmpty() ? QStringLiteral("?") : parts.join(QStringLiteral(", "));
    }
};

double tandroCameraCpu(LkTestServer &server, LayerRates &rates)
{
    LiveKitRoom a{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    double share = -1;
    // A lambda called on the spot: a failed connect or publish returns a null track, and the
    // measuring below is skipped with the share left at -1.
    const auto published = [&]() -> std::shared_ptr<Track> {
        if (!await(a.connect(server.url().toString(), LkTestServer::token(QStringLiteral("camera")))))
            return {};
        auto pub = await(a.localParticipant().setCameraEnabled(true, CameraCaptureOptions{}));
        return pub && *pub ? (*pub)->track() : nullptr;
    }();
    if (published) {
        await(published->setStatisticsEnabled(true));
        std::optional<TrackStatistics> before;
        Clock::time_point t0;
        share = cpuOver(6, [&] {
            before = published->statistics();
            t0 = Clock::now();
        });
        const auto after = published->statistics();
        const double seconds = msSince(t0, Clock::now()) / 1000;
        if (before && after)
            for (const auto &o : after->outboundRtp) {
                // Layers are matched by SSRC. One that was not there at the first reading counts
                // from 0.
                uint64_t from = 0;
                for (const auto &b : before->outboundRtp)
                    if (b.ssrc == o.ssrc)
                        from = b.bytesSent;
                // 1,275,000 bytes in 6 s are 1700 kbit/s.
                rates.kbps.emplace_back(o.rid, double(o.bytesSent - from) * 8 / 1000 / seconds);
            }
        // Ordered by the measured rate, not by name; each RID moves along with its rate.
        std::sort(rates.kbps.begin(), rates.kbps.end(), [](const auto &x, const auto &y) { return x.second < y.second; });
    }
    await(a.disconnect());
    return share;
}

void countBytes(GstElement *, GstBuffer *buffer, GstPad *, gpointer bytes)
{
    // The sink stands behind the payloader, so these are RTP packets with their headers. The
    // handoff comes on a streaming thread while the main thread reads the sum, hence the atomic.
    static_cast<std::atomic<uint64_t> *>(bytes)->fetch_add(gst_buffer_get_size(buffer));
}

// The same picture, scaler and encoder settings and bitrates as the room client's three layers.
double bareGstreamerCpu(LayerRates &rates)
{
    // Filled in with width, height, bit/s and the layer's index. Each queue gives its branch a
    // thread of its own and drops its oldest picture when two are waiting, so a slow encoder does
    // not hold up the other layers.
    const char *layer = "t. ! queue max-size-buffers=2 leaky=2 ! videoscale ! video/x-raw,format=I420,width=%d,height=%d "
                        "! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=60 error-resilient=1 end-usage=cbr "
                        "lag-in-frames=0 threads=2 target-bitrate=%d ! rtpvp8pay picture-id-mode=15-bit mtu=1200 ! "
                        "fakesink name=out%d sync=false signal-handoffs=true ";
    // The generated camera's textured picture (TANDRO_FAKE_CAMERA=textured).
    QByteArray desc = "videotestsrc is-live=true pattern=zone-plate kx2=20 ky2=20 kt=1 ! "
                      "video/x-raw,width=1280,height=720,framerate=30/1 ! videoconvert ! tee name=t ";
    // Width, height and bit/s, lowest layer first; each step has four times the pixels and four
    // times the bitrate of the one before.
    const int sizes[3][3] = {{320, 180, 106250}, {640, 360, 425000}, {1280, 720, 1700000}};
    for (int i = 0; i < 3; ++i)
        desc += QString::asprintf(layer, sizes[i][0], sizes[i][1], sizes[i][2], i).toLatin1();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(desc.constData(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "bare pipeline: %s\n", error ? error->message : "?");
        return -1;
    }
    std::atomic<uint64_t> bytes[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The lookup returns a reference of its own, given back below; the pipeline keeps the
        // element alive.
        GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), QByteArray("out" + QByteArray::number(i)).constData());
        g_signal_connect(out, "handoff", G_CALLBACK(countBytes), &bytes[i]);
        gst_object_unref(out);
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    uint64_t from[3] = {0, 0, 0};
    Clock::time_point t0;
    const double share = cpuOver(6, [&] {
        for (int i = 0; i < 3; ++i)
            from[i] = bytes[i].load();
        t0 = Clock::now();
    });
    const double seconds = msSince(t0, Clock::now()) / 1000;
    // Takes one letter at offset `i`: q, h and f for layers 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        rates.kbps.emplace_back(QString::fromLatin1("qhf" + i, 1), double(bytes[i].load() - from[i]) * 8 / 1000 / seconds);
    // Stops the streaming threads before `bytes`, which they write to, goes out of scope.
    // GStreamer also wants an element in the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return share;
}

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::printLoad("before the runs");
    // The environment is set before any media starts, and child processes started later inherit
    // it.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    // The benchmark's room server is on this machine: ICE stays on loopback.
    qputenv("TANDRO_ICE_LOOPBACK", "1");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    tandro::bench::warmUpRoomMedia();
    LkTestServer server({QStringLiteral("--no-v1")});
    if (!tandro::bench::roomServerUp(server))
        return 1;
    // The first connection of a process would make its DTLS certificate: shown apart, not in the medians.
    tandroJoinToFirstFrame(server, 0);
    // Run 0 is the only entry at this point; -1 means its publisher did not connect. Clearing the
    // lists keeps it out of the medians.
    const double coldJoin = g_publisherJoined.empty() ? -1 : g_publisherJoined.front();
    g_joined.clear();
    g_publisherJoined.clear();
    std::vector<double> tandro;
    std::vector<double> browser;
    std::vector<double> browserSingle;
    // The three kinds take turns within each run, so a slow stretch of the machine does not fall
    // on one kind alone.
    for (int run = 1; run <= 3; ++run) {
        tandro.push_back(tandroJoinToFirstFrame(server, run));
        browser.push_back(browserJoinToFirstFrame(server, run, true));
        browserSingle.push_back(browserJoinToFirstFrame(server, run, false));
    }
    const auto ear = mouthToEar(server, 7);
    // The camera encodes a textured, moving picture, so each layer costs what a real one does.
    qputenv("TANDRO_FAKE_CAMERA", "textured");
    LayerRates ourRates;
    LayerRates bareRates;
    // One after the other, never together: the CPU reading covers the whole process and could not
    // tell the two apart.
    const double ours = tandroCameraCpu(server, ourRates);
    const double bare = bareGstreamerCpu(bareRates);

    std::printf("LiveKit room client against tandro-room (loopback, medians)\n");
    std::printf("  join to first remote video frame: tandro-tandro %.0f ms | two livekit-client pages %.0f ms with"
                " simulcast, %.0f ms without   (target <= 1000 ms and not slower than the pages; tandro joined"
                " after %.0f ms)\n",
                median(tandro), median(browser), median(browserSingle), median(g_joined));
    std::printf("  connect to joined: first of the process %.0f ms (certificate warmed up at start) | later %.0f ms\n",
                coldJoin, median(g_publisherJoined));
    std::printf("  mouth to ear, capture hook to decoded-audio callback: %.1f ms over %zu clicks   (target < 100 ms)\n"
                "    not in it: the playout buffer (decoded audio goes to renderers; the room client has no playout"
                " stage whose queue it could measure) and the devices' own buffers\n",
                median(ear), ear.size());
    // Shares of 0.60 and 0.50 print as 60%, 50% and a ratio of 1.20, just on the target.
    std::printf("  CPU, one 720p30 camera (textured moving picture) in three simulcast layers: tandro %.0f%% of a core"
                " | bare GStreamer %.0f%% | ratio %.2f   (target <= 1.2)\n",
                ours * 100, bare * 100, bare > 0 ? ours / bare : -1.0);
    std::printf("    sent kbit/s per layer: tandro %s | bare GStreamer %s   (layer targets 106, 425, 1700)\n",
                qPrintable(ourRates.text()), qPrintable(bareRates.text()));
    tandro::bench::printLoad("after the runs");
    // The targets are only printed: a missed one does not change the exit code.
    return 0;
}
