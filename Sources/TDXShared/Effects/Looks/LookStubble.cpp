// The stubble paint's luma step, four pixels a step. Every operation is the one the per-pixel
// loop and the dot pattern do, in the same order and precision, so both give the same bytes.
#include "LookStubble.h"
#include "LookLanes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::looks {

#if defined(__SSE2__)
namespace {

using lanes::clamp4;
using lanes::pick;

// 32-bit products, as the scalar code's unsigned arithmetic wraps them.
inline __m128i mul32(__m128i a, __m128i b)
{
    // SSE2 multiplies just lanes 0 and 2, each to 64 bits, so the odd lanes are shifted down and
    // multiplied on their own. The shuffles keep the low half of each product, which is the same
    // for signed and unsigned factors, and the unpack restores the lane order 0, 1, 2, 3.
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// floor to int of values held to +-2e9 first, as the kit's scalar floor does.
inline __m128i floor4(__m128 v)
{
    // The hold comes first because the conversion below turns values beyond the int range into
    // INT_MIN.
    v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-2.0e9f)), _mm_set1_ps(2.0e9f));
    const __m128i i = _mm_cvttps_epi32(v);
    // Truncation goes towards zero, so a negative fraction lands one too high; the compare mask is
    // -1 in that lane and corrects it: -1.25 truncates to -1, -1 > -1.25, giving -2.
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));
}

inline __m128i u32(uint32_t v)
{
    return _mm_set1_epi32(int32_t(v));
}

// The stubble dot pattern at four picture points.
__m128 dots(const StubbleTone &t, __m128 px, __m128 py)
{
    // Works in a grid turned to the mouth: u counts columns along the axis, v cells along the down
    // vector. A lane looks at the dot of its own cell alone, with place, strength and presence all
    // hashed from the cell's two indices.
    const __m128 s = _mm_set1_ps(t.spacing);
    const __m128 dx = _mm_sub_ps(px, _mm_set1_ps(t.centre.x)), dy = _mm_sub_ps(py, _mm_set1_ps(t.centre.y));
    const __m128 u =
        _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, _mm_set1_ps(t.axis.x)), _mm_mul_ps(dy, _mm_set1_ps(t.axis.y))), s);
    const __m128i iu = floor4(u);
    const __m128 iuf = _mm_cvtepi32_ps(iu);
    const __m128i h1 = mul32(iu, u32(0x9E3779B1u));
    const __m128 along = _mm_add_ps(_mm_mul_ps(dx, _mm_set1_ps(t.down.x)), _mm_mul_ps(dy, _mm_set1_ps(t.down.y)));
    // The factor 0.55 makes a cell about 1.8 spacings long, and the top byte of the column's hash
    // slides the whole column by 0 to 1 cell, so neighbouring columns don't line up in rows.
    const __m128 v = _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_set1_ps(0.55f), along), s),
                                _mm_div_ps(_mm_cvtepi32_ps(_mm_srli_epi32(h1, 24)), _mm_set1_ps(255.f)));
    const __m128i iv = floor4(v);
    const __m128 ivf = _mm_cvtepi32_ps(iv);
    __m128i h = _mm_xor_si128(_mm_xor_si128(_mm_add_epi32(h1, u32(0x779B1000u)), u32(0xD7E16B86u)),
                              _mm_add_epi32(mul32(iv, u32(0x85EBCA77u)), u32(0x7E76AFC3u)));
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 15));
    h = mul32(h, u32(0x2C1B3C6Du));
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 12));
    const __m128i h2 = mul32(h, u32(0x297A2D39u));
    const __m128i hh = _mm_xor_si128(h2, _mm_srli_epi32(h2, 15));
    const __m128i byte = _mm_set1_epi32(0xFF);
    // Bit 0 is masked off, so low bytes from 190 up leave the cell without a dot: 33 of 128
    // values, about a quarter of the cells.
    const __m128 none = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_and_si128(hh, _mm_set1_epi32(0xFE)), _mm_set1_epi32(189)));
    const __m128 k255 = _mm_set1_ps(255.f);
    // The dot's centre lies at 0.34 to 0.66 across the cell, and its half width is 0.34, so it
    // stays within its column. Down the cell, 0.3 to 0.7 with a half length of 0.45 can pass the
    // cell's end, where the dot is cut.
    const __m128 ox = _mm_add_ps(
        _mm_set1_ps(0.34f),
        _mm_div_ps(_mm_mul_ps(_mm_set1_ps(0.32f), _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(hh, 8), byte))), k255));
    const __m128 oy = _mm_add_ps(
        _mm_set1_ps(0.3f),
        _mm_div_ps(_mm_mul_ps(_mm_set1_ps(0.4f), _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(hh, 16), byte))), k255));
    const __m128 fx = _mm_div_ps(_mm_sub_ps(_mm_sub_ps(u, iuf), ox), _mm_set1_ps(0.34f));
    const __m128 fy = _mm_div_ps(_mm_sub_ps(_mm_sub_ps(v, ivf), oy), _mm_set1_ps(0.45f));
    const __m128 q = _mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy));
    const __m128 one = _mm_set1_ps(1.f);
    const __m128 peak = _mm_add_ps(
        _mm_set1_ps(0.45f), _mm_div_ps(_mm_mul_ps(_mm_set1_ps(0.55f), _mm_cvtepi32_ps(_mm_srli_epi32(h2, 24))), k255));
    // The strength falls from the peak (0.45 to 1) at the centre to 0 at the ellipse's edge, q =
    // 1.
    const __m128 value = _mm_and_ps(_mm_cmplt_ps(q, one), _mm_mul_ps(peak, _mm_sub_ps(one, q)));
    return _mm_andnot_ps(none, value);
}

