// Studio looks and built-in backgrounds on one core at 720p, per frame as a share of the
// 33 ms interval: each look drawn on the sample face, and the camera processor with a built-in
// background outside a test person mask; plus the one-off drawing of each background picture.
#include "BenchClock.h"
#include "BenchHome.h"
#include "BenchLoad.h"
#include "BenchMasks.h"
#include "FxArt.h"
#include "FxEngine.h"
#include "FxLib.h"
#include "MtVideoFx.h"
#include "PictureConvert.h"
#include "PictureScale.h"
#include "SampleFace.h"
#include "SampleFaceFit.h"
#include "SettingsStore.h"
#include "StudioLooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gst/gst.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace tandro::fx;
using namespace tandro::room;

namespace {

using tandro::bench::cpuMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

bool studioLooks()
{
    const size_t n = size_t(kW) * kH * 3 / 2;
    std::vector<uint8_t> picture(n), frame(n);
    tdx_fx_sample_face(picture.data(), kW, kH);
    const std::optional<Face> fit = sampleFaceFit(kW, kH);
    if (!fit)
        return false;
    const Face face = *fit;
    struct Case
    {
        const char *name;
        FxSettings look;
    };
    std::vector<Case> cases;
    for (int i = 0; i < StudioEyebrowCount(); ++i)
        cases.push_back({"eyebrows", FxSettings{.brow = {i, 0x2B1D14}}});
    for (int i = 0; i < StudioMoustacheCount(); ++i)
        cases.push_back({"moustache", FxSettings{.moustache = {i, 0x3A2616}}});
    cases.push_back({"lips", FxSettings{.lip = {0, 0xB0303C, 0.8f}}});
    cases.push_back({"bushy brows, full beard and lips",
                     FxSettings{.brow = {5, 0x2B1D14}, .moustache = {4, 0x3A2616}, .lip = {0, 0xB0303C, 0.8f}}});
    bool ok = true;
    for (const Case &c : cases) {
        const int frames = 60;
        double ms = 0;
        for (int i = 0; i < frames + 5; ++i) {
            std::memcpy(frame.data(), picture.data(), n);
            const double t0 = cpuMs();
            looks::DrawLook(c.look, face, frame.data(), kW, kH, 1.f);
            if (i >= 5)
                ms += cpuMs() - t0;
        }
        ms /= frames;
        const int brow = c.look.brow.index;
        const int moustache = c.look.moustache.index;
        const Item item = brow >= 0 && moustache < 0   ? StudioEyebrowItem(brow)
                          : moustache >= 0 && brow < 0 ? StudioMoustacheItem(moustache)
                                                       : Item{};
        std::printf("looks: %s %ls at 720p (eyes %.0f px apart): %.3f ms per frame = %.4f of the interval (target <= "
                    "0.1)\n",
                    c.name, item.name, double(face.eyeDistance), ms, ms / kFrameMs);
        // The target holds for each part and for a look of the three heavy parts together.
        ok = ok && ms / kFrameMs <= 0.1;
    }
    return ok;
}

bool backgrounds()
{
    bool ok = true;
    for (int i = 0; i < tandro::fxbg::builtinCount(); ++i) {
        std::vector<uint8_t> out;
        const double t0 = cpuMs();
        tandro::fxbg::builtinImage(i, kW, kH, out);
        std::printf("looks: drawing the built-in background %ls at 1280 x 720 once, when chosen: %.1f ms\n",
                    tandro::fxbg::builtinName(i), cpuMs() - t0);
    }
    SettingsStore::shared().set(QStringLiteral("video.touchUp"), false);
    SettingsStore::shared().set(QStringLiteral("video.lowLight"), false);
    SettingsStore::shared().set(QStringLiteral("bgMode"), 2);
    BoxMasks masks;
    MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
    fx.setMaskSource(&masks);
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, kW, kH);
    std::vector<uint8_t> packed(size_t(tandro::video::nv12Size(kW, kH)));
    tandro::video::nv12Fill(packed.data(), kW, kH, 0x806040);
    tandro::video::nv12Unpack(packed.data(), kW, kH, buffer->mutablePlane(0), buffer->stride(0),
                              buffer->mutablePlane(1), buffer->stride(1));
    VideoFrame frame;
    frame.buffer = buffer;
    for (int i = 0; i < tandro::fxbg::builtinCount(); ++i) {
        const QString key = QStringLiteral("builtin:%1").arg(i);
        SettingsStore::shared().set(QStringLiteral("bgImage"), key);
        // The settings sync runs on the interface thread: the picture is drawn off it.
        QElapsedTimer wait;
        wait.start();
        fx.sync(true);
        const double syncMs = double(wait.nsecsElapsed()) / 1e6;
        while (FxEngine::shared().pictureKey() != key && wait.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        if (FxEngine::shared().pictureKey() != key) {
            std::printf("looks: the built-in background %ls did not arrive\n", tandro::fxbg::builtinName(i));
            ok = false;
            continue;
        }
        std::printf("looks: choosing the built-in background %ls: the sync returns after %.2f ms (target <= 10), "
                    "the picture is there after %lld ms\n",
                    tandro::fxbg::builtinName(i), syncMs, qint64(wait.elapsed()));
        ok = ok && syncMs <= 10;
        for (int k = 0; k < 10; ++k)
            fx.process(frame);
        const int frames = 60;
        const double t0 = cpuMs();
        for (int k = 0; k < frames; ++k)
            fx.process(frame);
        const double ms = (cpuMs() - t0) / frames;
        std::printf("looks: the camera processor at 720p with the built-in background %ls outside the person: %.3f ms "
                    "per frame = %.4f of the interval (target <= 0.1)\n",
                    tandro::fxbg::builtinName(i), ms, ms / kFrameMs);
        ok = ok && ms / kFrameMs <= 0.1;
    }
    fx.setMaskSource(nullptr);
    return ok;
}

// The default camera look without a background: the touch-up at its default strength on the
// sample face, with the low-light lift and without, and the lift alone, on the face as it is
// and dimmed (where the lift works); each per 720p frame.
void plainLooks()
{
    std::vector<uint8_t> face(size_t(tandro::video::nv12Size(kW, kH)));
    tdx_fx_sample_face(face.data(), kW, kH);
    std::vector<uint8_t> dim = face;
    for (size_t i = 0; i < size_t(kW) * kH; ++i)
        dim[i] = uint8_t(16 + (dim[i] - 16) * 3 / 10);
    const auto frameOf = [](const std::vector<uint8_t> &nv12) {
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, kW, kH);
        tandro::video::nv12Unpack(nv12.data(), kW, kH, buffer->mutablePlane(0), buffer->stride(0),
                                  buffer->mutablePlane(1), buffer->stride(1));
        VideoFrame frame;
        frame.buffer = buffer;
        return frame;
    };
    const VideoFrame bright = frameOf(face), dimmed = frameOf(dim);
    struct Case
    {
        const char *name;
        bool touchUp, lowLight;
        const VideoFrame &frame;
    };
    for (const Case &c : {Case{"touch-up (default strength)", true, false, bright},
                          Case{"touch-up and low light (the defaults)", true, true, bright},
                          Case{"low light alone", false, true, bright},
                          Case{"dimmed, touch-up and low light", true, true, dimmed},
                          Case{"dimmed, low light alone", false, true, dimmed}}) {
        const VideoFrame &frame = c.frame;
        SettingsStore::shared().set(QStringLiteral("bgMode"), 0);
        SettingsStore::shared().remove(QStringLiteral("video.touchUpLevel"));
        SettingsStore::shared().set(QStringLiteral("video.touchUp"), c.touchUp);
        SettingsStore::shared().set(QStringLiteral("video.lowLight"), c.lowLight);
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        for (int k = 0; k < 10; ++k)
            fx.process(frame);
        const int frames = 300;
        const double t0 = cpuMs();
        for (int k = 0; k < frames; ++k)
            fx.process(frame);
        const double ms = (cpuMs() - t0) / frames;
        std::printf("looks: the camera processor at 720p on the sample face, %s: %.3f ms per frame\n", c.name, ms);
    }
}

