#include "PictureConvert.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The vector loops are AVX2 where the processor has it (chosen at run time), then SSE2, which
// every x86-64 processor has; elsewhere the per-pixel loops run alone. All give the same bytes.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::video {
namespace {

constexpr int kBlock = 16; // luma pixels a step; chroma takes 8 samples

inline uint8_t clamp8(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint8_t lumaOf(int r, int g, int b)
{
    return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

inline uint8_t cbOf(int r, int g, int b)
{
    return uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}

inline uint8_t crOf(int r, int g, int b)
{
    return uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

inline void pixelToBgra(int y, int cb, int cr, uint8_t *out)
{
    const int c = 298 * (y - 16) + 128;
    const int d = cb - 128;
    const int e = cr - 128;
    out[0] = clamp8((c + 516 * d) >> 8);
    out[1] = clamp8((c - 100 * d - 208 * e) >> 8);
    out[2] = clamp8((c + 409 * e) >> 8);
    out[3] = 255;
}

void lumaRowScalar(const uint8_t *bgra, uint8_t *y, int from, int to)
{
    for (int x = from; x < to; ++x)
        y[x] = lumaOf(bgra[4 * x + 2], bgra[4 * x + 1], bgra[4 * x]);
}

#if defined(__SSE2__)
// B, G and R of 8 BGRA pixels as 16-bit lanes.
inline void splitBgr(const uint8_t *p, __m128i &b, __m128i &g, __m128i &r)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    const __m128i byte = _mm_set1_epi32(0xff);
    b = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
    g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte), _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
    r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), byte), _mm_and_si128(_mm_srli_epi32(hi, 16), byte));
}

// Luma of 8 pixels; the sum stays below 65536, so 16-bit lanes taken as unsigned hold it.
inline __m128i luma8(const uint8_t *p)
{
    __m128i b, g, r;
    splitBgr(p, b, g, r);
    __m128i y = _mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(66)), _mm_mullo_epi16(g, _mm_set1_epi16(129)));
    y = _mm_add_epi16(y, _mm_mullo_epi16(b, _mm_set1_epi16(25)));
    y = _mm_srli_epi16(_mm_add_epi16(y, _mm_set1_epi16(128)), 8);
    return _mm_add_epi16(y, _mm_set1_epi16(16));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TDX_AVX2 1
#include <immintrin.h>
// The 256-bit helpers are called only from AVX2 functions of this file, so no call crosses the
// ABI the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

// The AVX2 loops: 32 pixels a step. Packs and unpacks work within 128-bit halves, so the
// 32-bit quarters are put back in order where a step mixes them. Each returns how far it
// got; the SSE2 and per-pixel loops finish the row.

// Luma of 8 pixels as 32-bit lanes. The pixels less 128 are signed bytes, so one byte
// product-sum takes 25 B + 129 G and 66 R whole; the 128 × 220 taken off is added back.
__attribute__((target("avx2"))) inline __m256i luma8x(__m256i px)
{
    const __m256i coef = _mm256_set1_epi32(int(25u | (129u << 8) | (66u << 16)));
    const __m256i t = _mm256_maddubs_epi16(coef, _mm256_xor_si256(px, _mm256_set1_epi8(char(0x80))));
    const __m256i sum = _mm256_madd_epi16(t, _mm256_set1_epi16(1));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128 * 220 + 128 + 16 * 256)), 8);
}

// 32 luma bytes, in order, from 32 pixels.
__attribute__((target("avx2"))) inline __m256i luma32(const uint8_t *p)
{
    const __m256i *v = reinterpret_cast<const __m256i *>(p);
    const __m256i a = _mm256_packs_epi32(luma8x(_mm256_loadu_si256(v)), luma8x(_mm256_loadu_si256(v + 1)));
    const __m256i b = _mm256_packs_epi32(luma8x(_mm256_loadu_si256(v + 2)), luma8x(_mm256_loadu_si256(v + 3)));
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Within each 128-bit half: bytes 0, 4, 1, 5, ... so that neighbours of one channel sit side by side.
__attribute__((target("avx2"))) inline __m256i pairOrder()
{
    return _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13,
                            10, 14, 11, 15);
}

// Rounded 2 x 2 means of 8 pixels of two rows: B, G, R, A of 4 chroma samples as 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i means4(const uint8_t *a, const uint8_t *b)
{
    const __m256i order = pairOrder(), ones = _mm256_set1_epi8(1);
    const __m256i sa = _mm256_maddubs_epi16(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a)), order), ones);
    const __m256i sb = _mm256_maddubs_epi16(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(b)), order), ones);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sa, sb), _mm256_set1_epi16(2)), 2);
}

