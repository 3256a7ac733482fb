// The avatar renderer at 720p as a share of the 33 ms camera interval: one frame on one pinned
// core (the High tier's cost), the Low tier's own path (its worker throttled to 15 frames a second,
// no helper, driven at camera pace) as CPU per camera frame, and the worker's latency from a
// posted pose to its finished frame on both tiers. The worker lives for the whole process and
// reads the tier once, so the Low tier runs in a child process of its own.
#include "BenchClock.h"
#include "BenchLoad.h"
#include "Avatar/AvatarKernel.h"
#include "Avatar/AvatarRaster.h"
#include "FxArt.h"
#include "FxLib.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tandro::fx;
using namespace tandro::fx::avatar;

namespace {

using tandro::bench::cpuMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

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

Face faceFor(int frame)
{
    Face face;
    face.valid = true;
    face.eyeDistance = 100.f + 10.f * std::sin(float(frame) * 0.05f);
    face.centerX = 640.f + 80.f * std::sin(float(frame) * 0.1f);
    face.centerY = 330.f;
    face.yaw = 0.3f * std::sin(float(frame) * 0.07f);
    face.mouthOpen = 0.5f + 0.5f * std::sin(float(frame) * 0.2f);
    return face;
}

// Draws every avatar at 720p on this thread: its first frame untimed (it fills the caches), then
// what `timed` does with draw(i), which draws that avatar's frame i. False when no frame could be made.
template <typename Timed> bool eachAvatar(Timed &&timed)
{
    auto frame = std::make_unique<Frame>();
    auto copy = std::make_unique<SpecCopy>();
    std::vector<uint8_t> out(size_t(kW) * kH * 3 / 2);
    if (!frame->ensure(kW, kH))
        return false;
    const auto draw = [&](int i) { RenderFrame(*frame, *copy, poseFor(i), out.data(), nullptr); };
    for (int a = 0; a < AvatarCount(); ++a) {
        CopySpec(AvatarAt(a), *copy);
        draw(0);
        timed(draw);
    }
    return true;
}

// CPU milliseconds per rendered 720p frame on this thread alone, averaged over every avatar.
double renderMs()
{
    double total = 0;
    int frames = 0;
    const bool drawn = eachAvatar([&](const auto &draw) {
        const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 1; i <= 4; ++i)
            draw(i);
        total += cpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        frames += 4;
    });
    return drawn ? total / frames : -1;
}

// CPU milliseconds of a 720p frame on this thread, each frame timed alone: per avatar the median
// of its frames (a frame whose caches another process emptied does not count), averaged over
// every avatar.
double medianFrameMs()
{
    constexpr int kFrames = 9;
    double total = 0;
    const bool drawn = eachAvatar([&](const auto &draw) {
        std::vector<double> ms;
        for (int i = 1; i <= kFrames; ++i) {
            const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            draw(i);
            ms.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - t0);
        }
        std::nth_element(ms.begin(), ms.begin() + kFrames / 2, ms.end());
        total += ms[kFrames / 2];
    });
    return drawn ? total / AvatarCount() : -1;
}

// The one-core figure as it reproduces: this thread pinned to one processor and timed in its own
// CPU time, the median of kRounds rounds of medianFrameMs (the spread beside it). Other work on
// the machine moves a plain average of a few frames; these medians stay put.
struct OneCore
{
    double median = -1, low = -1, high = -1;
    int core = -1;
};

