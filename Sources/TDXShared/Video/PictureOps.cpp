#include "PictureOps.h"

#include "BoxPass.h"
#include "PictureScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define TDX_AVX2 1
#include <immintrin.h>
// The 256-bit values never cross a call between functions built for different processors.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tandro::video {
namespace {

inline uint8_t *px(Bgra b, int x, int y)
{
    return b.data + size_t(y) * size_t(b.stride) + size_t(x) * 4;
}

inline const uint8_t *px(ConstBgra b, int x, int y)
{
    return b.data + size_t(y) * size_t(b.stride) + size_t(x) * 4;
}

// round(v / 255) for v in 0..65535 without a division.
inline int div255(int v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

#if defined(__SSE2__)
// round(v / 255) of 16-bit lanes, as div255: every step stays below 65536.
inline __m128i div255x8(__m128i v)
{
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// Where the run of matte bytes equal to the four in `m4` that goes on from x ends, in whole
// steps of four.
inline int sameRun(const uint8_t *m, int x, int width, int m4)
{
    const __m128i want = _mm_set1_epi32(m4);
    while (x + 16 <= width &&
           _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(m + x)), want)) == 0xffff)
        x += 16;
    for (int next; x + 4 <= width; x += 4) {
        std::memcpy(&next, m + x, 4);
        if (next != m4)
            break;
    }
    return x;
}

// Four pixels a step: each matte byte is spread over its pixel's four bytes. A matte of 0
// or 255 gives back or front exactly, so no step needs a branch. `KeepAlpha` leaves the back's
// fourth byte as it is.
template <bool KeepAlpha> int blendRowSse2(const uint8_t *f, const uint8_t *b, const uint8_t *m, uint8_t *o, int width)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        int m4;
        std::memcpy(&m4, m + x, 4);
        // Whole runs inside or outside the person are the front or the back as they are,
        // copied a run at a time.
        if ((m4 == -1 && !KeepAlpha) || m4 == 0) {
            const int end = sameRun(m, x + 4, width, m4);
            const uint8_t *from = m4 == 0 ? b : f;
            if (from != o)
                std::memcpy(o + 4 * x, from + 4 * x, size_t(end - x) * 4);
            x = end - 4;
            continue;
        }
        __m128i a = _mm_cvtsi32_si128(m4);
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a);
        const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
        const __m128i fv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(f + 4 * x));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 4 * x));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bv, zero), _mm_sub_epi16(full, alo)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(fv, zero), alo));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(bv, zero), _mm_sub_epi16(full, ahi)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(fv, zero), ahi));
        __m128i out = _mm_packus_epi16(div255x8(lo), div255x8(hi));
        if (KeepAlpha)
            out = _mm_or_si128(_mm_andnot_si128(alphaBytes, out), _mm_and_si128(alphaBytes, bv));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 4 * x), out);
    }
    return x;
}
#endif

// Bilinear sample of a packed 4-byte picture at (fx, fy) in 1/256 pixel steps.
inline void sample4(const uint8_t *img, int w, int h, int stride, int fx, int fy, uint8_t *out)
{
    fx = std::clamp(fx, 0, (w - 1) * 256);
    fy = std::clamp(fy, 0, (h - 1) * 256);
    const int x0 = fx >> 8, y0 = fy >> 8;
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const int ax = fx & 255, ay = fy & 255;
    const uint8_t *a = img + size_t(y0) * size_t(stride) + size_t(x0) * 4;
    const uint8_t *b = img + size_t(y0) * size_t(stride) + size_t(x1) * 4;
    const uint8_t *c = img + size_t(y1) * size_t(stride) + size_t(x0) * 4;
    const uint8_t *d = img + size_t(y1) * size_t(stride) + size_t(x1) * 4;
    for (int k = 0; k < 4; ++k) {
        const int top = a[k] * (256 - ax) + b[k] * ax;
        const int bottom = c[k] * (256 - ax) + d[k] * ax;
        out[k] = uint8_t((top * (256 - ay) + bottom * ay + 32768) >> 16);
    }
}

