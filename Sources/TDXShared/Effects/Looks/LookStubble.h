#pragma once
// The stubble paint's luma step over the pixels of a row: the dot pattern under each pixel,
// then the blend of its cell's hair, fill and shadow. Internal to the drawing kit.

#include "LookKit.h"

#include <cstdint>

namespace tandro::fx::looks {

struct StubbleTone
{
    float fill = 1.f, alpha = 1.f, shadow = 0.f;
    float colourY = 0.f, skin = 0.f, invSkin = 0.f, lift = 0.f;
    // The dot pattern: spacing (at least 1.2), origin, and the mouth axis and down vector.
    float spacing = 1.2f;
    V2 centre, axis{1, 0}, down{0, 1};
};

// Pixels x .. x + n - 1 of picture row y, four at a time: the planes point at the cell of
// pixel x, one cell a pixel (step 1) or one per two pixels from an even x (step 2). Returns
// how many it did (a multiple of four); the caller does the rest one by one. `alpha` gets
// each covered pixel's coverage.
int StubbleCells(const StubbleTone &t, int x, int y, int step, const float *hair, const float *fill,
                 const float *shadow, const float *tone, uint8_t *luma, float *alpha, int n);

} // namespace tandro::fx::looks
