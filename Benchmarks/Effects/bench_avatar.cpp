// The avatar renderer at 720p: one frame on one core as a share of the 33 ms camera interval,
// on the High tier path (full rate) and the Low tier path (the worker renders every other
// camera frame, alone), and the worker's latency from a posted pose to its finished frame.
#include "Avatar/AvatarRaster.h"
#include "FxArt.h"
#include "FxLib.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace tandro::fx;
using namespace tandro::fx::avatar;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Pose poseFor(int frame)
{
    Pose p;
    p.size = 0.22f * kH;
    p.cx = 640.f + 60.f * std::sin(float(frame) * 0.1f);
    p.cy = 0.4f * kH;
    p.yaw = 0.3f * std::sin(float(frame) * 0.07f);
    p.pitch = 0.1f * std::sin(float(frame) * 0.05f);
    p.mouth = 0.5f + 0.5f * std::sin(float(frame) * 0.2f);
    return p;
}

// CPU milliseconds per rendered 720p frame, averaged over every avatar.
double renderMs()
{
    auto frame = std::make_unique<Frame>();
    auto copy = std::make_unique<SpecCopy>();
    std::vector<uint8_t> out(size_t(kW) * kH * 3 / 2);
    if (!frame->ensure(kW, kH))
        return -1;
    double total = 0;
    int frames = 0;
    for (int a = 0; a < AvatarCount(); ++a) {
        CopySpec(AvatarAt(a), *copy);
        RenderFrame(*frame, *copy, poseFor(0), out.data(), nullptr);
        const double t0 = threadCpuMs();
        for (int i = 1; i <= 4; ++i)
            RenderFrame(*frame, *copy, poseFor(i), out.data(), nullptr);
        total += threadCpuMs() - t0;
        frames += 4;
    }
    return total / frames;
}

// Wall time from posting a new pose to the worker's frame of it reaching the camera path.
double workerLatencyMs()
{
    const AvatarSpec &spec = AvatarAt(4);
    std::vector<uint8_t> out(size_t(kW) * kH * 3 / 2), before(out.size());
    uint64_t t = 1000;
    double worst = 0, sum = 0;
    int n = 0;
    for (int i = 0; i < 20; ++i) {
        Face face;
        face.valid = true;
        face.eyeDistance = 100.f;
        face.centerX = 400.f + 40.f * float(i % 2);
        face.centerY = 330.f;
        RenderAvatar(spec, &face, before.data(), kW, kH, t += 33);
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            RenderAvatar(spec, &face, out.data(), kW, kH, t);
            if (std::memcmp(out.data(), before.data(), out.size()) != 0)
                break;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
                return -1;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i >= 2) {
            worst = std::max(worst, ms);
            sum += ms;
            ++n;
        }
    }
    std::printf("avatar: worker latency at 720p: %.1f ms mean, %.1f ms worst\n", sum / n, worst);
    return sum / n;
}

} // namespace

int main()
{
    const double ms = renderMs();
    if (ms < 0) {
        std::printf("avatar: could not allocate a 720p frame\n");
        return 1;
    }
    std::printf(
        "avatar: 720p High tier, one core: %.2f ms CPU per frame = %.2f of the 33 ms interval (target <= 0.40)\n", ms,
        ms / kFrameMs);
    // The Low tier's worker draws at most one frame per 66 ms and no helper: half a frame per camera frame.
    std::printf("avatar: 720p Low tier, one core: %.2f ms CPU per camera frame = %.2f of the 33 ms interval (target "
                "<= 0.20)\n",
                ms / 2, ms / 2 / kFrameMs);
    tdx_fx_tier_decide(8, 4, 1, 1, 8192, nullptr, "high");
    return workerLatencyMs() < 0 ? 1 : 0;
}