// Cb and Cr of 8 samples (their means as bytes): four Cb then four Cr words per 128-bit half.
__attribute__((target("avx2"))) inline __m256i chroma8(__m256i means)
{
    const __m256i cb = _mm256_maddubs_epi16(
        means, _mm256_set1_epi32(int(112u | (uint32_t(uint8_t(-74)) << 8) | (uint32_t(uint8_t(-38)) << 16))));
    const __m256i cr = _mm256_maddubs_epi16(
        means, _mm256_set1_epi32(int(uint32_t(uint8_t(-18)) | (uint32_t(uint8_t(-94)) << 8) | (112u << 16))));
    const __m256i bias = _mm256_set1_epi16(128);
    return _mm256_add_epi16(_mm256_srai_epi16(_mm256_add_epi16(_mm256_hadd_epi16(cb, cr), bias), 8), bias);
}

// Luma of two rows and their chroma in one pass, 32 pixels a row a step.
__attribute__((target("avx2"))) int rowPairAvx2(const uint8_t *a, const uint8_t *b, uint8_t *ya, uint8_t *yb,
                                                uint8_t *uv, int width)
{
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const uint8_t *pa = a + 4 * x, *pb = b + 4 * x;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(ya + x), luma32(pa));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(yb + x), luma32(pb));
        const __m256i m0 = _mm256_packus_epi16(means4(pa, pb), means4(pa + 32, pb + 32));
        const __m256i m1 = _mm256_packus_epi16(means4(pa + 64, pb + 64), means4(pa + 96, pb + 96));
        const __m256i c = _mm256_shuffle_epi8(_mm256_packus_epi16(chroma8(m0), chroma8(m1)), pairOrder());
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(uv + x),
                            _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }
    return x;
}

__attribute__((target("avx2"))) int lumaRowAvx2(const uint8_t *bgra, uint8_t *y, int width)
{
    int x = 0;
    for (; x + 32 <= width; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(y + x), luma32(bgra + 4 * x));
    return x;
}

// 32 pixels a step in 16-bit lanes. With Y' = Y - 16, each channel's (298 Y' + k + 128) >> 8
// is split as Y' + m + ((42 Y' + k - 256 m + 128) >> 8) for a whole multiple m of the chroma
// term; the inner sums then stay within 16 bits signed and the bytes are the same.
__attribute__((target("avx2"))) int bgraRowAvx2(const uint8_t *y, const uint8_t *uv, uint8_t *out, int usable)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lowByte = _mm256_set1_epi16(0xff), bias = _mm256_set1_epi16(128), sixteen = _mm256_set1_epi16(16);
    const __m256i alpha = _mm256_set1_epi8(char(0xff));
    int x = 0;
    for (; x + 32 <= usable; x += 32) {
        const __m256i yy = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(y + x));
        const __m256i cc = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(uv + x));
        // Lanes hold pixels 0-7 and 16-23 (`lo`), 8-15 and 24-31 (`hi`); each pair's CbCr is
        // repeated for its two pixels in the same order.
        __m256i bv[2], gv[2], rv[2];
        for (int half = 0; half < 2; ++half) {
            const __m256i yv =
                _mm256_sub_epi16(half ? _mm256_unpackhi_epi8(yy, zero) : _mm256_unpacklo_epi8(yy, zero), sixteen);
            const __m256i c = half ? _mm256_unpackhi_epi16(cc, cc) : _mm256_unpacklo_epi16(cc, cc);
            const __m256i d = _mm256_sub_epi16(_mm256_and_si256(c, lowByte), bias);
            const __m256i e = _mm256_sub_epi16(_mm256_srli_epi16(c, 8), bias);
            const __m256i y42 = _mm256_add_epi16(_mm256_mullo_epi16(yv, _mm256_set1_epi16(42)), bias);
            // B: 516 = 2 × 256 + 4; G: -208 = -256 + 48; R: 409 = 256 + 153.
            const __m256i b = _mm256_srai_epi16(_mm256_add_epi16(y42, _mm256_slli_epi16(d, 2)), 8);
            bv[half] = _mm256_add_epi16(_mm256_add_epi16(yv, _mm256_add_epi16(d, d)), b);
            const __m256i g = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_set1_epi16(-100)),
                                               _mm256_mullo_epi16(e, _mm256_set1_epi16(48)));
            gv[half] = _mm256_add_epi16(_mm256_sub_epi16(yv, e), _mm256_srai_epi16(_mm256_add_epi16(y42, g), 8));
            const __m256i r =
                _mm256_srai_epi16(_mm256_add_epi16(y42, _mm256_mullo_epi16(e, _mm256_set1_epi16(153))), 8);
            rv[half] = _mm256_add_epi16(_mm256_add_epi16(yv, e), r);
        }
        // The saturating packs clamp to 0..255 and put the 32 pixels back in order.
        const __m256i b8 = _mm256_packus_epi16(bv[0], bv[1]);
        const __m256i g8 = _mm256_packus_epi16(gv[0], gv[1]);
        const __m256i r8 = _mm256_packus_epi16(rv[0], rv[1]);
        const __m256i bgLo = _mm256_unpacklo_epi8(b8, g8), bgHi = _mm256_unpackhi_epi8(b8, g8);
        const __m256i raLo = _mm256_unpacklo_epi8(r8, alpha), raHi = _mm256_unpackhi_epi8(r8, alpha);
        const __m256i p0 = _mm256_unpacklo_epi16(bgLo, raLo); // 0-3, 16-19
        const __m256i p1 = _mm256_unpackhi_epi16(bgLo, raLo); // 4-7, 20-23
        const __m256i p2 = _mm256_unpacklo_epi16(bgHi, raHi); // 8-11, 24-27
        const __m256i p3 = _mm256_unpackhi_epi16(bgHi, raHi); // 12-15, 28-31
        __m256i *o = reinterpret_cast<__m256i *>(out + 4 * x);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    return x;
}

