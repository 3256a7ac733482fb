// The kit's hair painter and row loops. The vector forms do each cell's operations of the
// one-by-one ones in the same order and precision, so both give the same values.
#include "LookRows.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::looks {

namespace {

// One straight piece of a hair, as each row of it steps across its pixels.
struct HairPiece
{
    float ds = 0, dc = 0;       // position and signed distance, per pixel
    float wa = 0, wb = 0;       // widths at both ends
    float k = 0, toneValue = 1; // strength and tone of the hair
    float out = 1;              // distance past which no pixel is painted
};

float clampf(float v, float a, float b)
{
    return std::min(std::max(v, a), b);
}

#if defined(__SSE2__)
// A piece's lane constants, made once for all its rows.
struct HairLanes
{
    __m128 s1, s2, s3, c1, c2, c3, wa, dw, k, tv, lo, hi;
    float ds, dc;
};

HairLanes hairLanes(const HairPiece &p)
{
    HairLanes l;
    l.s1 = _mm_set_ps(p.ds, p.ds, p.ds, 0.f);
    l.s2 = _mm_set_ps(p.ds, p.ds, 0.f, 0.f);
    l.s3 = _mm_set_ps(p.ds, 0.f, 0.f, 0.f);
    l.c1 = _mm_set_ps(p.dc, p.dc, p.dc, 0.f);
    l.c2 = _mm_set_ps(p.dc, p.dc, 0.f, 0.f);
    l.c3 = _mm_set_ps(p.dc, 0.f, 0.f, 0.f);
    l.wa = _mm_set1_ps(p.wa);
    l.dw = _mm_set1_ps(p.wb - p.wa);
    l.k = _mm_set1_ps(p.k);
    l.tv = _mm_set1_ps(p.toneValue);
    // Only the side the distance runs towards stops the row.
    l.lo = _mm_set1_ps(p.dc < 0.f ? -p.out : -INFINITY);
    l.hi = _mm_set1_ps(p.dc > 0.f ? p.out : INFINITY);
    l.ds = p.ds;
    l.dc = p.dc;
    return l;
}

// The pixels of a row four at a time; it reads and writes up to three cells past the row's
// last one (the planes have them). A pixel left out gets no paint, which keeps its value
// exactly, so the row runs without branches. Each lane's position is the running sum a pixel
// at a time would give (adding 0 changes nothing). Position and distance step the same way
// all along the row, so the one-by-one loop's stop past the piece's end or its width is the
// lane test of each pixel.
void hairRunVector(const HairLanes &p, float s, float cross, float *hair, float *tone, int n)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), half = _mm_set1_ps(0.5f);
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 s1 = p.s1, s2 = p.s2, s3 = p.s3, c1 = p.c1, c2 = p.c2, c3 = p.c3;
    const __m128 wa = p.wa, dw = p.dw, k = p.k, tv = p.tv, lo = p.lo, hi = p.hi;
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

namespace {

// Paints n pixels of a row from position s and signed distance cross, one by one.
void hairRunScalar(const HairPiece &p, float s, float cross, float *hair, float *tone, int n)
{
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

// The pixels rows y0 .. y0 + 3 of a hair's piece from P to Q (D = Q - P) can reach, widened
// by r: floor and ceiling of its x extent.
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

} // namespace

void Stroke(Layer &L, V2 a, V2 b, V2 c, float w0, float w1, float alpha, float toneValue, video::Path path)
{
    if (alpha <= 0.004f || L.cols <= 0)
        return;
    const V2 o{float(L.x0), float(L.y0)};
    const float is = L.inverseStep;
    a = (a - o) * is;
    b = (b - o) * is;
    c = (c - o) * is;
    w0 *= is;
    w1 *= is;
    if (L.step == 2) {
        w0 = std::max(w0, 0.55f);
        w1 = std::max(w1, 0.2f);
    }
    const float total = len(b - a) + len(c - b);
    if (!(total > 0.05f) || !std::isfinite(total))
        return;
    const int n = std::min(std::max(int(0.11f * total), 0), 3) + 1;
    auto at = [&](float t) {
        return a * ((1 - t) * (1 - t)) + b * (2 * t * (1 - t)) + c * (t * t);
    };
    for (int i = 1; i <= n; ++i) {
        const float t1 = float(i - 1) / float(n), t2 = float(i) / float(n);
        const V2 P = at(t1), Q = at(t2), D = Q - P;
        const float dd = dot(D, D);
        if (dd <= 1e-6f)
            continue;
        const float wa = w0 + t1 * (w1 - w0), wb = w0 + t2 * (w1 - w0);
        const float r = std::max(wa, wb) / 2.f + 0.5f;
        const float k = alpha * (0.35f + 0.65f * tandro::smoothstep(2.f * (t1 + t2)));
        const float invDd = 1.f / dd, invDl = 1.f / std::sqrt(dd), invDy = 1.f / D.y;
        HairPiece piece;
        piece.ds = D.x * invDd;
        piece.dc = D.y * invDl;
        piece.wa = wa;
        piece.wb = wb;
        piece.k = k;
        piece.toneValue = toneValue;
        piece.out = std::max(r, 1.f) + 0.01f;
#if defined(__SSE2__)
        const HairLanes lanes = hairLanes(piece);
#endif
        const int ra = std::max(0, FloorInt(std::min(P.y, Q.y) - r));
        const int rb = std::min(L.rows - 1, CeilInt(std::max(P.y, Q.y) + r));
        for (int y0 = ra; y0 <= rb; y0 += 4) {
            int xs[4], xe[4];
            RowSpans(P, Q, D, r, invDy, y0, xs, xe, path);
            for (int y = y0; y < y0 + 4 && y <= rb; ++y) {
                const int xa = std::max(0, xs[y - y0]), xb = std::min(L.cols - 1, xe[y - y0]);
                // Position along the piece and signed distance from it, stepped across the row.
                const float px = float(xa) + 0.5f - P.x, py = float(y) + 0.5f - P.y;
                const float s = (px * D.x + py * D.y) * invDd, cross = (px * D.y - py * D.x) * invDl;
                float *hairRow = L.hair.data() + size_t(y) * size_t(L.cols),
                      *toneRow = L.tone.data() + size_t(y) * size_t(L.cols);
#if defined(__SSE2__)
                if (path != video::Path::Scalar) {
                    hairRunVector(lanes, s, cross, hairRow + xa, toneRow + xa, xb - xa + 1);
                    continue;
                }
#endif
                hairRunScalar(piece, s, cross, hairRow + xa, toneRow + xa, xb - xa + 1);
            }
        }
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