OneCore pinnedRenderMs()
{
    OneCore r;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return r;
    for (int c = CPU_SETSIZE - 1; c >= 0 && r.core < 0; --c)
        if (CPU_ISSET(c, &allowed))
            r.core = c;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(r.core, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        r.core = -1;
    std::vector<double> rounds;
    for (int i = 0; i < kRounds; ++i)
        rounds.push_back(medianFrameMs());
    // The workers made later take every processor again.
    sched_setaffinity(0, sizeof allowed, &allowed);
    std::sort(rounds.begin(), rounds.end());
    if (rounds.front() < 0)
        return r;
    r.median = rounds[rounds.size() / 2];
    r.low = rounds.front();
    r.high = rounds.back();
    return r;
}

// The camera path at 30 frames a second for every avatar: the process's CPU time (worker,
// helper and the camera thread's copies) per camera frame.
double pacedCpuPerCameraFrameMs()
{
    std::vector<uint8_t> out(size_t(kW) * kH * 3 / 2);
    constexpr int kFramesPerAvatar = 24;
    const auto period = std::chrono::microseconds(33333);
    uint64_t t = 5000;
    auto next = Clock::now();
    // Warm up: the worker starts and sizes its buffers.
    for (int i = 0; i < 8; ++i) {
        const Face face = faceFor(i);
        RenderAvatar(AvatarAt(0), &face, out.data(), kW, kH, t += 33);
        std::this_thread::sleep_until(next += period);
    }
    const double c0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    int frames = 0;
    for (int a = 0; a < AvatarCount(); ++a)
        for (int i = 0; i < kFramesPerAvatar; ++i) {
            const Face face = faceFor(frames);
            RenderAvatar(AvatarAt(a), &face, out.data(), kW, kH, t += 33);
            ++frames;
            std::this_thread::sleep_until(next += period);
        }
    return (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c0) / frames;
}

struct Latency
{
    double mean = -1, worst = -1;
};

// Wall time from posting a new pose to the idle worker until its frame reaches the camera path.
Latency workerLatency()
{
    const AvatarSpec &spec = AvatarAt(4);
    std::vector<uint8_t> out(size_t(kW) * kH * 3 / 2), before(out.size());
    uint64_t t = 100000;
    Latency l{0, 0};
    int n = 0;
    for (int i = 0; i < 22; ++i) {
        // Let the worker finish what it has and go idle (the Low tier's throttle included).
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        Face face = faceFor(0);
        face.centerX = 400.f + 80.f * float(i % 2);
        RenderAvatar(spec, &face, before.data(), kW, kH, t += 100);
        const auto start = Clock::now();
        for (;;) {
            // Same time and face: the smoothing does not move, so this re-posts the same pose.
            RenderAvatar(spec, &face, out.data(), kW, kH, t);
            if (std::memcmp(out.data(), before.data(), out.size()) != 0)
                break;
            if (Clock::now() - start > std::chrono::seconds(5))
                return {};
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (i >= 2) {
            l.worst = std::max(l.worst, ms);
            l.mean += ms;
            ++n;
        }
    }
    l.mean /= n;
    return l;
}

// The one-core figure with each sampler kernel, in alternating rounds so both see the same load;
// the best round of each.
void compareKernels()
{
    if (!KernelSupported(SampleKernel::Avx2)) {
        std::printf("avatar: sampler kernel: baseline (no AVX2 here)\n");
        return;
    }
    const SampleKernel chosen = CurrentKernel();
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 2; ++k) {
            UseKernel(k == 0 ? SampleKernel::Baseline : SampleKernel::Avx2);
            best[k] = std::min(best[k], renderMs());
        }
    UseKernel(chosen);
    std::printf("avatar: one core, best of 3 alternating rounds: baseline kernel %.2f ms, AVX2 kernel %.2f ms (%s "
                "runs)\n",
                best[0], best[1], chosen == SampleKernel::Avx2 ? "AVX2" : "baseline");
}

int lowTier()
{
    tdx_fx_tier_decide(8, 4, 1, 1, 0, "low", nullptr);
    const double ms = pacedCpuPerCameraFrameMs();
    std::printf("avatar: 720p Low tier at 30 fps: %.2f ms CPU per camera frame = %.2f of the 33 ms interval (target "
                "<= 0.20)\n",
                ms, ms / kFrameMs);
    const Latency l = workerLatency();
    if (l.mean < 0)
        return 1;
    std::printf("avatar: Low tier worker latency at 720p: %.1f ms mean, %.1f ms worst\n", l.mean, l.worst);
    return ms / kFrameMs > 0.2 ? 2 : 0;
}

} // namespace

int main()
{
    tandro::bench::printLoad("before the runs");
    std::fflush(stdout);
    // Before any thread exists: the child gets the Low tier's worker, the parent the High one's.
    const pid_t child = fork();
    if (child == 0) {
        const int rc = lowTier();
        std::fflush(stdout);
        _exit(rc);
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 1) {
        std::printf("avatar: the Low tier run failed\n");
        return 1;
    }
    int rc = WEXITSTATUS(status);

    const OneCore one = pinnedRenderMs();
    const double ms = one.median;
    if (ms < 0) {
        std::printf("avatar: could not allocate a 720p frame\n");
        return 1;
    }
    std::printf("avatar: 720p High tier, one core (pinned to core %d, median of %d rounds, %.2f-%.2f): %.2f ms CPU "
                "per frame = %.2f of the 33 ms interval (target <= 0.40)\n",
                one.core, kRounds, one.low, one.high, ms, ms / kFrameMs);
    compareKernels();
    tdx_fx_tier_decide(8, 4, 1, 1, 8192, nullptr, "high");
    const double paced = pacedCpuPerCameraFrameMs();
    std::printf("avatar: 720p High tier at 30 fps: %.2f ms CPU per camera frame (worker, helper and copies)\n", paced);
    const Latency l = workerLatency();
    if (l.mean < 0)
        return 1;
    std::printf("avatar: High tier worker latency at 720p: %.1f ms mean, %.1f ms worst\n", l.mean, l.worst);
    if (ms / kFrameMs > 0.4)
        rc = 2;
    tandro::bench::printLoad("after the runs");
    return rc;
}
