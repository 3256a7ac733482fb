#include "GuidedRefine.h"

#include <algorithm>
#include <vector>

#include <immintrin.h>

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

// 8 x 8 floats from eight rows (`stride` apart) into eight consecutive vectors, one per column.
__attribute__((target("avx2"), always_inline)) inline void transpose8(const float *src, size_t stride, float *dst, size_t step)
{
    __m256 r[8], t[8];
    for (int k = 0; k < 8; ++k)
        r[k] = _mm256_loadu_ps(src + size_t(k) * stride);
    for (int k = 0; k < 4; ++k) {
        t[2 * k] = _mm256_unpacklo_ps(r[2 * k], r[2 * k + 1]);
        t[2 * k + 1] = _mm256_unpackhi_ps(r[2 * k], r[2 * k + 1]);
    }
    for (int k = 0; k < 2; ++k)
        for (int h = 0; h < 2; ++h) {
            r[4 * k + 2 * h] = _mm256_shuffle_ps(t[4 * k + h], t[4 * k + 2 + h], 0x44);
            r[4 * k + 2 * h + 1] = _mm256_shuffle_ps(t[4 * k + h], t[4 * k + 2 + h], 0xEE);
        }
    for (int k = 0; k < 4; ++k) {
        _mm256_storeu_ps(dst + size_t(k) * step, _mm256_permute2f128_ps(r[k], r[k + 4], 0x20));
        _mm256_storeu_ps(dst + size_t(k + 4) * step, _mm256_permute2f128_ps(r[k], r[k + 4], 0x31));
    }
}

// rowRun<8> with the eight rows as the eight lanes of one vector: the rows are turned into
// columns (edges replicated two either side), each lane's running sum takes the plain loop's
// additions in its order, and the means are turned back into rows. The same floats.
__attribute__((target("avx2"))) void rowRun8Avx2(const float *plane, float *rowPass, int w, int y)
{
    thread_local std::vector<float> work;
    const size_t padded = size_t(w) + 5;
    if (work.size() < (padded + size_t(w) + 8) * 8)
        work.resize((padded + size_t(w) + 8) * 8);
    float *cols = work.data(), *means = cols + padded * 8;
    const float *in = plane + size_t(y) * size_t(w);
    float *out = rowPass + size_t(y) * size_t(w);
    // cols[(x + 2) * 8 + r] = row r at column x clamped into the row.
    int x = 0;
    for (; x + 8 <= w; x += 8)
        transpose8(in + x, size_t(w), cols + size_t(x + 2) * 8, 8);
    for (; x < w; ++x)
        for (int r = 0; r < 8; ++r)
            cols[size_t(x + 2) * 8 + size_t(r)] = in[size_t(r) * size_t(w) + size_t(x)];
    for (int r = 0; r < 8; ++r) {
        cols[size_t(r)] = cols[8 + size_t(r)] = in[size_t(r) * size_t(w)];
        for (int k = 0; k < 3; ++k)
            cols[size_t(w + 2 + k) * 8 + size_t(r)] = in[size_t(r) * size_t(w) + size_t(w - 1)];
    }
    __m256 sum = _mm256_setzero_ps();
    for (int k = 0; k < 5; ++k)
        sum = _mm256_add_ps(sum, _mm256_loadu_ps(cols + size_t(k) * 8));
    const __m256 fifth = _mm256_set1_ps(0.2f);
    for (x = 0; x < w; ++x) {
        _mm256_storeu_ps(means + size_t(x) * 8, _mm256_mul_ps(sum, fifth));
        sum = _mm256_add_ps(sum, _mm256_sub_ps(_mm256_loadu_ps(cols + size_t(x + 5) * 8),
                                               _mm256_loadu_ps(cols + size_t(x) * 8)));
    }
    for (x = 0; x + 8 <= w; x += 8)
        transpose8(means + size_t(x) * 8, 8, out + x, size_t(w));
    for (; x < w; ++x)
        for (int r = 0; r < 8; ++r)
            out[size_t(r) * size_t(w) + size_t(x)] = means[size_t(x) * 8 + size_t(r)];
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
        // One division, not three: in double precision the products differ from the quotients by
        // an ulp or so, far below the float coefficients' own.
        const double inv = 1.0 / (solvable ? det : 1.0);
        const double aY = solvable ? (a00 * c0 + a01 * c1 + a02 * c2) * inv : 0.0;
        const double aB = solvable ? (a01 * c0 + a11 * c1 + a12 * c2) * inv : 0.0;
        const double aR = solvable ? (a02 * c0 + a12 * c1 + a22 * c2) * inv : 0.0;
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
    static const bool avx2 = __builtin_cpu_supports("avx2");
    int y = 0;
    for (; y + 8 <= h; y += 8) {
        if (avx2)
            rowRun8Avx2(plane, rowPass, w, y);
        else
            rowRun<8>(plane, rowPass, w, y);
    }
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