bool haveAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

void lumaRow(const uint8_t *bgra, uint8_t *y, int width, bool wide)
{
    int x = 0;
#if TDX_AVX2
    if (wide)
        x = lumaRowAvx2(bgra, y, width);
#else
    (void)wide;
#endif
#if defined(__SSE2__)
    for (; x + kBlock <= width; x += kBlock) {
        const __m128i a = luma8(bgra + 4 * x);
        const __m128i b = luma8(bgra + 4 * x + 32);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(y + x), _mm_packus_epi16(a, b));
    }
#endif
    lumaRowScalar(bgra, y, x, width);
}

inline void chromaSample(const uint8_t *a, const uint8_t *b, int i, uint8_t *uv)
{
    const int bl = (a[8 * i] + a[8 * i + 4] + b[8 * i] + b[8 * i + 4] + 2) >> 2;
    const int gr = (a[8 * i + 1] + a[8 * i + 5] + b[8 * i + 1] + b[8 * i + 5] + 2) >> 2;
    const int rd = (a[8 * i + 2] + a[8 * i + 6] + b[8 * i + 2] + b[8 * i + 6] + 2) >> 2;
    uv[2 * i] = cbOf(rd, gr, bl);
    uv[2 * i + 1] = crOf(rd, gr, bl);
}

#if defined(__SSE2__)
// Sums of 2 x 2 pixels of one channel: 8 pixels of two rows give 4 sums, as 32-bit lanes.
inline __m128i pairSums(__m128i a, __m128i b)
{
    return _mm_madd_epi16(_mm_add_epi16(a, b), _mm_set1_epi16(1));
}

// Rounded 2 x 2 averages of B, G and R for 8 chroma samples (16 pixels of two rows).
inline void averages8(const uint8_t *a, const uint8_t *b, __m128i &bl, __m128i &gr, __m128i &rd)
{
    __m128i ab0, ag0, ar0, ab1, ag1, ar1, bb0, bg0, br0, bb1, bg1, br1;
    splitBgr(a, ab0, ag0, ar0);
    splitBgr(a + 32, ab1, ag1, ar1);
    splitBgr(b, bb0, bg0, br0);
    splitBgr(b + 32, bb1, bg1, br1);
    const __m128i two = _mm_set1_epi16(2);
    bl = _mm_srli_epi16(_mm_add_epi16(_mm_packs_epi32(pairSums(ab0, bb0), pairSums(ab1, bb1)), two), 2);
    gr = _mm_srli_epi16(_mm_add_epi16(_mm_packs_epi32(pairSums(ag0, bg0), pairSums(ag1, bg1)), two), 2);
    rd = _mm_srli_epi16(_mm_add_epi16(_mm_packs_epi32(pairSums(ar0, br0), pairSums(ar1, br1)), two), 2);
}
#endif

