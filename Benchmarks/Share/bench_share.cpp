// A screen share through a real tandro-room, under a private 1920x1080 X server whose screen
// shows a moving picture (painted by a child process, so its cost is not counted):
// - share start (capture start and publish, as the picker's Share starts them) to the first
//   remote frame decoded by a second room client, median of three;
// - CPU of the sending side (ximagesrc capture, conversion, VP8 at 15 fps, one layer, sent),
//   beside a bare GStreamer pipeline `ximagesrc ! videoconvert ! vp8enc` with the same capture
//   area, rate and encoder settings, in the same run. Target: at most 1.2x.

#include "AudioDeviceManager.h"
#include "BenchLoad.h"
#include "BenchRoom.h"
#include "LiveKitRoom.h"
#include "LkPeer.h"
#include "LkTestServer.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "MovingPicture.h"
#include "MtShareSend.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "ScreenCapture.h"
#include "TestEnv.h"
#include "XvfbDisplay.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

using namespace tandro::room;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFps = 15;

template <typename T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's CPU share over `seconds` after a 2 s warm-up.
double cpuOver(double seconds)
{
    TestEnv::waitFor([] { return false; }, 2000);
    const double c0 = cpuSeconds();
    TestEnv::waitFor([] { return false; }, int(seconds * 1000));
    return (cpuSeconds() - c0) / seconds;
}

// Full-screen bars that move every frame, so the encoder works as on a video being shown.
class MovingBars : public MovingPicture
{
protected:
    void drawBars(QPainter &p, int step) override
    {
        for (int i = 0; i < 12; ++i)
            p.fillRect(QRect((step * 9 + i * 160) % width(), (i * 80) % height(), 120, height() / 2),
                       QColor::fromHsv(i * 30, 255, 255));
    }
};

struct FirstFrame : VideoRenderer
{
    std::atomic<bool> seen{false};
    void renderFrame(const VideoFrame &) override { seen = true; }
};

CapturePlan screenPlan()
{
    CapturePlan plan;
    plan.screen = QGuiApplication::primaryScreen()->name();
    plan.fps = kFps;
    return plan;
}

