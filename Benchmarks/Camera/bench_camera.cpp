// The camera path at 720p on one core: the frame processor with background blur behind a test
// person mask (CPU per frame as a share of the 33 ms frame interval, and the latency it adds
// between capture and encoder), and NV12 <-> BGRA next to libyuv doing the same in this run.
#include "BenchClock.h"
#include "BenchHome.h"
#include "BenchLoad.h"
#include "BenchMasks.h"
#include "FxEngine.h"
#include "MtVideoFx.h"
#include "PictureConvert.h"
#include "SettingsStore.h"

#include <benchmark/benchmark.h>
#if TDX_HAVE_LIBYUV
#include <libyuv.h>
#endif

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

using namespace tandro::room;

namespace {

using tandro::bench::threadCpuMs;
using tandro::bench::wallMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

std::vector<uint8_t> noise(size_t n)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> v(n);
    for (auto &b : v)
        b = uint8_t(rng() & 0xff);
    return v;
}

VideoFrame cameraFrame()
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, kW, kH);
    const auto pic = noise(size_t(kW) * kH * 4);
    std::vector<uint8_t> packed(size_t(tandro::video::nv12Size(kW, kH)));
    tandro::video::bgraToNv12(pic.data(), kW * 4, kW, kH, packed.data());
    tandro::video::nv12Unpack(packed.data(), kW, kH, buffer->mutablePlane(0), buffer->stride(0),
                              buffer->mutablePlane(1), buffer->stride(1));
    VideoFrame f;
    f.buffer = buffer;
    return f;
}

struct Processor
{
    // `shipped`: touch-up and automatic low light on as well, as the app starts out.
    explicit Processor(bool shipped = false)
    {
        SettingsStore::shared().set(QStringLiteral("bgMode"), 1);
        SettingsStore::shared().set(QStringLiteral("video.touchUp"), shipped);
        SettingsStore::shared().set(QStringLiteral("video.lowLight"), shipped);
        fx.setMaskSource(&masks);
        fx.sync(true);
    }
    ~Processor() { fx.setMaskSource(nullptr); }
    BoxMasks masks;
    MtVideoFx fx{FxEngine::shared(), SettingsStore::shared()};
};

struct Pictures
{
    std::vector<uint8_t> nv12 = noise(size_t(tandro::video::nv12Size(kW, kH)));
    std::vector<uint8_t> bgra = noise(size_t(kW) * kH * 4);
    std::vector<uint8_t> outNv12 = std::vector<uint8_t>(nv12.size());
    std::vector<uint8_t> outBgra = std::vector<uint8_t>(bgra.size());

    void ours() { tandro::video::nv12ToBgra(nv12.data(), kW, kH, outBgra.data(), kW * 4); }
    void oursBack() { tandro::video::bgraToNv12(bgra.data(), kW * 4, kW, kH, outNv12.data()); }
#if TDX_HAVE_LIBYUV
    // libyuv's "ARGB" is B, G, R, A in memory, the same as our BGRA.
    void theirs()
    {
        libyuv::NV12ToARGB(nv12.data(), kW, nv12.data() + kW * kH, kW, outBgra.data(), kW * 4, kW, kH);
    }
    void theirsBack()
    {
        libyuv::ARGBToNV12(bgra.data(), kW * 4, outNv12.data(), kW, outNv12.data() + kW * kH, kW, kW, kH);
    }
#endif
};

void BM_ProcessorBlur720p(benchmark::State &state)
{
    Processor p(state.range(0) != 0);
    const VideoFrame frame = cameraFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.fx.process(frame));
}
BENCHMARK(BM_ProcessorBlur720p)->Arg(0)->Arg(1)->ArgName("shipped")->Unit(benchmark::kMillisecond);