// Byte b and its r neighbours of the same channel on each side, added up.
inline uint16_t boxSum(const uint8_t *src, int step, int r, size_t b)
{
    int sum = 0;
    for (int k = -r; k <= r; ++k)
        sum += src[b + size_t(k * step)];
    return uint16_t(sum);
}

// Horizontal box sums of radius r over `n` samples `step` bytes apart (interleaved channels
// each on their own), ends repeated.
template <int R>
__attribute__((target_clones("avx2", "default"))) void innerSums(const uint8_t *__restrict src, int step, size_t begin, size_t end, uint16_t *__restrict out)
{
    for (size_t b = begin; b < end; ++b)
        out[b] = boxSum(src, step, R, b);
}

#if TDX_AVX2
// Sixteen sums a step in 16-bit lanes (2r + 1 bytes fit for r up to 128); how far it got.
__attribute__((target("avx2"))) size_t innerSumsAvx2(const uint8_t *src, int step, int r, size_t begin, size_t end,
                                                     uint16_t *out)
{
    size_t b = begin;
    for (; b + 16 <= end; b += 16) {
        __m256i sum = _mm256_setzero_si256();
        for (int k = -r; k <= r; ++k)
            sum = _mm256_add_epi16(sum, _mm256_cvtepu8_epi16(_mm_loadu_si128(
                                            reinterpret_cast<const __m128i *>(src + b + std::ptrdiff_t(k) * step))));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + b), sum);
    }
    return b;
}
#endif

// Bytes [from, to) of the sums, both on pixel bounds.
void rowSums(const uint8_t *src, int n, int step, int r, uint16_t *out, int from, int to, bool wide)
{
    const auto at = [&](int i, int c) {
        return int(src[size_t(std::clamp(i, 0, n - 1)) * size_t(step) + size_t(c)]);
    };
    const auto edge = [&](int i) {
        for (int c = 0; c < step; ++c) {
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += at(i + k, c);
            out[size_t(i) * size_t(step) + size_t(c)] = uint16_t(sum);
        }
    };
    const int first = from / step, last = to / step;
    const int lo = std::clamp(r, first, last), hi = std::clamp(n - r, lo, last);
    for (int i = first; i < lo; ++i)
        edge(i);
    // Inside, each byte is the sum of its 2r + 1 neighbours of the same channel: with the radius
    // known the loop over the bytes vectorises.
    size_t begin = size_t(lo) * size_t(step);
    const size_t end = size_t(hi) * size_t(step);
#if TDX_AVX2
    if (wide && r <= 128)
        begin = innerSumsAvx2(src, step, r, begin, end, out);
#else
    (void)wide;
#endif
    switch (r) {
    case 1:
        innerSums<1>(src, step, begin, end, out);
        break;
    case 2:
        innerSums<2>(src, step, begin, end, out);
        break;
    case 3:
        innerSums<3>(src, step, begin, end, out);
        break;
    default:
        for (size_t b = begin; b < end; ++b)
            out[b] = boxSum(src, step, r, b);
    }
    for (int i = hi; i < last; ++i)
        edge(i);
}

// Byte i of a plane row blended with its blur (a weight per two bytes), then its column of box
// sums moved a row down when `add` is given.
inline void blendStep(uint8_t *row, uint32_t *column, const uint8_t *weight, int i, uint32_t inv, const uint16_t *add,
                      const uint16_t *sub)
{
    const uint32_t a = weight[i / 2];
    const uint32_t v = row[i] * (255 - a) + ((column[i] * inv) >> 16) * a + 128;
    row[i] = uint8_t((v + (v >> 8)) >> 8);
    if (add)
        column[i] += uint32_t(add[i]) - uint32_t(sub[i]);
}

__attribute__((target_clones("avx2", "default"))) void blendRow(uint8_t *__restrict row, uint32_t *__restrict column,
                                                               const uint8_t *__restrict weight, int from, int bytes,
                                                               uint32_t inv, const uint16_t *add, const uint16_t *sub)
{
    for (int i = from; i < bytes; ++i)
        blendStep(row, column, weight, i, inv, add, sub);
}

#if TDX_AVX2
__attribute__((target("avx2"))) inline __m256i widened(const uint16_t *s)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)));
}

