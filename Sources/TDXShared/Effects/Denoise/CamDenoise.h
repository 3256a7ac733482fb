#pragma once
// The camera picture denoiser: a motion-adaptive temporal filter on 16-bit histories (levels x 16)
// that keeps each still pixel's history and smooths moving ones spatially, and the noise
// estimate it is steered by.

#include "DenoiseLoops.h"

#include <cstdint>
#include <vector>

// The camera picture denoiser.
namespace tandro::s36 {

// Sigma of the samples of a plane from the mean absolute Laplacian of its quietest blocks.
// `step` is the distance of two samples in a row (2 reads only Cb of a CbCr plane); `spacing`
// uses one block in that many in each direction. -1 when fewer than 8 blocks are usable.
float noiseSigma(const uint8_t *plane, int width, int height, int stride, int step, int spacing,
                 std::vector<float> &scratch);

class Denoiser
{
public:
    explicit Denoiser(denoise::Loops loops = denoise::Loops::Best)
        : wide(loops == denoise::Loops::Best && denoise::haveAvx2())
    {
    }
    // True when the AVX2 loops run.
    bool usesAvx2() const { return wide; }

    // Filters packed NV12 in place; 1 when the frame was changed.
    int run(uint8_t *frame, int width, int height) { return run(frame, frame, width, height); }
    // The same from `source` into `out` (the same frame, or one apart); 1 when `out` holds the
    // filtered frame, 0 when it was left alone.
    int run(const uint8_t *source, uint8_t *out, int width, int height);
    void reset() { hasHistory = false; }

    float lumaSigma() const { return sigmaLuma; }
    float chromaSigma() const { return sigmaChroma; }

private:
    void estimate(const uint8_t *frame);
    void buildTables(float sigma);
    void filterRows(const uint8_t *source, uint8_t *out);

    bool wide = false;
    int32_t width = 0, height = 0;
    bool hasHistory = false;
    std::vector<uint16_t> lumaHist, chromaHist;
    std::vector<uint16_t> colTemporal, colSpatial;
    std::vector<uint16_t> keys; // per 2 x 2 block of the row pair, into the tables
    std::vector<uint8_t> rowBufs[3];
    int16_t tableA[1024] = {};
    uint16_t tableB[1024] = {};
    uint64_t tablePairs[1024] = {}; // tableA twice, then tableB twice: one pair's columns in one load
    int32_t tableKey = -1;
    int32_t lumaLimit = 0, chromaLimit = 0;
    float sigmaLuma = -1, sigmaChroma = -1;
    int32_t frames = 0;
    std::vector<float> scratch;
};

} // namespace tandro::s36
