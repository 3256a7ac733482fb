#pragma once
// The colour guided filter that fits the person mask to the picture on the refine grid (one
// cell per 4 x 4 camera pixels): per cell a linear model alpha = aY*Y + aCb*Cb + aCr*Cr + b of
// the local colours that reproduces the mask, so the matte can follow colour edges. Re-entrant.

#include <vector>

// The person matte's colour guided filter.
namespace tandro::s35 {

// Working planes: the thirteen moments, the box filter's row-pass plane and its column sums.
struct GuidedScratch
{
    std::vector<float> planes[14];
    std::vector<float> row;
    void resize(int w, int h);
    bool fits(int w, int h) const;
};

// 5 x 5 box mean in place, edges replicated; nothing for a side below 1.
void boxF(float *plane, int w, int h, float *rowPass, float *colSum);

// `y` 0..1, `cb` and `cr` -1..1 and `mask` 0..1 per cell; writes the four coefficient planes.
void guidedFit(const float *y, const float *cb, const float *cr, const float *mask, int w, int h,
               GuidedScratch &scratch, float *coefY, float *coefCb, float *coefCr, float *coefB);

// alpha of one cell from the coefficients and its colours, clamped to 0..1.
inline float guidedAlpha(float aY, float aCb, float aCr, float b, float y, float cb, float cr)
{
    const float v = aY * y + aCb * cb + aCr * cr + b;
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

} // namespace tandro::s35
