// The frame overlays at 720p on one core: the per-frame blend of each frame's cached art as a
// share of the 33 ms frame interval (target <= 0.05), and, for reference, the one-off painting
// of each frame's first phase.
#include "BenchClock.h"
#include "BenchLoad.h"
#include "FxArt.h"
#include "FxLib.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using tandro::bench::threadCpuMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

} // namespace

int main()
{
    tandro::bench::printLoad("before the runs");
    using namespace tandro::fx;
    tdx_fx_tier_decide(8, 4, 1, 1, 0, "high", nullptr);
    std::vector<uint8_t> frame(size_t(kW) * kH * 3 / 2, 128);
    int over = 0;
    for (int i = 0; i < FrameCount(); ++i) {
        const double p0 = threadCpuMs();
        RenderFrame(i, frame.data(), kW, kH, 0);
        const double paint = threadCpuMs() - p0;
        // Show every phase once so that the timed loop only blends.
        for (uint64_t t = 0; t < 4000; t += 10)
            RenderFrame(i, frame.data(), kW, kH, t);
        constexpr int kRuns = 300;
        const double t0 = threadCpuMs();
        for (int k = 0; k < kRuns; ++k)
            RenderFrame(i, frame.data(), kW, kH, uint64_t(k) * 33);
        const double ms = (threadCpuMs() - t0) / kRuns;
        const double share = ms / kFrameMs;
        over += share > 0.05;
        std::string name;
        for (const wchar_t *c = FrameItem(i).name; *c; ++c)
            name += char(*c);
        std::printf("frames: %-16s 720p blend %.3f ms per frame, %.4f of 33 ms (target <= 0.05)%s; first paint %.0f ms\n",
                    name.c_str(), ms, share, share > 0.05 ? " OVER" : "", paint);
    }
    tandro::bench::printLoad("after the runs");
    return over ? 1 : 0;
}