// One CbCr row from two BGRA rows; `samples` chroma samples. Every partial sum of the
// chroma formulas stays within 16 bits signed.
void chromaRow(const uint8_t *a, const uint8_t *b, uint8_t *uv, int samples)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi16(128);
    for (; i + kBlock / 2 <= samples; i += kBlock / 2) {
        __m128i bl, gr, rd;
        averages8(a + 8 * i, b + 8 * i, bl, gr, rd);
        __m128i cb = _mm_add_epi16(_mm_mullo_epi16(rd, _mm_set1_epi16(-38)), _mm_mullo_epi16(gr, _mm_set1_epi16(-74)));
        cb = _mm_add_epi16(cb, _mm_mullo_epi16(bl, _mm_set1_epi16(112)));
        cb = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(cb, bias), 8), bias);
        __m128i cr = _mm_add_epi16(_mm_mullo_epi16(rd, _mm_set1_epi16(112)), _mm_mullo_epi16(gr, _mm_set1_epi16(-94)));
        cr = _mm_add_epi16(cr, _mm_mullo_epi16(bl, _mm_set1_epi16(-18)));
        cr = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(cr, bias), 8), bias);
        const __m128i lo = _mm_unpacklo_epi16(cb, cr), hi = _mm_unpackhi_epi16(cb, cr);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(uv + 2 * i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < samples; ++i)
        chromaSample(a, b, i, uv);
}

// One BGRA row; `uv` is the CbCr row, `pairs` the chroma samples it holds. A pixel past the
// last pair (odd width) takes the last pair.
void bgraRowScalar(const uint8_t *y, const uint8_t *uv, int pairs, uint8_t *out, int from, int to)
{
    for (int x = from; x < to; ++x) {
        const int i = std::min(x >> 1, pairs - 1);
        pixelToBgra(y[x], uv[2 * i], uv[2 * i + 1], out + 4 * x);
    }
}

#if defined(__SSE2__)
// B, G, R of 4 pixels as 32-bit lanes from (Y - 16, D) and (Y - 16, E) pairs.
inline void bgr4(__m128i yd, __m128i ye, __m128i e0, __m128i &b, __m128i &g, __m128i &r)
{
    const __m128i round = _mm_set1_epi32(128);
    b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yd, _mm_set_epi16(516, 298, 516, 298, 516, 298, 516, 298)), round),
                       8);
    g = _mm_add_epi32(_mm_madd_epi16(yd, _mm_set_epi16(-100, 298, -100, 298, -100, 298, -100, 298)),
                      _mm_madd_epi16(e0, _mm_set_epi16(0, -208, 0, -208, 0, -208, 0, -208)));
    g = _mm_srai_epi32(_mm_add_epi32(g, round), 8);
    r = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ye, _mm_set_epi16(409, 298, 409, 298, 409, 298, 409, 298)), round),
                       8);
}
#endif

void bgraRow(const uint8_t *y, const uint8_t *uv, int pairs, uint8_t *out, int width, bool wide)
{
    const int usable = std::min(width, 2 * pairs);
    int x = 0;
#if TDX_AVX2
    if (wide)
        x = bgraRowAvx2(y, uv, out, usable);
#else
    (void)wide;
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16(255);
    for (; x + 8 <= usable; x += 8) {
        const __m128i yy = _mm_sub_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(y + x)), zero), _mm_set1_epi16(16));
        // Cb, Cr of 4 pairs, each repeated for the two pixels it covers.
        const __m128i c = _mm_sub_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(uv + x)), zero), _mm_set1_epi16(128));
        const __m128i u32 = _mm_srai_epi32(_mm_slli_epi32(c, 16), 16);
        const __m128i v32 = _mm_srai_epi32(c, 16);
        const __m128i d = _mm_or_si128(_mm_and_si128(u32, _mm_set1_epi32(0xffff)), _mm_slli_epi32(u32, 16));
        const __m128i e = _mm_or_si128(_mm_and_si128(v32, _mm_set1_epi32(0xffff)), _mm_slli_epi32(v32, 16));
        __m128i b0, g0, r0, b1, g1, r1;
        bgr4(_mm_unpacklo_epi16(yy, d), _mm_unpacklo_epi16(yy, e), _mm_unpacklo_epi16(e, zero), b0, g0, r0);
        bgr4(_mm_unpackhi_epi16(yy, d), _mm_unpackhi_epi16(yy, e), _mm_unpackhi_epi16(e, zero), b1, g1, r1);
        const __m128i bg = _mm_packus_epi16(_mm_packs_epi32(b0, b1), _mm_packs_epi32(g0, g1));
        const __m128i ra = _mm_packus_epi16(_mm_packs_epi32(r0, r1), alpha);
        const __m128i bgi = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8));
        const __m128i rai = _mm_unpacklo_epi8(ra, _mm_srli_si128(ra, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * x), _mm_unpacklo_epi16(bgi, rai));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * x + 16), _mm_unpackhi_epi16(bgi, rai));
    }
