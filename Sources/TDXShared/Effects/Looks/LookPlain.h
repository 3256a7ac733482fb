#pragma once
// The plain paint's luma step over whole cells of a layer drawn one cell a pixel: each cell's
// gain and offset from its hair, fill and shadow, applied to the pixel under it. Internal to
// the drawing kit.

#include <cstdint>

namespace tandro::fx::looks {

struct PlainTone
{
    float fill = 1.f, alpha = 1.f, shadow = 0.f;
    float colourY = 0.f, skin = 0.f, invSkin = 0.f, lift = 0.f;
};

// Cells [0, n) of one row, four at a time: returns how many it did (a multiple of four); the
// caller does the rest one by one. `alpha` gets each written pixel's coverage.
int PlainCells(const PlainTone &t, const float *hair, const float *fill, const float *shadow, const float *tone,
               uint8_t *luma, float *alpha, int n);

} // namespace tandro::fx::looks
