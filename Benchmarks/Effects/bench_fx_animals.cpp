// The animal stickers on one core: one animal on a 720p NV12 frame per frame with its sprites
// ready, as a share of the 33 ms frame interval (target <= 0.05), and the first draw of each
// animal with nothing built (the frame that starts the build: target <= 30 ms), with the build
// itself beside it.
#include "BenchClock.h"
#include "BenchLoad.h"
#include "Animals/AnimalSprites.h"
#include "FaceMesh.h"
#include "FxArt.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tandro::fx;

namespace {

using tandro::bench::threadCpuMs;
using tandro::bench::wallMs;

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

// A frontal face of the canonical model, eyes `eyes` pixels apart, centred at (cx, cy).
Face modelFace(float cx, float cy, float eyes)
{
    Face f;
    f.valid = true;
    int n = 0;
    const CanonPoint *c = canon(&n);
    const float k = eyes / 6.3023f;
    for (int i = 0; i < n; ++i) {
        f.x[c[i].landmark] = cx + k * c[i].x;
        f.y[c[i].landmark] = cy - k * (c[i].y - 2.6246f);
        f.z[c[i].landmark] = -k * c[i].z;
    }
    f.eyeDistance = eyes;
    return f;
}

} // namespace

int main()
{
    tandro::bench::printLoad("before the runs");
    std::vector<uint8_t> frame(size_t(kW) * kH * 3 / 2, 120);
    const Face face = modelFace(640, 330, 130);
    // The first draw of each animal: nothing is drawn yet, the build starts on its own thread.
    double worstFirst = 0;
    for (int a = 0; a < AnimalCount(); ++a) {
        const double t0 = wallMs();
        RenderAnimal(a, &face, frame.data(), kW, kH, 1000);
        worstFirst = std::max(worstFirst, wallMs() - t0);
    }
    std::printf("animals: first draw with the sprites not built, worst of %d: %.3f ms (target <= 30 ms)\n",
                AnimalCount(), worstFirst);
    double worstBuild = 0;
    for (int a = 0; a < AnimalCount(); ++a) {
        const double t0 = wallMs();
        animals::BuildAnimalNow(a);
        worstBuild = std::max(worstBuild, wallMs() - t0);
    }
    std::printf(
        "animals: all eleven builds, started at once and run one at a time off the frame path, done within %.1f ms\n",
        worstBuild);

    double worstShare = 0;
    int worstAnimal = 0;
    for (int a = 0; a < AnimalCount(); ++a) {
        uint64_t t = 100000;
        for (int i = 0; i < 10; ++i)
            RenderAnimal(a, &face, frame.data(), kW, kH, t += 33);
        const int frames = 300;
        const double c0 = threadCpuMs();
        for (int i = 0; i < frames; ++i)
            RenderAnimal(a, &face, frame.data(), kW, kH, t += 33);
        const double share = (threadCpuMs() - c0) / frames / kFrameMs;
        if (share > worstShare) {
            worstShare = share;
            worstAnimal = a;
        }
    }
    std::printf("animals: one animal on a 720p frame with its sprites ready, worst (%ls): %.4f of the %.1f ms frame "
                "interval (target <= 0.05)\n",
                AnimalItem(worstAnimal).name, worstShare, kFrameMs);
    tandro::bench::printLoad("after the runs");
    return worstShare <= 0.05 && worstFirst <= 30 ? 0 : 1;
}