// The same sixteen bytes a step, the row read and written once. For 1 <= r <= 7 a column sum
// (at most 225 × 255) and `inv` fit 16-bit lanes, where (sum × inv) >> 16 is one multiply.
__attribute__((target("avx2"))) int blendRowAvx2(uint8_t *row, uint32_t *column, const uint8_t *weight, int bytes,
                                                 uint32_t inv, const uint16_t *add, const uint16_t *sub)
{
    const __m256i inv16 = _mm256_set1_epi16(int16_t(inv)), full = _mm256_set1_epi16(255),
                  half = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m256i *col = reinterpret_cast<__m256i *>(column + i);
        const __m256i c0 = _mm256_loadu_si256(col), c1 = _mm256_loadu_si256(col + 1);
        const __m256i blur = _mm256_mulhi_epu16(_mm256_permute4x64_epi64(_mm256_packus_epi32(c0, c1), 0xd8), inv16);
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weight + i / 2));
        const __m256i a = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(w, w));
        const __m256i p = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + i)));
        __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(p, _mm256_sub_epi16(full, a)), _mm256_mullo_epi16(blur, a));
        v = _mm256_add_epi16(v, half);
        v = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + i),
                         _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
        if (add) {
            _mm256_storeu_si256(col, _mm256_add_epi32(c0, _mm256_sub_epi32(widened(add + i), widened(sub + i))));
            _mm256_storeu_si256(col + 1,
                                _mm256_add_epi32(c1, _mm256_sub_epi32(widened(add + i + 8), widened(sub + i + 8))));
        }
    }
    return i;
}
#endif

// Where the first byte above 0 of w[from, end) is; end when there is none.
inline int firstSetFrom(const uint8_t *w, int from, int end)
{
    while (from < end && w[from] == 0)
        ++from;
    return from;
}

// One past the last byte above 0 of w[begin, end); begin when there is none.
inline int lastSetEndFrom(const uint8_t *w, int begin, int end)
{
    while (end > begin && w[end - 1] == 0)
        --end;
    return end;
}

#if TDX_AVX2
// The same 32 bytes a step: a step of zeros is skipped whole.
__attribute__((target("avx2"))) int firstSetAvx2(const uint8_t *w, int end)
{
    int j = 0;
    for (; j + 32 <= end; j += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + j));
        const unsigned set = ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
        if (set)
            return j + __builtin_ctz(set);
    }
    return firstSetFrom(w, j, end);
}

__attribute__((target("avx2"))) int lastSetEndAvx2(const uint8_t *w, int begin, int end)
{
    int k = end;
    for (; k - 32 >= begin; k -= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + k - 32));
        const unsigned set = ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
        if (set)
            return k - __builtin_clz(set);
    }
    return lastSetEndFrom(w, begin, k);
}
#endif

int firstSet(const uint8_t *w, int end, bool wide)
{
#if TDX_AVX2
    if (wide)
        return firstSetAvx2(w, end);
#else
    (void)wide;
#endif
    return firstSetFrom(w, 0, end);
}

int lastSetEnd(const uint8_t *w, int begin, int end, bool wide)
{
#if TDX_AVX2
    if (wide)
        return lastSetEndAvx2(w, begin, end);
#else
    (void)wide;
#endif
    return lastSetEndFrom(w, begin, end);
}

} // namespace

bool turn(ConstBgra src, int ccwDegrees, Bgra dst)
{
    if (!src.valid() || !dst.valid())
        return false;
    const bool swap = ccwDegrees == 90 || ccwDegrees == 270;
    if ((ccwDegrees != 90 && ccwDegrees != 180 && ccwDegrees != 270) || dst.width != (swap ? src.height : src.width) ||
        dst.height != (swap ? src.width : src.height))
        return false;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            int dx = 0, dy = 0;
            if (ccwDegrees == 90) {
                dx = y;
                dy = src.width - 1 - x;
            } else if (ccwDegrees == 180) {
                dx = src.width - 1 - x;
                dy = src.height - 1 - y;
            } else {
                dx = src.height - 1 - y;
                dy = x;
            }
            std::memcpy(px(dst, dx, dy), px(src, x, y), 4);
        }
    }
    return true;
}

