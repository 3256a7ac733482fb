// The denoisers at 720p on one core, on a still noisy scene so that both filter every frame:
// the camera denoiser's and the background denoiser's CPU per frame, the latter against its own
// switch-off budget (4 ms average), and the noise estimate that runs on one frame in eight.
#include "BenchClock.h"
#include "BenchLoad.h"
#include "BgDenoise.h"
#include "Denoise.h"
#include "FxLib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using tandro::bench::threadCpuMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;
constexpr int kFrames = 8;

// Noisy frames of one still scene (a soft gradient), made before timing.
std::vector<std::vector<uint8_t>> scenes(double sigma)
{
    std::mt19937 rng(1);
    std::normal_distribution<double> n(0, sigma);
    std::vector<std::vector<uint8_t>> out(kFrames, std::vector<uint8_t>(size_t(kW) * kH * 3 / 2));
    for (auto &f : out) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                f[size_t(y) * kW + size_t(x)] = uint8_t(std::clamp(std::lround(60 + x / 16 + n(rng)), 0L, 255L));
        for (size_t i = size_t(kW) * kH; i < f.size(); ++i)
            f[i] = uint8_t(std::clamp(std::lround(128 + n(rng) / 2), 0L, 255L));
    }
    return out;
}

} // namespace

int main()
{
    tandro::bench::printLoad("before the runs");
    tdx_fx_tier_decide(8, 4, 1, 1, 0, "high", nullptr);
    const auto frames = scenes(4.0);
    std::vector<uint8_t> work(frames[0].size());
    constexpr int kRuns = 240;

    int changed = 0;
    double t0 = threadCpuMs();
    for (int i = 0; i < kRuns; ++i) {
        work = frames[size_t(i % kFrames)];
        changed += tdx_fx_cam_denoise(work.data(), kW, kH);
    }
    const double camMs = (threadCpuMs() - t0) / kRuns;

    t0 = threadCpuMs();
    float sigma = 0;
    for (int i = 0; i < kRuns; ++i)
        sigma = tdx_fx_noise_sigma(frames[size_t(i % kFrames)].data(), kW, kH, kW);
    const double sigmaMs = (threadCpuMs() - t0) / kRuns;

    // The background denoiser without a matte, on a clock of its own at 30 fps.
    tandro::s54dn::BgDenoise bg;
    int filtered = 0;
    t0 = threadCpuMs();
    for (int i = 0; i < kRuns; ++i) {
        work = frames[size_t(i % kFrames)];
        filtered += bg.run(work.data(), kW, kH, nullptr, sigma, int64_t(i) * 33'333) ? 1 : 0;
    }
    const double bgMs = (threadCpuMs() - t0) / kRuns;
    // The copies into the work frame, to take out of both figures.
    t0 = threadCpuMs();
    for (int i = 0; i < kRuns; ++i)
        work = frames[size_t(i % kFrames)];
    const double copyMs = (threadCpuMs() - t0) / kRuns;

    const double cam = camMs - copyMs, bgd = bgMs - copyMs;
    std::printf("denoise: camera 720p %.3f ms per frame, %.4f of 33 ms (%d of %d frames filtered)\n", cam,
                cam / kFrameMs, changed, kRuns);
    std::printf("denoise: noise estimate 720p %.3f ms (one frame in eight), sigma %.2f\n", sigmaMs, double(sigma));
    std::printf("denoise: background 720p %.3f ms per frame (target <= 4 ms)%s (%d of %d frames filtered)\n", bgd,
                bgd > 4.0 ? " OVER" : "", filtered, kRuns);
    tandro::bench::printLoad("after the runs");
    return (bgd > 4.0 || changed == 0 || filtered == 0) ? 1 : 0;
}