// Four cells for four pixels: the cells themselves, or two cells each twice.
inline __m128 cells(const float *p, int step)
{
    if (step == 1)
        return _mm_loadu_ps(p);
    // Loads two floats and no more, so the last step doesn't read past the cells it needs; a, b
    // becomes a, a, b, b.
    const __m128 two = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double *>(p)));
    return _mm_unpacklo_ps(two, two);
}

} // namespace

int StubbleCells(const StubbleTone &t, int x, int y, int step, const float *hair, const float *fill,
                 const float *shadow, const float *tone, uint8_t *luma, float *alpha, int n)
{
    // With two pixels a cell, an odd x would put the two pixels of a pair in different cells,
    // which the doubling in cells() can't express. Returning 0 leaves the row to the caller.
    if ((step != 1 && step != 2) || (step == 2 && x % 2 != 0))
        return 0;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
    const __m128 F = _mm_set1_ps(t.fill), A = _mm_set1_ps(t.alpha), Sh = _mm_set1_ps(t.shadow);
    const __m128 Yc = _mm_set1_ps(t.colourY), inv = _mm_set1_ps(t.invSkin), lift = _mm_set1_ps(t.lift);
    const __m128 Lm = _mm_set1_ps(t.skin), k16 = _mm_set1_ps(16.f);
    const __m128 py = _mm_set1_ps(float(y) + 0.5f);
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const int cell = step == 1 ? c : c / 2;
        const __m128 h = cells(hair + cell, step), f0 = cells(fill + cell, step), sh = cells(shadow + cell, step);
        // Pixels without hair, fill and shadow keep their luma and alpha. Four of them skip the
        // costly dot pattern; a mixed group is computed whole and sorted out at the store.
        const __m128 blank =
            _mm_and_ps(_mm_and_ps(_mm_cmple_ps(h, zero), _mm_cmple_ps(f0, zero)), _mm_cmple_ps(sh, zero));
        if (_mm_movemask_ps(blank) == 0xf)
            continue;
        const __m128 px = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x + c), _mm_set_epi32(3, 2, 1, 0))),
                                     _mm_set1_ps(0.5f));
        const __m128 dotted = _mm_cmpgt_ps(f0, _mm_set1_ps(0.004f));
        const __m128 dot = dots(t, px, py);
        // Where there is fill, a full dot gives tone 0.92 and full fill, the gap between dots tone
        // 1.22 and 0.58 of the fill. Fill of 0.004 or less gets a flat 1.06 instead.
        const __m128 tvDot =
            pick(dotted, _mm_sub_ps(_mm_set1_ps(1.22f), _mm_mul_ps(_mm_set1_ps(0.3f), dot)), _mm_set1_ps(1.06f));
        const __m128 f =
            pick(dotted, _mm_mul_ps(f0, _mm_add_ps(_mm_set1_ps(0.58f), _mm_mul_ps(_mm_set1_ps(0.42f), dot))), f0);
        int four;
        std::memcpy(&four, luma + c, 4);
        const __m128i bytes =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128()), _mm_setzero_si128());
        const __m128 Y0 = _mm_cvtepi32_ps(bytes);
        // Shadow darkens the pixel before the blend, so it also shows where hair and fill cover
        // nothing.
        const __m128 Y =
            pick(_mm_cmpgt_ps(sh, zero), _mm_mul_ps(Y0, _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(A, sh), Sh))), Y0);
        const __m128 Ff = _mm_mul_ps(F, f);
        // Hair and fill cover independently: 0.5 and 0.5 together give 0.75, not 1.
        const __m128 cov = _mm_sub_ps(one, _mm_mul_ps(_mm_sub_ps(one, h), _mm_sub_ps(one, Ff)));
        const __m128 covered = _mm_cmpgt_ps(cov, _mm_set1_ps(0.002f));
        // The mean of both tones, weighted by hair and fill; the small term keeps the divisor
        // above zero in lanes where both are 0, as all four lanes are divided.
        const __m128 mixed = _mm_div_ps(_mm_add_ps(_mm_mul_ps(h, cells(tone + cell, step)), _mm_mul_ps(Ff, tvDot)),
                                        _mm_add_ps(_mm_add_ps(h, Ff), _mm_set1_ps(0.0001f)));
        const __m128 tv = pick(_mm_cmpgt_ps(h, zero), mixed, tvDot);
        const __m128 a = _mm_mul_ps(cov, A);
        const __m128 Yt = clamp4(_mm_mul_ps(Yc, tv), 16.f, 235.f);
        // Scaling the pixel's height above 16 by S, rather than painting Yt flat, carries the
        // skin's texture into the paint. Lift then moves the result towards Yt plus a quarter of
        // the pixel's difference from the skin level.
        const __m128 S = clamp4(_mm_mul_ps(_mm_sub_ps(Yt, k16), inv), 0.05f, 2.2f);
        const __m128 Ys = _mm_add_ps(k16, _mm_mul_ps(_mm_sub_ps(Y, k16), S));
        const __m128 toward = _mm_add_ps(
            Ys, _mm_mul_ps(lift, _mm_sub_ps(_mm_add_ps(Yt, _mm_mul_ps(_mm_set1_ps(0.25f), _mm_sub_ps(Y, Lm))), Ys)));
        const __m128 Y2 = pick(covered, _mm_add_ps(Y, _mm_mul_ps(a, _mm_sub_ps(toward, Y))), Y);
        // Adding 0.5 makes the truncation below round; the top value 255.5 still becomes 255, so
        // it fits the byte.
        const __m128 out = _mm_add_ps(clamp4(Y2, 0.f, 255.f), _mm_set1_ps(0.5f));
        alignas(16) int32_t result[4];
        alignas(16) float cover[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(result), _mm_cvttps_epi32(out));
        _mm_store_ps(cover, _mm_and_ps(covered, a));
        const int skip = _mm_movemask_ps(blank);
        for (int i = 0; i < 4; ++i)
            if (!(skip >> i & 1)) {
                luma[c + i] = uint8_t(result[i]);
                // A zero coverage isn't written, so alpha keeps what the caller put there; it must
                // be set up before the call.
                if (cover[i] != 0.f)
                    alpha[c + i] = cover[i];
            }
    }
    return c;
}
#else
int StubbleCells(const StubbleTone &, int, int, int, const float *, const float *, const float *, const float *,
                 uint8_t *, float *, int)
{
    // Zero pixels done: without SSE2 the caller's per-pixel loop does the whole row.
    return 0;
}
#endif

} // namespace tandro::fx::looks
