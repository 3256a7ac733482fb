#include "GuidedRefine.h"

#include <algorithm>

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

void boxF(float *plane, int w, int h, float *rowPass, float *colSum)
{
    if (!plane || w < 1 || h < 1)
        return;
    auto at = [](int i, int n) {
        return std::clamp(i, 0, n - 1);
    };
    for (int y = 0; y < h; ++y) {
        const float *in = plane + size_t(y) * size_t(w);
        float *out = rowPass + size_t(y) * size_t(w);
        float sum = 0;
        for (int k = -2; k <= 2; ++k)
            sum += in[at(k, w)];
        for (int x = 0; x < w; ++x) {
            out[x] = sum * 0.2f;
            sum += in[at(x + 3, w)] - in[at(x - 2, w)];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -2; k <= 2; ++k)
            sum += rowPass[size_t(at(k, h)) * size_t(w) + size_t(x)];
        colSum[x] = sum;
    }
    for (int y = 0; y < h; ++y) {
        float *out = plane + size_t(y) * size_t(w);
        const float *add = rowPass + size_t(at(y + 3, h)) * size_t(w);
        const float *sub = rowPass + size_t(at(y - 2, h)) * size_t(w);
        for (int x = 0; x < w; ++x) {
            out[x] = colSum[x] * 0.2f;
            colSum[x] += add[x] - sub[x];
        }
    }
}

void guidedFit(const float *y, const float *cb, const float *cr, const float *mask, int w, int h,
               GuidedScratch &scratch, float *coefY, float *coefCb, float *coefCr, float *coefB)
{
    if (w < 1 || h < 1)
        return;
    if (!scratch.fits(w, h))
        scratch.resize(w, h);
    const size_t n = size_t(w) * size_t(h);
    auto &p = scratch.planes;
    for (size_t i = 0; i < n; ++i) {
        const float Y = y[i], B = cb[i], R = cr[i], P = mask[i];
        p[0][i] = Y;
        p[1][i] = B;
        p[2][i] = R;
        p[3][i] = P;
        p[4][i] = Y * Y;
        p[5][i] = Y * B;
        p[6][i] = Y * R;
        p[7][i] = B * B;
        p[8][i] = B * R;
        p[9][i] = R * R;
        p[10][i] = Y * P;
        p[11][i] = B * P;
        p[12][i] = R * P;
    }
    for (int k = 0; k < 13; ++k)
        boxF(p[k].data(), w, h, p[13].data(), scratch.row.data());
    const double eps = double(0.0016f);
    for (size_t i = 0; i < n; ++i) {
        const double mY = p[0][i], mB = p[1][i], mR = p[2][i], mP = p[3][i];
        const double s00 = p[4][i] - mY * mY + eps, s01 = p[5][i] - mY * mB, s02 = p[6][i] - mY * mR;
        const double s11 = p[7][i] - mB * mB + eps, s12 = p[8][i] - mB * mR, s22 = p[9][i] - mR * mR + eps;
        const double c0 = p[10][i] - mY * mP, c1 = p[11][i] - mB * mP, c2 = p[12][i] - mR * mP;
        // The inverse through the adjugate of the symmetric covariance.
        const double a00 = s11 * s22 - s12 * s12, a01 = s02 * s12 - s01 * s22, a02 = s01 * s12 - s02 * s11;
        const double a11 = s00 * s22 - s02 * s02, a12 = s01 * s02 - s00 * s12, a22 = s00 * s11 - s01 * s01;
        const double det = s00 * a00 + s01 * a01 + s02 * a02;
        double aY = 0, aB = 0, aR = 0;
        if (det > 1e-30) {
            aY = (a00 * c0 + a01 * c1 + a02 * c2) / det;
            aB = (a01 * c0 + a11 * c1 + a12 * c2) / det;
            aR = (a02 * c0 + a12 * c1 + a22 * c2) / det;
        }
        coefY[i] = float(aY);
        coefCb[i] = float(aB);
        coefCr[i] = float(aR);
        coefB[i] = float(mP - aY * mY - aB * mB - aR * mR);
    }
    for (float *c : {coefY, coefCb, coefCr, coefB})
        boxF(c, w, h, p[13].data(), scratch.row.data());
}

} // namespace tandro::s35