#endif
    bgraRowScalar(y, uv, pairs, out, x, width);
}

void interleave(const uint8_t *cb, const uint8_t *cr, uint8_t *uv, int pairs)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= pairs; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cb + i));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cr + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(uv + 2 * i), _mm_unpacklo_epi8(b, r));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(uv + 2 * i + 16), _mm_unpackhi_epi8(b, r));
    }
#endif
    for (; i < pairs; ++i) {
        uv[2 * i] = cb[i];
        uv[2 * i + 1] = cr[i];
    }
}

bool usable(const void *a, const void *b, int width, int height)
{
    return a && b && width >= 2 && height >= 2;
}

} // namespace

bool widePath(Path path)
{
#if TDX_AVX2
    return path == Path::Vector && haveAvx2();
#else
    (void)path;
    return false;
#endif
}

void bgraToNv12(const uint8_t *bgra, int stride, int width, int height, uint8_t *nv12, Path path)
{
    if (!usable(bgra, nv12, width, height) || stride < 4 * width)
        return;
    uint8_t *uvPlane = nv12 + size_t(width) * size_t(height);
    const bool wide = widePath(path);
    const auto luma = [&](int row) {
        const uint8_t *src = bgra + size_t(row) * size_t(stride);
        uint8_t *y = nv12 + size_t(row) * size_t(width);
        if (path != Path::Scalar)
            lumaRow(src, y, width, wide);
        else
            lumaRowScalar(src, y, 0, width);
    };
    // Two rows at a time: their chroma is taken while the rows are still in the cache.
    const int samples = width / 2;
    for (int k = 0; k < height / 2; ++k) {
        const uint8_t *a = bgra + size_t(2 * k) * size_t(stride);
        const uint8_t *b = a + stride;
        uint8_t *uv = uvPlane + size_t(k) * size_t(width);
        int done = 0;
#if TDX_AVX2
        if (wide) {
            uint8_t *ya = nv12 + size_t(2 * k) * size_t(width);
            done = rowPairAvx2(a, b, ya, ya + width, uv, width);
            if (done > 0) {
                lumaRow(a + 4 * done, ya + done, width - done, wide);
                lumaRow(b + 4 * done, ya + width + done, width - done, wide);
                chromaRow(a + 4 * done, b + 4 * done, uv + done, samples - done / 2);
                continue;
            }
        }
#endif
        luma(2 * k);
        luma(2 * k + 1);
        if (path != Path::Scalar) {
            chromaRow(a, b, uv, samples);
        } else {
            for (int i = 0; i < samples; ++i)
                chromaSample(a, b, i, uv);
        }
    }
    if (height % 2)
        luma(height - 1);
}

void nv12PlanesToBgra(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height,
                      uint8_t *bgra, int stride, Path path)
{
    if (!usable(y, bgra, width, height) || !uv || stride < 4 * width || yStride < width || uvStride < 2 * (width / 2))
        return;
    const int pairs = width / 2;
    const int chromaRows = height / 2;
    const bool wide = widePath(path);
    for (int row = 0; row < height; ++row) {
        const uint8_t *yRow = y + size_t(row) * size_t(yStride);
        const uint8_t *uvRow = uv + size_t(std::min(row / 2, chromaRows - 1)) * size_t(uvStride);
        uint8_t *out = bgra + size_t(row) * size_t(stride);
        if (path != Path::Scalar)
            bgraRow(yRow, uvRow, pairs, out, width, wide);
        else
            bgraRowScalar(yRow, uvRow, pairs, out, 0, width);
    }
}