namespace {

// The quarter-size picture of `src` with the three box passes done, in `work`.
void quarterBlurred(ConstBgra src, double sigma, std::vector<uint8_t> &work, int &qw, int &qh, Path path)
{
    qw = std::max(1, src.width / 4);
    qh = std::max(1, src.height / 4);
    work.assign(size_t(qw) * size_t(qh) * 4, 0);
    if (src.width >= 4 && src.height >= 4)
        detail::reduceQuarter(src.data, src.stride, work.data(), qw, qh, path);
    else
        std::memcpy(work.data(), src.data, 4);
    // One box of width 2r+1 has variance (r² + r) / 3; three of them approach a Gaussian of
    // sigma² = r² + r.
    const double qs = sigma / 4.0;
    const int r = std::max(0, int(std::lround((-1.0 + std::sqrt(1.0 + 4.0 * qs * qs)) / 2.0)));
    for (int pass = 0; pass < 3; ++pass)
        detail::boxPass(work.data(), qw, qh, r, path);
}

template <bool KeepAlpha = false>
void blendRow(const uint8_t *f, const uint8_t *b, const uint8_t *m, uint8_t *o, int width, Path path)
{
    int x = 0;
#if defined(__SSE2__)
    if (path != Path::Scalar)
        x = blendRowSse2<KeepAlpha>(f, b, m, o, width);
#else
    (void)path;
#endif
    for (; x < width; ++x) {
        const int a = m[x];
        for (int k = 0; k < (KeepAlpha ? 3 : 4); ++k)
            o[4 * x + k] = uint8_t(div255(b[4 * x + k] * (255 - a) + f[4 * x + k] * a));
        if (KeepAlpha)
            o[4 * x + 3] = b[4 * x + 3];
    }
}

inline int chromaIndex(const uint8_t *p)
{
    const int b = p[0], g = p[1], r = p[2];
    const int cb = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    const int cr = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    return cb * 256 + cr;
}

// Each pixel's weight from its Cb × Cr. The vector loop works out eight indices at a time in
// 16-bit lanes (every partial sum fits) and looks them up one by one.
void chromaWeights(const uint8_t *row, const uint8_t *weights, uint8_t *out, int width, Path path)
{
    int x = 0;
#if defined(__SSE2__)
    if (path != Path::Scalar) {
        const __m128i byte = _mm_set1_epi32(0xff), bias = _mm_set1_epi16(128);
        alignas(16) uint16_t idx[8];
        for (; x + 8 <= width; x += 8) {
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 4 * x));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 4 * x + 16));
            const __m128i b = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
            const __m128i g =
                _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte), _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
            const __m128i r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), byte),
                                              _mm_and_si128(_mm_srli_epi32(hi, 16), byte));
            __m128i cb =
                _mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(-38)), _mm_mullo_epi16(g, _mm_set1_epi16(-74)));
            cb = _mm_add_epi16(cb, _mm_mullo_epi16(b, _mm_set1_epi16(112)));
            cb = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(cb, bias), 8), bias);
            __m128i cr =
                _mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(112)), _mm_mullo_epi16(g, _mm_set1_epi16(-94)));
            cr = _mm_add_epi16(cr, _mm_mullo_epi16(b, _mm_set1_epi16(-18)));
            cr = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(cr, bias), 8), bias);
            _mm_store_si128(reinterpret_cast<__m128i *>(idx), _mm_or_si128(_mm_slli_epi16(cb, 8), cr));
            for (int i = 0; i < 8; ++i)
                out[x + i] = weights[idx[i]];
        }
    }
#else
    (void)path;
#endif
    for (; x < width; ++x)
        out[x] = weights[chromaIndex(row + 4 * x)];
}

} // namespace

void blurQuarter(ConstBgra src, double sigma, Bgra dst, std::vector<uint8_t> &work, Path path)
{
    if (!src.valid() || !dst.valid() || src.width != dst.width || src.height != dst.height)
        return;
    int qw = 0, qh = 0;
    quarterBlurred(src, sigma, work, qw, qh, path);
    detail::scaleRows(work.data(), qw, qh, 4, dst.data, dst.width, dst.height, dst.stride, path);
}

