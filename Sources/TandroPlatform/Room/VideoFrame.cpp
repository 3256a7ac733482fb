/*
 * Sizes picture memory for NV12 and BGRA and converts chroma rows between planar and interleaved
 * form. Where SSE2 is built in, the converters take sixteen samples of each kind per turn, and a
 * plain loop finishes the row.
 */
#include "VideoFrame.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::room {

size_t VideoBuffer::byteSize() const
{
    size_t total = 0;
    for (int p = 0; p < planeCount(); ++p)
        total += size_t(stride(p)) * size_t(planeHeight(p));
    return total;
}

MemoryVideoBuffer::MemoryVideoBuffer(PixelFormat format, int width, int height)
    : VideoBuffer(format, width, height)
{
    if (format == PixelFormat::Nv12) {
        // NV12 halves chroma both ways, so odd sizes round up. A 5 by 3 picture gets a stride of
        // 6, 18 bytes of luma, then 6 times 2 bytes of chroma from offset 18.
        const int evenWidth = (width + 1) & ~1;
        m_stride = {evenWidth, evenWidth};
        m_offset = {0, size_t(evenWidth) * size_t(height)};
        m_data.resize(m_offset[1] + size_t(evenWidth) * size_t((height + 1) / 2));
    } else {
        m_stride = {width * 4, 0};
        m_data.resize(size_t(width) * 4 * size_t(height));
    }
}

void interleaveChroma(const uint8_t *cb, const uint8_t *cr, uint8_t *cbcr, int count)
{
    int x = 0;
#if defined(__SSE2__)
    // With a count of 20 this runs once, and the loop below takes samples 16 to 19.
    for (; x + 16 <= count; x += 16) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cb + x));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cr + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cbcr + 2 * x), _mm_unpacklo_epi8(u, v));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cbcr + 2 * x + 16), _mm_unpackhi_epi8(u, v));
    }
#endif
    for (; x < count; ++x) {
        cbcr[2 * x] = cb[x];
        cbcr[2 * x + 1] = cr[x];
    }
}

void deinterleaveChroma(const uint8_t *cbcr, uint8_t *cb, uint8_t *cr, int count)
{
    int x = 0;
#if defined(__SSE2__)
    // Keeps the low byte, Cb, of each pair. Without the mask the saturating pack would clamp the
    // 16-bit pairs instead of splitting them.
    const __m128i low = _mm_set1_epi16(0x00ff);
    for (; x + 16 <= count; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cbcr + 2 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cbcr + 2 * x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cb + x),
                         _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cr + x),
                         _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
#endif
    for (; x < count; ++x) {
        cb[x] = cbcr[2 * x];
        cr[x] = cbcr[2 * x + 1];
    }
}

} // namespace tandro::room
