// The kit's row loops. The vector forms do each cell's operations of the scalar ones in the
// same order and precision, so both give the same values.
#include "LookRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::looks {

namespace {

float clampf(float v, float a, float b)
{
    return std::min(std::max(v, a), b);
}

#if defined(__SSE2__)
// A pixel left out gets no paint, which keeps its value exactly, so the row runs without
// branches. Each lane's position is the running sum a pixel at a time would give (adding 0
// changes nothing). Position and distance step the same way all along the row, so the scalar
// loop's stop past the piece's end or its width is the lane test of each pixel.
void hairRunVector(const HairPiece &p, float s, float cross, float *hair, float *tone, int n)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), half = _mm_set1_ps(0.5f);
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 s1 = _mm_set_ps(p.ds, p.ds, p.ds, 0.f), s2 = _mm_set_ps(p.ds, p.ds, 0.f, 0.f),
                 s3 = _mm_set_ps(p.ds, 0.f, 0.f, 0.f);
    const __m128 c1 = _mm_set_ps(p.dc, p.dc, p.dc, 0.f), c2 = _mm_set_ps(p.dc, p.dc, 0.f, 0.f),
                 c3 = _mm_set_ps(p.dc, 0.f, 0.f, 0.f);
    const __m128 wa = _mm_set1_ps(p.wa), dw = _mm_set1_ps(p.wb - p.wa);
    const __m128 k = _mm_set1_ps(p.k), tv = _mm_set1_ps(p.toneValue);
    // Only the side the distance runs towards stops the row.
    const __m128 lo = _mm_set1_ps(p.dc < 0.f ? -p.out : -INFINITY), hi = _mm_set1_ps(p.dc > 0.f ? p.out : INFINITY);
    const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    for (int i = 0; i < n; i += 4) {
        const __m128 S = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_set1_ps(s), s1), s2), s3);
        const __m128 C = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_set1_ps(cross), c1), c2), c3);
        const __m128 dist = _mm_and_ps(C, abs);
        const __m128 w = _mm_add_ps(wa, _mm_mul_ps(S, dw));
        const __m128 wide = _mm_min_ps(one, _mm_sub_ps(_mm_add_ps(_mm_mul_ps(w, half), half), dist));
        const __m128 thin = _mm_mul_ps(w, _mm_sub_ps(one, dist));
        const __m128 isWide = _mm_cmpge_ps(w, one);
        const __m128 cov = _mm_or_ps(_mm_and_ps(isWide, wide), _mm_andnot_ps(isWide, thin));
        __m128 on = _mm_and_ps(_mm_cmpge_ps(S, zero), _mm_cmplt_ps(S, one));
        on = _mm_and_ps(on, _mm_and_ps(_mm_cmpgt_ps(C, lo), _mm_cmplt_ps(C, hi)));
        on = _mm_and_ps(on, _mm_cmpgt_ps(cov, zero));
        on = _mm_and_ps(on, _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(n - i), lane)));
        const __m128 e = _mm_and_ps(on, _mm_mul_ps(k, cov));
        const __m128 h = _mm_loadu_ps(hair + i), t = _mm_loadu_ps(tone + i);
        _mm_storeu_ps(hair + i, _mm_add_ps(h, _mm_mul_ps(_mm_sub_ps(one, h), e)));
        _mm_storeu_ps(tone + i, _mm_add_ps(t, _mm_mul_ps(e, _mm_sub_ps(tv, t))));
        s = _mm_cvtss_f32(_mm_shuffle_ps(S, S, 0xFF)) + p.ds;
        cross = _mm_cvtss_f32(_mm_shuffle_ps(C, C, 0xFF)) + p.dc;
    }
}

void rowSpansVector(V2 P, V2 Q, V2 D, float r, float invDy, int y0, int *xs, int *xe)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), R = _mm_set1_ps(r);
    __m128 xl, xr;
    if (std::fabs(D.y) <= 0.001f) {
        xl = _mm_set1_ps(std::min(P.x, Q.x));
        xr = _mm_set1_ps(std::max(P.x, Q.x));
    } else {
        const __m128 yc = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y0), _mm_set_epi32(3, 2, 1, 0))),
                                     _mm_set1_ps(0.5f));
        const __m128 Py = _mm_set1_ps(P.y), inv = _mm_set1_ps(invDy);
        const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(yc, R), Py), inv);
        const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(yc, R), Py), inv);
        // The lesser and greater of the two, each held to 0..1, as std::min, std::max and
        // clampf pick them.
        const __m128 sa = _mm_min_ps(one, _mm_max_ps(zero, _mm_min_ps(b, a)));
        const __m128 sb = _mm_min_ps(one, _mm_max_ps(zero, _mm_max_ps(a, b)));
        const __m128 Px = _mm_set1_ps(P.x), Dx = _mm_set1_ps(D.x);
        const __m128 xa = _mm_add_ps(Px, _mm_mul_ps(Dx, sa)), xb = _mm_add_ps(Px, _mm_mul_ps(Dx, sb));
        xl = _mm_min_ps(xb, xa);
        xr = _mm_max_ps(xb, xa);
    }
    const __m128 lo = _mm_set1_ps(-2.0e9f), hi = _mm_set1_ps(2.0e9f);
    const __m128 l = _mm_min_ps(hi, _mm_max_ps(lo, _mm_sub_ps(xl, R)));
    const __m128 h = _mm_min_ps(hi, _mm_max_ps(lo, _mm_add_ps(xr, R)));
    const __m128i li = _mm_cvttps_epi32(l), hiI = _mm_cvttps_epi32(h);
    // A truncation above the value is one too many (floor); below it, one too few (ceiling).
    const __m128i fl = _mm_add_epi32(li, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(li), l)));
    const __m128i ce = _mm_sub_epi32(hiI, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(hiI), h)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(xs), fl);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(xe), ce);
}