void blurBehind(Bgra pic, double sigma, const uint8_t *matte, int matteStride, std::vector<uint8_t> &work, Path path)
{
    if (!pic.valid() || !matte || matteStride < pic.width)
        return;
    int qw = 0, qh = 0;
    quarterBlurred(pic, sigma, work, qw, qh, path);
    // Each blurred row is blended while it is still in the cache, never kept whole.
    thread_local std::vector<uint8_t> line;
    line.resize(size_t(pic.width) * 4);
    detail::scaleRowsTo(
        work.data(), qw, qh, 4, pic.width, pic.height, path, [&](int) { return line.data(); },
        [&](int y) {
            uint8_t *row = px(pic, 0, y);
            blendRow(row, line.data(), matte + size_t(y) * size_t(matteStride), row, pic.width, path);
        });
}

void blendMatte(ConstBgra front, ConstBgra back, const uint8_t *matte, int matteStride, Bgra out, Path path)
{
    if (!front.valid() || !back.valid() || !out.valid() || !matte || matteStride < out.width ||
        front.width != out.width || back.width != out.width || front.height != out.height || back.height != out.height)
        return;
    for (int y = 0; y < out.height; ++y)
        blendRow(px(front, 0, y), px(back, 0, y), matte + size_t(y) * size_t(matteStride), px(out, 0, y), out.width,
                 path);
}

bool scaleMatte(const uint8_t *mask, int mw, int mh, int mstride, uint8_t *out, int w, int h, Path path)
{
    if (!mask || !out || mw <= 0 || mh <= 0 || mstride < mw || w <= 0 || h <= 0)
        return false;
    if (mstride == mw) {
        detail::scaleRows(mask, mw, mh, 1, out, w, h, w, path);
        return true;
    }
    std::vector<uint8_t> packedMask(size_t(mw) * size_t(mh));
    for (int y = 0; y < mh; ++y)
        std::memcpy(packedMask.data() + size_t(y) * size_t(mw), mask + size_t(y) * size_t(mstride), size_t(mw));
    detail::scaleRows(packedMask.data(), mw, mh, 1, out, w, h, w, path);
    return true;
}

void blendByChroma(Bgra img, ConstBgra over, const uint8_t *weights, Path path)
{
    if (!img.valid() || !over.valid() || !weights || img.width != over.width || img.height != over.height)
        return;
    thread_local std::vector<uint8_t> alpha;
    alpha.resize(size_t(img.width));
    for (int y = 0; y < img.height; ++y) {
        uint8_t *row = px(img, 0, y);
        chromaWeights(row, weights, alpha.data(), img.width, path);
        blendRow<true>(px(over, 0, y), row, alpha.data(), row, img.width, path);
    }
}

void boxBlur(ConstBgra src, Bgra dst, int radius, Path path)
{
    if (!src.valid() || !dst.valid() || dst.stride != 4 * dst.width || src.width != dst.width ||
        src.height != dst.height)
        return;
    detail::boxPass(src.data, src.stride, dst.data, dst.width, dst.height, radius, path);
}

void boxBlur(Bgra img, int radius, Path path)
{
    if (!img.valid() || img.stride != 4 * img.width)
        return;
    detail::boxPass(img.data, img.width, img.height, radius, path);
}

void scaleChannels(ConstBgra src, float gain, Bgra dst)
{
    if (!src.valid() || !dst.valid() || src.width != dst.width || src.height != dst.height)
        return;
    const int g = int(std::lround(gain * 256.0f));
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *s = px(src, 0, y);
        uint8_t *d = px(dst, 0, y);
        for (int x = 0; x < src.width; ++x) {
            for (int k = 0; k < 3; ++k)
                d[4 * x + k] = uint8_t(std::min(255, (s[4 * x + k] * g + 128) >> 8));
            d[4 * x + 3] = s[4 * x + 3];
        }
    }
}

