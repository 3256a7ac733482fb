#include "GuidedRefine.h"

#include <algorithm>

// The person matte's colour guided filter.
namespace tandro::s35 {

void GuidedScratch::resize(int w, int h)
{
    for (auto &p : planes)
        p.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0.0f);
    row.assign(size_t(std::max(w, 0)), 0.0f);
}

bool GuidedScratch::fits(int w, int h) const
{
    const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    return row.size() == size_t(std::max(w, 0)) &&
           std::all_of(std::begin(planes), std::end(planes), [n](const auto &p) { return p.size() == n; });
}

namespace {

int at(int i, int n)
{
    return std::clamp(i, 0, n - 1);
}

// The row pass for G rows at once: each row keeps its own running sum, so the G sums advance side
// by side instead of one chain of dependent additions; every row's additions happen in the order
// of the plain loop, and only the two ends clamp their indices.
template <int G>
void rowRun(const float *plane, float *rowPass, int w, int y)
{
    const float *in[G];
    float *out[G];
    float sum[G];
    for (int r = 0; r < G; ++r) {
        in[r] = plane + size_t(y + r) * size_t(w);
        out[r] = rowPass + size_t(y + r) * size_t(w);
        sum[r] = 0;
        for (int k = -2; k <= 2; ++k)
            sum[r] += in[r][at(k, w)];
    }
    auto clamped = [&](int x) {
        for (int r = 0; r < G; ++r) {
            out[r][x] = sum[r] * 0.2f;
            sum[r] += in[r][at(x + 3, w)] - in[r][at(x - 2, w)];
        }
    };
    int x = 0;
    for (; x < std::min(w, 2); ++x)
        clamped(x);
    for (; x < w - 3; ++x)
        for (int r = 0; r < G; ++r) {
            out[r][x] = sum[r] * 0.2f;
            sum[r] += in[r][x + 3] - in[r][x - 2];
        }
    for (; x < w; ++x)
        clamped(x);
}

// The moment planes in one pass; the planes and the inputs are separate buffers, which lets the
// compiler fill them several cells at a time.
inline void fillMoments(const float *__restrict y, const float *__restrict cb, const float *__restrict cr,
                        const float *__restrict mask, size_t n, float *__restrict mY, float *__restrict mB,
                        float *__restrict mR, float *__restrict mP, float *__restrict mYY, float *__restrict mYB,
                        float *__restrict mYR, float *__restrict mBB, float *__restrict mBR, float *__restrict mRR,
                        float *__restrict mYP, float *__restrict mBP, float *__restrict mRP)
{
    for (size_t i = 0; i < n; ++i) {
        const float Y = y[i], B = cb[i], R = cr[i], P = mask[i];
        mY[i] = Y;
        mB[i] = B;
        mR[i] = R;
        mP[i] = P;
        mYY[i] = Y * Y;
        mYB[i] = Y * B;
        mYR[i] = Y * R;
        mBB[i] = B * B;
        mBR[i] = B * R;
        mRR[i] = R * R;
        mYP[i] = Y * P;
        mBP[i] = B * P;
        mRP[i] = R * P;
    }
}

// Per cell, in double precision, the 3 x 3 solve of the box means into the four coefficients.
inline void solveCells(size_t n, const float *__restrict EY, const float *__restrict EB, const float *__restrict ER,
                       const float *__restrict EP, const float *__restrict EYY, const float *__restrict EYB,
                       const float *__restrict EYR, const float *__restrict EBB, const float *__restrict EBR,
                       const float *__restrict ERR, const float *__restrict EYP, const float *__restrict EBP,
                       const float *__restrict ERP, float *__restrict coefY, float *__restrict coefCb,
                       float *__restrict coefCr, float *__restrict coefB)
{
    const double eps = double(0.0016f);
    for (size_t i = 0; i < n; ++i) {
        const double mY = EY[i], mB = EB[i], mR = ER[i], mP = EP[i];
        const double s00 = EYY[i] - mY * mY + eps, s01 = EYB[i] - mY * mB, s02 = EYR[i] - mY * mR;
        const double s11 = EBB[i] - mB * mB + eps, s12 = EBR[i] - mB * mR, s22 = ERR[i] - mR * mR + eps;
        const double c0 = EYP[i] - mY * mP, c1 = EBP[i] - mB * mP, c2 = ERP[i] - mR * mP;
        // The inverse through the adjugate of the symmetric covariance.
        const double a00 = s11 * s22 - s12 * s12, a01 = s02 * s12 - s01 * s22, a02 = s01 * s12 - s02 * s11;
        const double a11 = s00 * s22 - s02 * s02, a12 = s01 * s02 - s00 * s12, a22 = s00 * s11 - s01 * s01;
        const double det = s00 * a00 + s01 * a01 + s02 * a02;
        // Selects rather than a branch, so that the cells are solved side by side.
        const bool solvable = det > 1e-30;
        const double safe = solvable ? det : 1.0;
        const double aY = solvable ? (a00 * c0 + a01 * c1 + a02 * c2) / safe : 0.0;
        const double aB = solvable ? (a01 * c0 + a11 * c1 + a12 * c2) / safe : 0.0;
        const double aR = solvable ? (a02 * c0 + a12 * c1 + a22 * c2) / safe : 0.0;
        coefY[i] = float(aY);
        coefCb[i] = float(aB);
        coefCr[i] = float(aR);
        coefB[i] = float(mP - aY * mY - aB * mB - aR * mR);
    }
}

} // namespace

__attribute__((target_clones("avx2", "default"))) void boxF(float *plane, int w, int h, float *rowPass,
                                                            float *colSum)
{
    if (!plane || w < 1 || h < 1)
        return;
    int y = 0;
    for (; y + 8 <= h; y += 8)
        rowRun<8>(plane, rowPass, w, y);
    for (; y < h; ++y)
        rowRun<1>(plane, rowPass, w, y);
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -2; k <= 2; ++k)
            sum += rowPass[size_t(at(k, h)) * size_t(w) + size_t(x)];
        colSum[x] = sum;
    }
    float *__restrict sums = colSum;
    for (y = 0; y < h; ++y) {
        float *__restrict out = plane + size_t(y) * size_t(w);
        const float *__restrict add = rowPass + size_t(at(y + 3, h)) * size_t(w);
        const float *__restrict sub = rowPass + size_t(at(y - 2, h)) * size_t(w);
        for (int x = 0; x < w; ++x) {
            out[x] = sums[x] * 0.2f;
            sums[x] += add[x] - sub[x];
        }
    }
}

__attribute__((target_clones("avx2", "default"))) void guidedFit(const float *y, const float *cb, const float *cr, const float *mask, int w, int h,
               GuidedScratch &scratch, float *coefY, float *coefCb, float *coefCr, float *coefB)
{
    if (w < 1 || h < 1)
        return;
    if (!scratch.fits(w, h))
        scratch.resize(w, h);
    const size_t n = size_t(w) * size_t(h);
    auto &p = scratch.planes;
    float *m[13];
    for (int k = 0; k < 13; ++k)
        m[k] = p[k].data();
    fillMoments(y, cb, cr, mask, n, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12]);
    for (int k = 0; k < 13; ++k)
        boxF(p[k].data(), w, h, p[13].data(), scratch.row.data());
    solveCells(n, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], coefY, coefCb,
               coefCr, coefB);
    for (float *c : {coefY, coefCb, coefCr, coefB})
        boxF(c, w, h, p[13].data(), scratch.row.data());
}

} // namespace tandro::s35
