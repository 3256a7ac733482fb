#pragma once
// The background denoiser: on 4 x 4 luma blocks it measures the change since the last frame,
// learns the noise level from the quietest blocks, and blends still, flat background blocks
// (outside the person matte, when one is given) with their history.

#include "DenoiseLoops.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tandro::s54dn {

class BgDenoise
{
public:
    explicit BgDenoise(denoise::Loops loops = denoise::Loops::Best)
        : wide(loops == denoise::Loops::Best && denoise::haveAvx2())
    {
    }
    // True when the AVX2 loops run.
    bool usesAvx2() const { return wide; }

    // True when the frame was filtered. `nowUs` is a monotonic time: a gap of more than half a
    // second, or time running backwards, starts over from this frame.
    bool run(uint8_t *frame, int width, int height, const uint8_t *matte, float sigma, int64_t nowUs);
    void reset() { hasHistory = false; }

    // The learnt noise levels; -1 while none.
    float noiseLevel() const { return noiseAvg; }
    float diffLevel() const { return diffAvg; }

private:
    void setSize(int width, int height);
    void refill(const uint8_t *frame);
    bool measure(const uint8_t *frame, const uint8_t *matte);
    void blockStats(const uint8_t *frame, const uint8_t *matte);
    void blockStatsAvx2(const uint8_t *frame, const uint8_t *matte);
    void decide(bool withMatte, float strength);
    void decideAvx2(bool withMatte, float strength);
    void filter(uint8_t *frame, uint8_t *cbcr);
    void filterAvx2(uint8_t *frame, uint8_t *cbcr);

    bool wide = false;
    int32_t width = 0, height = 0;
    int32_t blocksX = 0, blocksY = 0;
    bool hasHistory = false;
    int64_t lastUs = 0;
    std::vector<uint16_t> lumaHist, chromaHist;
    std::vector<uint16_t> blockChange;
    std::vector<uint8_t> blockMatte, blockMatteNear;
    std::vector<uint16_t> blockTexture;
    std::vector<uint8_t> blockRamp, blockMoving, blockAge;
    std::vector<uint8_t> nearRows; // scratch of the 3 x 3 maxima
    std::vector<uint16_t> blockWeight, colWeight;
    std::vector<int32_t> colSum, colStat;
    std::vector<uint16_t> chromaWeight;
    uint32_t histChange[256] = {};
    uint32_t histDiff[256] = {};
    float noiseAvg = -1, diffAvg = -1;
    float noiseUse = 0.03f, diffUse = 0.1f;
};

// The process-wide switches.
std::atomic<bool> &SettingOn();
std::atomic<bool> &BudgetOff();
bool KilledByEnv();

// Filters under the shared state's lock and keeps its cost.
void Run(uint8_t *nv12, int width, int height, const uint8_t *matte, float sigma, int64_t nowUs);
void Reset();
// One filtered frame's cost in ms: after more than 120 averaging above 4 ms the denoiser is off.
void NoteCost(double ms);

} // namespace tandro::s54dn