void cropScale(ConstBgra src, double x, double y, double w, double h, Bgra dst)
{
    if (!src.valid() || !dst.valid() || !(w > 0) || !(h > 0))
        return;
    for (int j = 0; j < dst.height; ++j) {
        const int fy = int(std::lround((y + (j + 0.5) * h / dst.height - 0.5) * 256.0));
        for (int i = 0; i < dst.width; ++i) {
            const int fx = int(std::lround((x + (i + 0.5) * w / dst.width - 0.5) * 256.0));
            sample4(src.data, src.width, src.height, src.stride, fx, fy, px(dst, i, j));
        }
    }
}

void blendPlaneBlur(uint8_t *plane, int stride, int bytes, int rows, int step, int r, const uint8_t *weights,
                    int weightStride, int rowsPerBlock, const uint8_t *blockHasSkin, std::vector<uint16_t> &sums,
                    std::vector<uint32_t> &column, Path path)
{
    const bool wide = widePath(path);
    const int n = bytes / step;
    const auto skin = [&](int y) { return blockHasSkin[y / rowsPerBlock] != 0; };
    // A face covers a part of the picture: only the bytes between the first and the last with a
    // weight are worked on, and only the rows within r of a row with skin are summed.
    int lo = bytes / 2, hi = 0;
    for (int b = 0; b * rowsPerBlock < rows; ++b) {
        if (!blockHasSkin[b])
            continue;
        const uint8_t *w = weights + size_t(b) * size_t(weightStride);
        lo = firstSet(w, lo, wide);
        hi = lastSetEnd(w, hi, bytes / 2, wide);
    }
    if (lo >= hi)
        return;
    lo *= 2; // bytes, on pixel bounds for one channel or two
    hi *= 2;
    sums.resize(size_t(bytes) * size_t(rows));
    column.resize(size_t(bytes));
    for (int y = 0; y < rows; ++y) {
        bool near = false;
        for (int k = -r; k <= r && !near; ++k)
            near = skin(std::clamp(y + k, 0, rows - 1));
        if (near)
            rowSums(plane + size_t(y) * size_t(stride), n, step, r, sums.data() + size_t(y) * size_t(bytes), lo, hi,
                    wide);
    }
    const uint32_t inv = 65536u / uint32_t((2 * r + 1) * (2 * r + 1)) + 1;
    const auto rowOf = [&](int y) { return sums.data() + size_t(std::clamp(y, 0, rows - 1)) * size_t(bytes); };
    // The vertical window slides down each run of rows with skin.
    bool sliding = false;
    for (int y = 0; y < rows; ++y) {
        if (!skin(y)) {
            sliding = false;
            continue;
        }
        if (!sliding) {
            std::fill(column.begin() + lo, column.begin() + hi, 0u);
            for (int k = -r; k <= r; ++k) {
                const uint16_t *add = rowOf(y + k);
                for (int i = lo; i < hi; ++i)
                    column[size_t(i)] += add[i];
            }
            sliding = true;
        }
        // A weight per chroma block: two luma bytes, or one Cb and Cr pair. The column moves on
        // in the same pass while the next row has skin.
        const bool slide = y + 1 < rows && skin(y + 1);
        const uint16_t *add = slide ? rowOf(y + r + 1) + lo : nullptr, *sub = slide ? rowOf(y - r) + lo : nullptr;
        uint8_t *row = plane + size_t(y) * size_t(stride) + lo;
        const uint8_t *weight = weights + size_t(y / rowsPerBlock) * size_t(weightStride) + lo / 2;
        int done = 0;
#if TDX_AVX2
        if (wide && r >= 1 && r <= 7)
            done = blendRowAvx2(row, column.data() + lo, weight, hi - lo, inv, add, sub);
#endif
        blendRow(row, column.data() + lo, weight, done, hi - lo, inv, add, sub);
    }
}

ChromaSpan chromaSpan(const uint8_t *weights)
{
    ChromaSpan span;
    for (int cb = 0; cb < 256; ++cb)
        for (int cr = 0; cr < 256; ++cr)
            if (weights[size_t(cb) * 256 + size_t(cr)]) {
                span.cbLo = std::min(span.cbLo, cb);
                span.cbHi = std::max(span.cbHi, cb);
                span.crLo = std::min(span.crLo, cr);
                span.crHi = std::max(span.crHi, cr);
            }
    return span;
}