void i420ToBgra(const uint8_t *y, int yStride, const uint8_t *cb, int cbStride, const uint8_t *cr, int crStride,
                int width, int height, uint8_t *bgra, int stride, Path path)
{
    const int pairs = width / 2;
    if (!usable(y, bgra, width, height) || !cb || !cr || stride < 4 * width || yStride < width || cbStride < pairs ||
        crStride < pairs)
        return;
    const int chromaRows = height / 2;
    const bool wide = widePath(path);
    // Each chroma row is interleaved once into a CbCr row, then serves its two luma rows.
    thread_local std::vector<uint8_t> uv;
    uv.resize(size_t(2 * pairs));
    int loaded = -1;
    for (int row = 0; row < height; ++row) {
        const int k = std::min(row / 2, chromaRows - 1);
        if (k != loaded) {
            interleave(cb + size_t(k) * size_t(cbStride), cr + size_t(k) * size_t(crStride), uv.data(), pairs);
            loaded = k;
        }
        const uint8_t *yRow = y + size_t(row) * size_t(yStride);
        uint8_t *out = bgra + size_t(row) * size_t(stride);
        if (path != Path::Scalar)
            bgraRow(yRow, uv.data(), pairs, out, width, wide);
        else
            bgraRowScalar(yRow, uv.data(), pairs, out, 0, width);
    }
}

void nv12ToBgra(const uint8_t *nv12, int width, int height, uint8_t *bgra, int stride, Path path)
{
    if (!usable(nv12, bgra, width, height))
        return;
    nv12PlanesToBgra(nv12, width, nv12 + size_t(width) * size_t(height), width, width, height, bgra, stride, path);
}

void nv12Fill(uint8_t *nv12, int width, int height, uint32_t rgb)
{
    if (!usable(nv12, nv12, width, height))
        return;
    const int r = int((rgb >> 16) & 0xff), g = int((rgb >> 8) & 0xff), b = int(rgb & 0xff);
    const size_t luma = size_t(width) * size_t(height);
    std::memset(nv12, lumaOf(r, g, b), luma);
    const uint8_t cb = cbOf(r, g, b), cr = crOf(r, g, b);
    const size_t chroma = size_t(width) * size_t(height / 2);
    for (size_t i = 0; i + 1 < chroma; i += 2) {
        nv12[luma + i] = cb;
        nv12[luma + i + 1] = cr;
    }
    if (chroma % 2)
        nv12[luma + chroma - 1] = cb;
}

void nv12Pack(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *nv12)
{
    if (!usable(y, nv12, width, height) || !uv || yStride < width || uvStride < width)
        return;
    for (int row = 0; row < height; ++row)
        std::memcpy(nv12 + size_t(row) * size_t(width), y + size_t(row) * size_t(yStride), size_t(width));
    uint8_t *dst = nv12 + size_t(width) * size_t(height);
    for (int k = 0; k < height / 2; ++k)
        std::memcpy(dst + size_t(k) * size_t(width), uv + size_t(k) * size_t(uvStride), size_t(width));
}

void nv12Unpack(const uint8_t *nv12, int width, int height, uint8_t *y, int yStride, uint8_t *uv, int uvStride)
{
    if (!usable(nv12, y, width, height) || !uv || yStride < width || uvStride < width)
        return;
    for (int row = 0; row < height; ++row)
        std::memcpy(y + size_t(row) * size_t(yStride), nv12 + size_t(row) * size_t(width), size_t(width));
    const uint8_t *src = nv12 + size_t(width) * size_t(height);
    for (int k = 0; k < height / 2; ++k)
        std::memcpy(uv + size_t(k) * size_t(uvStride), src + size_t(k) * size_t(width), size_t(width));
}

} // namespace tandro::video

extern "C" {

void tdx_fx_bgra_to_nv12(const uint8_t *bgra, int32_t stride, int32_t width, int32_t height, uint8_t *nv12)
{
    tandro::video::bgraToNv12(bgra, stride, width, height, nv12);
}

void tdx_fx_nv12_to_bgra(const uint8_t *nv12, int32_t width, int32_t height, uint8_t *bgra, int32_t stride)
{
    tandro::video::nv12ToBgra(nv12, width, height, bgra, stride);
}

void tdx_fx_nv12_fill(uint8_t *nv12, int32_t width, int32_t height, uint32_t rgb)
{
    tandro::video::nv12Fill(nv12, width, height, rgb);
}

void tdx_fx_nv12_pack(const uint8_t *y, int32_t yStride, const uint8_t *uv, int32_t uvStride, int32_t width,
                      int32_t height, uint8_t *nv12)
{
    tandro::video::nv12Pack(y, yStride, uv, uvStride, width, height, nv12);
}

void tdx_fx_nv12_unpack(const uint8_t *nv12, int32_t width, int32_t height, uint8_t *y, int32_t yStride, uint8_t *uv,
                        int32_t uvStride)
{
    tandro::video::nv12Unpack(nv12, width, height, y, yStride, uv, uvStride);
}
}