// Capture start and publish, then the viewer's first decoded frame; -1 when none came.
double startToFirstFrame(LkTestServer &server, int run)
{
    LiveKitRoom sender{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    LiveKitRoom viewer{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    double ms = -1;
    if (await(viewer.connect(server.url().toString(), LkTestServer::token(QStringLiteral("viewer%1").arg(run)))) &&
        await(sender.connect(server.url().toString(), LkTestServer::token(QStringLiteral("sharer%1").arg(run))))) {
        FirstFrame first;
        const auto t0 = Clock::now();
        auto track = LocalVideoTrack::createBufferTrack(LocalVideoTrack::screenShareTrackName(),
                                                        TrackSource::ScreenShareVideo, {1920, 1080}, kFps);
        auto stream = ScreenCapture::shared().start(screenPlan(), track, {});
        if (stream) {
            const QSize sent = ScreenCapture::sentSize(ScreenCapture::shared().sourceSize(screenPlan()));
            auto pub = await(sender.localParticipant().publishVideoTrack(
                track, MtShareSend::screenPublishOptions(sent.width(), sent.height(), kFps, MtSendTier::Mid, 0)));
            std::shared_ptr<VideoTrack> remote;
            if (pub && TestEnv::waitFor(
                           [&] {
                               for (const auto &p : viewer.remoteParticipants())
                                   if (auto rp = p->firstScreenSharePublication())
                                       if ((remote = std::dynamic_pointer_cast<VideoTrack>(rp->track())))
                                           return true;
                               return false;
                           },
                           10000)) {
                remote->addRenderer(&first);
                if (TestEnv::waitFor([&] { return first.seen.load(); }, 10000))
                    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                remote->removeRenderer(&first);
            }
            (*stream)->stop();
        }
    }
    await(viewer.disconnect());
    await(sender.disconnect());
    return ms;
}

double tandroShareCpu(LkTestServer &server)
{
    LiveKitRoom sender{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    double share = -1;
    if (await(sender.connect(server.url().toString(), LkTestServer::token(QStringLiteral("cpu-sharer"))))) {
        auto track = LocalVideoTrack::createBufferTrack(LocalVideoTrack::screenShareTrackName(),
                                                        TrackSource::ScreenShareVideo, {1920, 1080}, kFps);
        auto stream = ScreenCapture::shared().start(screenPlan(), track, {});
        if (stream) {
            auto pub = await(sender.localParticipant().publishVideoTrack(
                track, MtShareSend::screenPublishOptions(1920, 1080, kFps, MtSendTier::Mid, 0)));
            if (pub)
                share = cpuOver(8);
            (*stream)->stop();
        }
    }
    await(sender.disconnect());
    return share;
}

// The same capture area, rate and encoder settings as the share, into a fake sink.
double bareGstreamerCpu()
{
    const auto options = MtShareSend::screenPublishOptions(1920, 1080, kFps, MtSendTier::Mid, 0);
    const QByteArray desc =
        QStringLiteral("ximagesrc use-damage=true show-pointer=true startx=0 starty=0 endx=1919 endy=1079 ! "
                       "videoconvert ! videoscale ! videorate drop-only=true ! "
                       "video/x-raw,format=NV12,width=1920,height=1080,framerate=%1/1 ! videoconvert ! "
                       "vp8enc deadline=1 cpu-used=8 keyframe-max-dist=60 error-resilient=1 end-usage=cbr "
                       "lag-in-frames=0 threads=2 target-bitrate=%2 ! fakesink sync=false")
            .arg(kFps)
            .arg(options.screenShareEncoding->maxBitrate)
            .toLatin1();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(desc.constData(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "bare pipeline: %s\n", error ? error->message : "?");
        return -1;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const double share = cpuOver(8);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return share;
}

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::printLoad("before the runs");
    if (argc > 1 && QByteArray(argv[1]) == "--moving") {
        QGuiApplication app(argc, argv);
        MovingBars bars;
        bars.showFullScreen();
        return app.exec();
    }
    XvfbDisplay xvfb(QStringLiteral("1920x1080x24"));
    if (xvfb.display().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The benchmark's room server is on this machine: ICE stays on loopback.
    qputenv("TANDRO_ICE_LOOPBACK", "1");
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    tandro::bench::warmUpRoomMedia();

    QProcess painter;
    painter.setProgram(QCoreApplication::applicationFilePath());
    painter.setArguments({QStringLiteral("--moving")});
    painter.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    painter.start();
    LkTestServer server;
    if (!tandro::bench::roomServerUp(server))
        return 1;
    TestEnv::waitFor([] { return false; }, 1000);

    std::vector<double> starts;
    for (int run = 0; run < 3; ++run)
        starts.push_back(startToFirstFrame(server, run));
    std::sort(starts.begin(), starts.end());
    const double ours = tandroShareCpu(server);
    const double bare = bareGstreamerCpu();
    painter.kill();
    painter.waitForFinished(3000);

    std::printf("Screen share, 1920x1080 at %d fps through tandro-room (loopback, under Xvfb)\n", kFps);
    std::printf("  share start to first remote frame: median %.0f ms (runs %.0f, %.0f, %.0f)   (target <= 1000 ms)\n",
                starts[1], starts[0], starts[1], starts[2]);
    std::printf("  CPU of the sending side: tandro %.0f%% of a core | bare ximagesrc ! videoconvert ! vp8enc %.0f%% |"
                " ratio %.2f   (target <= 1.2)\n",
                ours * 100, bare * 100, bare > 0 ? ours / bare : -1.0);
    tandro::bench::printLoad("after the runs");
    return 0;
}
