// The prop stickers on one core, on the sample face in a 720p frame: each prop drawn per
// frame with its art cached, as a share of the 33 ms frame interval, and each prop's first
// draw with its art not yet cached (the art, its mip chain and the first visible frame).
#include "BenchLoad.h"
#include "FaceState.h"
#include "FxArt.h"
#include "Props/PropMip.h"
#include "Props/PropPlace.h"
#include "SampleFace.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tandro::fx;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr double kFrameMs = 1000.0 / 30.0;

double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool sampleFace(std::vector<uint8_t> &frame, Face &face)
{
    frame.resize(size_t(kW) * kH * 3 / 2);
    if (!tdx_fx_sample_face(frame.data(), kW, kH))
        return false;
    std::vector<float> pts(256);
    std::vector<int32_t> counts(10);
    if (tdx_fx_sample_landmarks(kW, kH, pts.data(), counts.data()) < 1)
        return false;
    face = stillFace(pts.data(), counts.data(), kW, kH);
    return face.valid;
}

std::vector<int> artsOf(int prop)
{
    if (prop == 0)
        return {0};
    if (prop == 1)
        return {1, 2, 3, 4, 5, 6, 7};
    props::Layer layers[3];
    const int n = props::PropLayers(prop, 0, layers);
    std::vector<int> arts;
    for (int i = 0; i < n; ++i)
        arts.push_back(layers[i].art);
    return arts;
}

} // namespace

int main()
{
    tandro::bench::printLoad("before the runs");
    std::vector<uint8_t> base;
    Face face;
    if (!sampleFace(base, face)) {
        std::printf("props: the sample face could not be drawn\n");
        return 1;
    }
    std::vector<uint8_t> frame = base;
    uint64_t t = 1'000'000;
    double worstShare = 0, worstCold = 0;
    for (int p = 0; p < PropCount(); ++p) {
        // Cold: the art drawn on this core, then frames until the prop shows at full strength.
        const double c0 = threadMs();
        for (int art : artsOf(p))
            props::BuildMipNow(art);
        for (int i = 0; i < 3; ++i) {
            frame = base;
            RenderProp(p, &face, frame.data(), kW, kH, t += 100);
        }
        const double cold = threadMs() - c0;
        // Cached: 300 frames, 33 ms apart.
        const int frames = 300;
        double spent = 0;
        for (int i = 0; i < frames; ++i) {
            const double f0 = threadMs();
            RenderProp(p, &face, frame.data(), kW, kH, t += 33);
            spent += threadMs() - f0;
        }
        const double per = spent / frames;
        worstShare = std::max(worstShare, per / kFrameMs);
        worstCold = std::max(worstCold, cold);
        std::printf("props: %-14ls %.3f ms per 720p frame = %.4f of the frame interval; first draw %.1f ms\n",
                    PropItem(p).id, per, per / kFrameMs, cold);
    }
    std::printf("props: worst per frame %.4f of the frame interval (target <= 0.05); worst first draw %.1f ms "
                "(target <= 30 ms)\n",
                worstShare, worstCold);
    tandro::bench::printLoad("after the runs");
    return 0;
}