namespace {

inline uint8_t pairWeight(const uint8_t *uv, int x, const uint8_t *weights)
{
    return weights[size_t(uv[2 * x]) * 256 + uv[2 * x + 1]];
}

#if TDX_AVX2
// Sixteen pairs a step: a step with no pair inside the span is sixteen zeros, the others are
// looked up one by one. How far it got; `seen` collects the weights.
__attribute__((target("avx2"))) int pairWeightsAvx2(const uint8_t *uv, int pairs, const uint8_t *weights,
                                                    ChromaSpan span, uint8_t *out, uint8_t &seen)
{
    if (span.cbLo > span.cbHi || span.crLo > span.crHi) {
        std::memset(out, 0, size_t(pairs));
        return pairs;
    }
    const __m256i lo = _mm256_set1_epi16(int16_t(span.cbLo | span.crLo << 8));
    const __m256i hi = _mm256_set1_epi16(int16_t(span.cbHi | span.crHi << 8));
    const __m256i ones = _mm256_set1_epi8(-1);
    int x = 0;
    for (; x + 16 <= pairs; x += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(uv + 2 * x));
        const __m256i inByte = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v, lo), v),
                                                _mm256_cmpeq_epi8(_mm256_min_epu8(v, hi), v));
        if (_mm256_testz_si256(_mm256_cmpeq_epi16(inByte, ones), ones)) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_setzero_si128());
            continue;
        }
        for (int k = x; k < x + 16; ++k)
            seen |= out[k] = pairWeight(uv, k, weights);
    }
    return x;
}
#endif

} // namespace

bool pairWeights(const uint8_t *uv, int pairs, const uint8_t *weights, ChromaSpan span, uint8_t *out, Path path)
{
    uint8_t seen = 0;
    int x = 0;
#if TDX_AVX2
    if (widePath(path))
        x = pairWeightsAvx2(uv, pairs, weights, span, out, seen);
#else
    (void)span;
    (void)path;
#endif
    for (; x < pairs; ++x)
        seen |= out[x] = pairWeight(uv, x, weights);
    return seen != 0;
}

namespace {

// Chroma pair x of a block row lifted at its block's mean luma (rows l0 and l1).
inline void liftPair(const uint8_t *l0, const uint8_t *l1, const uint8_t *s, const uint16_t *gain, uint8_t *d, int x)
{
    const int k = gain[(l0[2 * x] + l0[2 * x + 1] + l1[2 * x] + l1[2 * x + 1] + 2) >> 2];
    for (int c = 0; c < 2; ++c) {
        const int v = 128 + (((int(s[2 * x + c]) - 128) * k + 128) >> 8);
        d[2 * x + c] = uint8_t(std::clamp(v, 16, 240));
    }
}

#if TDX_AVX2
// 32 luma bytes a step through the table: each of its sixteen rows of sixteen is a byte
// shuffle, kept where the byte's high half picks that row. How far it got.
__attribute__((target("avx2"))) int liftLumaAvx2(const uint8_t *s, const uint8_t *luma, int w, uint8_t *d)
{
    const __m256i low = _mm256_set1_epi8(0x0f);
    __m256i rows[16];
    for (int j = 0; j < 16; ++j)
        rows[j] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(luma + 16 * j)));
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + x));
        const __m256i at = _mm256_and_si256(v, low), high = _mm256_and_si256(_mm256_srli_epi16(v, 4), low);
        __m256i out = _mm256_setzero_si256();
        for (int j = 0; j < 16; ++j)
            out = _mm256_blendv_epi8(out, _mm256_shuffle_epi8(rows[j], at),
                                     _mm256_cmpeq_epi8(high, _mm256_set1_epi8(char(j))));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + x), out);
    }
    return x;
}

