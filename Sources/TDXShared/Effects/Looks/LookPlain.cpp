// The plain paint's luma step, four cells a step. Every operation is the one the per-cell
// loop does, in the same order and precision, so both give the same bytes.
#include "LookPlain.h"
#include "LookLanes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::looks {

#if defined(__SSE2__)
using lanes::clamp4;
using lanes::pick;

// Each cell becomes a linear change of its pixel, luma * m + k, worked out for four lanes at once.
// Lanes with nothing to paint are masked out at the end, so their luma and alpha entries keep what
// they held.
int PlainCells(const PlainTone &t, const float *hair, const float *fill, const float *shadow, const float *tone,
               uint8_t *luma, float *alpha, int n)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
    const __m128 F = _mm_set1_ps(t.fill), A = _mm_set1_ps(t.alpha), Sh = _mm_set1_ps(t.shadow);
    const __m128 Yc = _mm_set1_ps(t.colourY), inv = _mm_set1_ps(t.invSkin), lift = _mm_set1_ps(t.lift);
    const __m128 quarterSkin = _mm_set1_ps(0.25f * t.skin);
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const __m128 h = _mm_loadu_ps(hair + c), f = _mm_loadu_ps(fill + c), sh = _mm_loadu_ps(shadow + c);
        const __m128 blank =
            _mm_and_ps(_mm_and_ps(_mm_cmple_ps(h, zero), _mm_cmple_ps(f, zero)), _mm_cmple_ps(sh, zero));
        if (_mm_movemask_ps(blank) == 0xf)
            continue;
        // Shadow scales only the gain m, never the offset k, so it darkens the picture underneath
        // and not the paint laid over it.
        const __m128 g = pick(_mm_cmpgt_ps(sh, zero), _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(A, sh), Sh)), one);
        const __m128 Ff = _mm_mul_ps(F, f);
        // Hair and fill combine as two independent layers: h 0.5 and Ff 0.4 give 1 - 0.5 * 0.6 =
        // 0.7, so the sum can't pass 1 while both stay in 0..1.
        const __m128 cov = _mm_sub_ps(one, _mm_mul_ps(_mm_sub_ps(one, h), _mm_sub_ps(one, Ff)));
        const __m128 covered = _mm_cmpgt_ps(cov, _mm_set1_ps(0.002f));
        // Average of the hair's tone and the fill's 1.06, weighted by strength; the 0.0001 keeps
        // the divisor above zero in lanes where both are 0.
        const __m128 mixed =
            _mm_div_ps(_mm_add_ps(_mm_mul_ps(h, _mm_loadu_ps(tone + c)), _mm_mul_ps(Ff, _mm_set1_ps(1.06f))),
                       _mm_add_ps(_mm_add_ps(h, Ff), _mm_set1_ps(0.0001f)));
        const __m128 tv = pick(_mm_cmpgt_ps(h, zero), mixed, _mm_set1_ps(1.06f));
        const __m128 a = _mm_mul_ps(cov, A);
        const __m128 Yt = clamp4(_mm_mul_ps(Yc, tv), 16.f, 235.f);
        const __m128 S = clamp4(_mm_mul_ps(_mm_sub_ps(Yt, _mm_set1_ps(16.f)), inv), 0.05f, 2.2f);
        // Scaling by S pivots on luma 16: 16 + (y - 16) * S equals y * S + C.
        const __m128 C = _mm_sub_ps(_mm_set1_ps(16.f), _mm_mul_ps(_mm_set1_ps(16.f), S));
        const __m128 gainIn = _mm_sub_ps(
            _mm_add_ps(_mm_mul_ps(a, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(0.25f), S), lift), S)), one), a);
        const __m128 m = pick(covered, _mm_mul_ps(g, gainIn), g);
        // With lift 0 this blends towards the scaled pixel: y 116, S 0.5, a 0.5 give m 0.75, k 4
        // and 91, halfway from 116 to 66. With lift 1 the paint's own luma replaces it, plus a
        // quarter of the pixel's difference from skin: Yt 60, skin 100, y 120 give 65 at full
        // coverage.
        const __m128 k = pick(
            covered, _mm_mul_ps(a, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_sub_ps(Yt, quarterSkin), C), lift), C)), zero);
        // A cell with shadow alone still darkens its pixel but records coverage 0.
        const __m128 aOut = pick(covered, a, zero);
        // Cells whose gain is 1 and offset 0 leave the pixel and its coverage alone.
        const __m128 idle = _mm_or_ps(blank, _mm_and_ps(_mm_cmpeq_ps(m, one), _mm_cmpeq_ps(k, zero)));
        const int skip = _mm_movemask_ps(idle);
        if (skip == 0xf)
            continue;
        int four;
        std::memcpy(&four, luma + c, 4);
        const __m128i bytes =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128()), _mm_setzero_si128());
        // Clamping before adding the half lets the truncation below round to nearest, and 255.5
        // still ends as 255.
        const __m128 y =
            _mm_add_ps(clamp4(_mm_add_ps(_mm_mul_ps(m, _mm_cvtepi32_ps(bytes)), k), 0.f, 255.f), _mm_set1_ps(0.5f));
        alignas(16) int32_t out[4];
        alignas(16) float cover[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(out), _mm_cvttps_epi32(y));
        _mm_store_ps(cover, aOut);
        for (int i = 0; i < 4; ++i)
            if (!(skip >> i & 1)) {
                luma[c + i] = uint8_t(out[i]);
                alpha[c + i] = cover[i];
            }
    }
    // With n = 10 this is 8, leaving the last two cells to the caller.
    return c;
}
#else
int PlainCells(const PlainTone &, const float *, const float *, const float *, const float *, uint8_t *, float *, int)
{
    // Zero cells done makes the caller's one-by-one loop cover the whole row.
    return 0;
}
#endif

} // namespace tandro::fx::looks
