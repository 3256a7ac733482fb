// The effects engine's hot paths on one core: the camera processor at 720p30 with a video
// background replacing the outside of a test person mask on the High tier (CPU of the whole
// process per frame, decoding included, as a share of the 33 ms interval), and thumbnails of
// the whole catalogue.
#include "BenchClock.h"
#include "BenchHome.h"
#include "BenchLoad.h"
#include "BenchMasks.h"
#include "FxCatalog.h"
#include "FxEngine.h"
#include "FxLib.h"
#include "FxTestMedia.h"
#include "FxVideoBg.h"
#include "MtVideoFx.h"
#include "PictureConvert.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gst/gst.h>

#include <cstdio>
#include <ctime>
#include <vector>

using namespace tandro::room;

namespace {

using tandro::bench::cpuMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

// A moving, textured 8-bit 4:2:0 clip at about 2 Mbit/s, as cameras, phones and stock footage
// give. Left to negotiate, x264enc takes videotestsrc's 10-bit 4:4:4, which few real backgrounds
// are and which costs the decoder several times as much.
bool makeClip(const QString &path)
{
    const QByteArray desc = QStringLiteral("videotestsrc num-buffers=90 pattern=smpte horizontal-speed=6 ! "
                                           "video/x-raw,format=I420,width=%1,height=%2,"
                                           "framerate=30/1 ! x264enc speed-preset=ultrafast ! mp4mux ! filesink "
                                           "location=\"%3\"")
                                .arg(kW)
                                .arg(kH)
                                .arg(path)
                                .toUtf8();
    return FxTestMedia::runToEnd(desc, 120);
}

VideoFrame cameraFrame()
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, kW, kH);
    std::vector<uint8_t> packed(size_t(tandro::video::nv12Size(kW, kH)));
    tandro::video::nv12Fill(packed.data(), kW, kH, 0x806040);
    tandro::video::nv12Unpack(packed.data(), kW, kH, buffer->mutablePlane(0), buffer->stride(0),
                              buffer->mutablePlane(1), buffer->stride(1));
    VideoFrame f;
    f.buffer = buffer;
    return f;
}

int videoBackground(const QString &clip)
{
    SettingsStore::shared().set(QStringLiteral("bgMode"), 2);
    SettingsStore::shared().set(QStringLiteral("bgImage"), clip);
    SettingsStore::shared().set(QStringLiteral("video.touchUp"), false);
    SettingsStore::shared().set(QStringLiteral("video.lowLight"), false);
    BoxMasks masks;
    MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
    fx.setMaskSource(&masks);
    fx.sync(true);
    const VideoFrame frame = cameraFrame();
    QElapsedTimer wait;
    wait.start();
    while (!(FxEngine::shared().clip() && !FxEngine::shared().clip()->frame().isNull()) && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!FxEngine::shared().clip() || FxEngine::shared().clip()->frame().isNull()) {
        std::printf("effects: the video background did not start\n");
        return 1;
    }
    // Warm up, then 90 frames paced at 30 fps: the decoder runs beside the camera as it would.
    for (int i = 0; i < 10; ++i)
        fx.process(frame);
    const int frames = 90;
    const double proc0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    double thread = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < frames; ++i) {
        const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        fx.process(frame);
        thread += cpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        // Sleep, not spin, until the next frame is due, so the process figure is the work alone.
        QCoreApplication::processEvents();
        const qint64 left = qint64((i + 1) * kFrameMs * 1000) - clock.nsecsElapsed() / 1000;
        if (left > 0)
            QThread::usleep(quint64(left));
    }
    const double proc = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - proc0) / frames;
    thread /= frames;
    fx.setMaskSource(nullptr);
    std::printf("effects: 720p30 with a video background outside the person, tier %s: %.2f ms CPU per frame in the "
                "whole process = %.3f of the frame interval (target <= 0.3); camera thread alone %.2f ms = %.3f\n",
                tdx_fx_tier_is_low() ? "low" : "high", proc, proc / kFrameMs, thread, thread / kFrameMs);
    return 0;
}

void thumbnails()
{
    const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    int n = 0;
    std::vector<uint8_t> buf(96 * 96 * 4);
    for (int kind = 0; kind < 8; ++kind)
        for (int i = 0; i < tdx_fx_count(kind); ++i)
            n += tdx_fx_thumb(kind, i, 0x2B1D14, 96, 96, buf.data());
    const double ms = cpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
    std::printf("effects: thumbnails of the whole catalogue (%d at 96 x 96) on one core: %.1f ms (target <= 2000 ms)\n",
                n, ms);
}

} // namespace

int main(int argc, char **argv)
{
    tandro::bench::printLoad("before the runs");
    QTemporaryDir home;
    tandro::bench::useHome(home);
    qputenv("TANDRO_TIER", "high");
    QCoreApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    const QString clip = home.filePath(QStringLiteral("background.mp4"));
    if (!makeClip(clip)) {
        std::printf("effects: could not make the test clip\n");
        return 1;
    }
    std::printf("effects: the background clip is 8-bit 4:2:0 H.264 at %.0f kbit/s\n",
                double(QFileInfo(clip).size()) * 8 / 1000 / 3);
    thumbnails();
    tandro::bench::printLoad("after the runs");
    return videoBackground(clip);
}