// Sixteen pairs a step: the means in 16-bit lanes, their gains looked up, and
// ((c − 128) × k + 128) >> 8 as one rounding multiply of 2(c − 128) by 64k (exact while
// 64k < 2^15, `gain64` holding 64k). How far it got.
__attribute__((target("avx2"))) int liftChromaAvx2(const uint8_t *l0, const uint8_t *l1, const uint8_t *s,
                                                   const uint16_t *gain64, uint8_t *d, int pairs)
{
    const __m256i ones = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2), mid = _mm256_set1_epi16(128);
    const __m256i lowest = _mm256_set1_epi16(16), highest = _mm256_set1_epi16(240);
    alignas(32) uint16_t mean[16], k[32];
    int x = 0;
    for (; x + 16 <= pairs; x += 16) {
        const __m256i a = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(l0 + 2 * x)), ones);
        const __m256i b = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(l1 + 2 * x)), ones);
        _mm256_store_si256(reinterpret_cast<__m256i *>(mean),
                           _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), two), 2));
        for (int i = 0; i < 16; ++i)
            k[2 * i] = k[2 * i + 1] = gain64[mean[i]];
        const __m128i *src = reinterpret_cast<const __m128i *>(s + 2 * x);
        __m256i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i c = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(src + h)), mid);
            const __m256i v = _mm256_add_epi16(
                mid, _mm256_mulhrs_epi16(_mm256_add_epi16(c, c),
                                         _mm256_load_si256(reinterpret_cast<const __m256i *>(k + 16 * h))));
            half[h] = _mm256_min_epi16(_mm256_max_epi16(v, lowest), highest);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 2 * x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(half[0], half[1]), 0xd8));
    }
    return x;
}
#endif

} // namespace

void liftNv12(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int w, int h, const uint8_t *luma,
              const uint16_t *gain, uint8_t *outY, int outYStride, uint8_t *outUv, int outUvStride, Path path)
{
    bool wide = widePath(path);
#if TDX_AVX2
    uint16_t gain64[256];
    for (int i = 0; i < 256 && wide; ++i) {
        wide = gain[i] < 512;
        gain64[i] = uint16_t(gain[i] << 6);
    }
#endif
    for (int row = 0; row < h; ++row) {
        const uint8_t *s = y + size_t(row) * size_t(yStride);
        uint8_t *d = outY + size_t(row) * size_t(outYStride);
        int x = 0;
#if TDX_AVX2
        if (wide)
            x = liftLumaAvx2(s, luma, w, d);
#endif
        for (; x < w; ++x)
            d[x] = luma[s[x]];
    }
    for (int row = 0; row < h / 2; ++row) {
        const uint8_t *l0 = y + size_t(2 * row) * size_t(yStride), *l1 = l0 + yStride;
        const uint8_t *s = uv + size_t(row) * size_t(uvStride);
        uint8_t *d = outUv + size_t(row) * size_t(outUvStride);
        int x = 0;
#if TDX_AVX2
        if (wide)
            x = liftChromaAvx2(l0, l1, s, gain64, d, w / 2);
#endif
        for (; x < w / 2; ++x)
            liftPair(l0, l1, s, gain, d, x);
    }
}

namespace {

#if TDX_AVX2
// 32 bytes a step through the sum of absolute differences from 0; how far it got.
__attribute__((target("avx2"))) int rowSumAvx2(const uint8_t *row, int w, uint64_t &sum)
{
    __m256i total = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= w; x += 32)
        total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + x)),
                                                        _mm256_setzero_si256()));
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), total);
    sum += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    return x;
}
#endif

} // namespace

uint64_t planeSum(const uint8_t *plane, int stride, int w, int h, Path path)
{
    const bool wide = widePath(path);
    uint64_t sum = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = plane + size_t(y) * size_t(stride);
        int x = 0;
#if TDX_AVX2
        if (wide)
            x = rowSumAvx2(row, w, sum);
#else
        (void)wide;
#endif
        for (; x < w; ++x)
            sum += row[x];
    }
    return sum;
}

double meanLuma(ConstBgra src)
{
    if (!src.valid())
        return -1;
    double sum = 0;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *p = px(src, 0, y);
        for (int x = 0; x < src.width; ++x)
            sum += 0.299 * p[4 * x + 2] + 0.587 * p[4 * x + 1] + 0.114 * p[4 * x];
    }
    return sum / (double(src.width) * src.height) * 219.0 / 255.0 + 16.0;
}

} // namespace tandro::video