// The running cover sum stays the same over steps of 0 (it is never -0), so four cells
// without a step are done at a time; returns how many cells it did.
int coverageRowVector(const float *area, const float *cover, uint8_t *mask, int cols, float &s)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), scale = _mm_set1_ps(255.f), half = _mm_set1_ps(0.5f);
    int x = 0;
    for (; x + 4 <= cols; x += 4) {
        if (_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(cover + x), zero)) != 0) {
            for (int i = x; i < x + 4; ++i) {
                s += cover[i];
                mask[i] = uint8_t(int(clampf(area[i] + s, 0.f, 1.f) * 255.f + 0.5f));
            }
            continue;
        }
        const __m128 v = _mm_min_ps(one, _mm_max_ps(zero, _mm_add_ps(_mm_loadu_ps(area + x), _mm_set1_ps(s))));
        const __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, scale), half));
        const __m128i w = _mm_packs_epi32(q, q);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
        std::memcpy(mask + x, &bytes, 4);
    }
    return x;
}
#endif

} // namespace

int FloorInt(float v)
{
    v = clampf(v, -2.0e9f, 2.0e9f);
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}

int CeilInt(float v)
{
    v = clampf(v, -2.0e9f, 2.0e9f);
    const int i = int(v);
    return float(i) < v ? i + 1 : i;
}

void HairRun(const HairPiece &p, float s, float cross, float *hair, float *tone, int n, video::Path path)
{
#if defined(__SSE2__)
    if (path != video::Path::Scalar) {
        hairRunVector(p, s, cross, hair, tone, n);
        return;
    }
#endif
    (void)path;
    // Once past the piece's end or its width, no later pixel of the row is painted (a thin
    // hair paints up to 1 from its middle).
    for (int i = 0; i < n; ++i, s += p.ds, cross += p.dc) {
        if ((p.ds > 0.f && s >= 1.f) || (p.ds < 0.f && s < 0.f) || (p.dc > 0.f && cross >= p.out) ||
            (p.dc < 0.f && cross <= -p.out))
            break;
        if (!(s >= 0.f && s < 1.f))
            continue;
        const float dist = std::fabs(cross);
        const float w = p.wa + s * (p.wb - p.wa);
        const float cov = w >= 1.f ? std::min(w / 2.f + 0.5f - dist, 1.f) : w * (1.f - dist);
        if (cov <= 0)
            continue;
        const float e = p.k * cov;
        hair[i] += (1.f - hair[i]) * e;
        tone[i] += e * (p.toneValue - tone[i]);
    }
}

void RowSpans(V2 P, V2 Q, V2 D, float r, float invDy, int y0, int *xs, int *xe, video::Path path)
{
#if defined(__SSE2__)
    if (path != video::Path::Scalar) {
        rowSpansVector(P, Q, D, r, invDy, y0, xs, xe);
        return;
    }
#endif
    (void)path;
    for (int i = 0; i < 4; ++i) {
        const float yc = float(y0 + i) + 0.5f;
        float xl, xr;
        if (std::fabs(D.y) <= 0.001f) {
            xl = std::min(P.x, Q.x);
            xr = std::max(P.x, Q.x);
        } else {
            // Only bounds the row's pixels, which the position and distance decide.
            float sa = (yc - r - P.y) * invDy, sb = (yc + r - P.y) * invDy;
            if (sa > sb)
                std::swap(sa, sb);
            sa = clampf(sa, 0.f, 1.f);
            sb = clampf(sb, 0.f, 1.f);
            xl = std::min(P.x + D.x * sa, P.x + D.x * sb);
            xr = std::max(P.x + D.x * sa, P.x + D.x * sb);
        }
        xs[i] = FloorInt(xl - r);
        xe[i] = CeilInt(xr + r);
    }
}

void CoverageRow(const float *area, const float *cover, uint8_t *mask, int cols, video::Path path)
{
    float s = 0;
    int x = 0;
#if defined(__SSE2__)
    if (path != video::Path::Scalar)
        x = coverageRowVector(area, cover, mask, cols, s);
#endif
    (void)path;
    for (; x < cols; ++x) {
        s += cover[x];
        mask[x] = uint8_t(int(clampf(area[x] + s, 0.f, 1.f) * 255.f + 0.5f));
    }
}

} // namespace tandro::fx::looks