// The self view's shrink of a 720p camera picture to 320 x 180, both planes as the stage does it.
void selfViewShrink()
{
    constexpr int ow = 320, oh = 180;
    std::vector<uint8_t> face(size_t(tandro::video::nv12Size(kW, kH)));
    tdx_fx_sample_face(face.data(), kW, kH);
    std::vector<uint8_t> small(size_t(ow) * oh * 3 / 2);
    const int frames = 300;
    const double t0 = cpuMs();
    for (int k = 0; k < frames; ++k) {
        tandro::video::detail::boxShrink(face.data(), kW, kW, kH, 1, small.data(), ow, oh, ow, kW, ow, kH, oh);
        tandro::video::detail::boxShrink(face.data() + size_t(kW) * kH, kW, kW / 2, kH / 2, 2,
                                         small.data() + size_t(ow) * oh, ow / 2, oh / 2, ow, kW, ow, kH, oh);
    }
    const double ms = (cpuMs() - t0) / frames;
    std::printf("looks: the self view's box shrink of a 720p picture to %d x %d: %.3f ms per frame\n", ow, oh, ms);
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
    const bool a = studioLooks();
    const bool b = backgrounds();
    plainLooks();
    selfViewShrink();
    tandro::bench::printLoad("after the runs");
    return a && b ? 0 : 1;
}
