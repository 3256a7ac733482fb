// The per-frame blend of a frame's cached art: premultiplied bytes over the picture,
// out = min(255, value + (256 - a - a / 128) x picture / 256), pixels of alpha 0 left alone.
// The vector loop works in 16-bit lanes, where every step is exact.

#include "FramesFx.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::frm {

namespace {

inline uint8_t over(int value, int a, int p)
{
    return uint8_t(std::min(255, value + ((256 - a - (a >> 7)) * p >> 8)));
}

#if defined(__SSE2__)
// Sixteen bytes of the picture: `v` and `a` give each byte its value and alpha.
inline __m128i over16(__m128i d, __m128i v, __m128i a)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    auto half = [&](__m128i d8, __m128i v8, __m128i a8) {
        const __m128i keep = _mm_sub_epi16(_mm_sub_epi16(k256, a8), _mm_srli_epi16(a8, 7));
        // At most 256 x 255: the low 16 bits of the product are the whole of it.
        return _mm_add_epi16(v8, _mm_srli_epi16(_mm_mullo_epi16(keep, d8), 8));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(a, zero));
    // At most 511, so the saturating pack is the min with 255.
    const __m128i out = _mm_packus_epi16(lo, hi);
    const __m128i clear = _mm_cmpeq_epi8(a, zero);
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}

inline __m128i load(const uint8_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline __m128i load8(const uint8_t *p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
}
#endif

int lumaVector(uint8_t *dst, const uint8_t *value, const uint8_t *alpha, int count, video::Path path)
{
    int k = 0;
#if defined(__SSE2__)
    if (path != video::Path::Scalar)
        for (; k + 16 <= count; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + k),
                             over16(load(dst + k), load(value + k), load(alpha + k)));
#else
    (void)dst, (void)value, (void)alpha, (void)count, (void)path;
#endif
    return k;
}

// Interleaved Cb and Cr: eight pairs a step, each alpha spread over its pair.
int chromaVector(uint8_t *dst, const uint8_t *cb, const uint8_t *cr, const uint8_t *alpha, int count, video::Path path)
{
    int k = 0;
#if defined(__SSE2__)
    if (path != video::Path::Scalar)
        for (; k + 8 <= count; k += 8) {
            const __m128i a8 = load8(alpha + k);
            const __m128i v = _mm_unpacklo_epi8(load8(cb + k), load8(cr + k));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * k),
                             over16(load(dst + 2 * k), v, _mm_unpacklo_epi8(a8, a8)));
        }
#else
    (void)dst, (void)cb, (void)cr, (void)alpha, (void)count, (void)path;
#endif
    return k;
}

} // namespace

void BlendLayer(const Layer &layer, uint8_t *frame, int width, int height, video::Path path)
{
    for (const Span &s : layer.luma) {
        uint8_t *dst = frame + size_t(s.row) * size_t(width) + size_t(s.col);
        const uint8_t *al = layer.lumaAlpha.data() + s.offset, *yv = layer.lumaY.data() + s.offset;
        for (int k = lumaVector(dst, yv, al, s.count, path); k < s.count; ++k)
            if (const int a = al[k])
                dst[k] = over(yv[k], a, dst[k]);
    }
    for (const Span &s : layer.chroma) {
        uint8_t *dst = frame + size_t(width) * (size_t(height) + size_t(s.row)) + 2 * size_t(s.col);
        const uint8_t *al = layer.chromaAlpha.data() + s.offset;
        const uint8_t *cb = layer.cb.data() + s.offset, *cr = layer.cr.data() + s.offset;
        for (int k = chromaVector(dst, cb, cr, al, s.count, path); k < s.count; ++k)
            if (const int a = al[k]) {
                dst[2 * k] = over(cb[k], a, dst[2 * k]);
                dst[2 * k + 1] = over(cr[k], a, dst[2 * k + 1]);
            }
    }
}

} // namespace tandro::fx::frm