// The look the app starts out with and nothing else (touch-up, automatic low light) on a dim
// picture, skin on its right half, so both corrections work: the camera's NV12 frame, and the
// same picture handed over as BGRA, which takes the BGRA route.
void BM_ProcessorShippedLook720p(benchmark::State &state)
{
    for (const char *key : {"bgMode", "video.touchUp", "video.lowLight", "video.lowLightMode"})
        SettingsStore::shared().set(QString::fromLatin1(key), std::nullopt);
    MtVideoFx fx{FxEngine::shared(), SettingsStore::shared()};
    fx.sync(true);
    auto nv12 = noise(size_t(tandro::video::nv12Size(kW, kH)));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t &v = nv12[size_t(y) * kW + size_t(x)];
            v = uint8_t(30 + (x + y) / 40 + (v & 1));
        }
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW / 2; ++x) {
            uint8_t *c = nv12.data() + size_t(kW) * kH + size_t(y) * kW + size_t(2 * x);
            c[0] = x < kW / 4 ? 128 : 116;
            c[1] = x < kW / 4 ? 128 : 142;
        }
    VideoFrame frame;
    if (state.range(0) == 0) {
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, kW, kH);
        tandro::video::nv12Unpack(nv12.data(), kW, kH, buffer->mutablePlane(0), buffer->stride(0),
                                  buffer->mutablePlane(1), buffer->stride(1));
        frame.buffer = buffer;
    } else {
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Bgra, kW, kH);
        tandro::video::nv12ToBgra(nv12.data(), kW, kH, buffer->mutablePlane(0), buffer->stride(0));
        frame.buffer = buffer;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fx.process(frame));
}
BENCHMARK(BM_ProcessorShippedLook720p)->Arg(0)->Arg(1)->ArgName("bgra")->Unit(benchmark::kMillisecond);

template <void (Pictures::*F)()> void BM_Convert(benchmark::State &state)
{
    Pictures p;
    for (auto _ : state) {
        (p.*F)();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Convert<&Pictures::ours>)->Name("BM_Nv12ToBgra720p/tandro")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert<&Pictures::oursBack>)->Name("BM_BgraToNv12_720p/tandro")->Unit(benchmark::kMicrosecond);
#if TDX_HAVE_LIBYUV
BENCHMARK(BM_Convert<&Pictures::theirs>)->Name("BM_Nv12ToBgra720p/libyuv")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert<&Pictures::theirsBack>)->Name("BM_BgraToNv12_720p/libyuv")->Unit(benchmark::kMicrosecond);
#endif

// Mean thread CPU milliseconds of `f` over enough runs.
template <typename F> double cpuMsPer(F &&f, int runs)
{
    f();
    const double t0 = threadCpuMs();
    for (int i = 0; i < runs; ++i)
        f();
    return (threadCpuMs() - t0) / runs;
}

void printFigures()
{
    const VideoFrame frame = cameraFrame();
    double shipped = 0;
    {
        Processor all(true);
        shipped = cpuMsPer([&] { benchmark::DoNotOptimize(all.fx.process(frame)); }, 60);
    }
    Processor p;
    const double cpu = cpuMsPer([&] { benchmark::DoNotOptimize(p.fx.process(frame)); }, 60);
    double worst = 0;
    for (int i = 0; i < 60; ++i) {
        const double t0 = wallMs();
        benchmark::DoNotOptimize(p.fx.process(frame));
        worst = std::max(worst, wallMs() - t0);
    }
    std::printf("camera: processor with blur at 720p30: %.2f ms CPU per frame = %.3f of the frame interval "
                "(target <= 0.25)\n",
                cpu, cpu / kFrameMs);
    std::printf("camera: the same with touch-up and automatic low light, as shipped: %.2f ms = %.3f\n", shipped,
                shipped / kFrameMs);
    std::printf("camera: processor's added latency, capture to encoder: at most %.2f ms = %.3f frame intervals "
                "(target <= 1)\n",
                worst, worst / kFrameMs);
    Pictures pics;
    const double toBgra = cpuMsPer([&] { pics.ours(); }, 200);
    const double toNv12 = cpuMsPer([&] { pics.oursBack(); }, 200);
#if TDX_HAVE_LIBYUV
    const double yuvToBgra = cpuMsPer([&] { pics.theirs(); }, 200);
    const double yuvToNv12 = cpuMsPer([&] { pics.theirsBack(); }, 200);
    std::printf("camera: NV12 -> BGRA 720p: %.3f ms, libyuv %.3f ms, %.2fx libyuv (target <= 1.5)\n", toBgra, yuvToBgra,
                toBgra / yuvToBgra);
    std::printf("camera: BGRA -> NV12 720p: %.3f ms, libyuv %.3f ms, %.2fx libyuv (target <= 1.5)\n", toNv12, yuvToNv12,
                toNv12 / yuvToNv12);
#else
    std::printf("camera: NV12 -> BGRA 720p: %.3f ms; BGRA -> NV12 %.3f ms (libyuv not found)\n", toBgra, toNv12);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    // The processor reads its settings from the store: a store of its own, not the user's.
    QTemporaryDir home;
    tandro::bench::useHome(home);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    tandro::bench::printLoad("before the runs");
    benchmark::RunSpecifiedBenchmarks();
    printFigures();
    benchmark::Shutdown();
    tandro::bench::printLoad("after the runs");
    return 0;
}
