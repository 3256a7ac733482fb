#include "PictureScale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define TDX_AVX2 1
#include <immintrin.h>
// The 256-bit values never cross a call between functions built for different processors.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tandro::video::detail {
namespace {

// Source positions in 1/256 pixel steps for each destination column (or row) of a scale
// from `from` to `to` samples, centres lined up.
std::vector<int> positions(int from, int to)
{
    std::vector<int> at(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i)
        at[size_t(i)] = std::clamp(int((int64_t(i) * 2 + 1) * 128 * from / to) - 128, 0, (from - 1) * 256);
    return at;
}

inline uint8_t mix(int a, int b, int f)
{
    // a × 256 + (b − a) × f, written so that every term stays positive and below 65536.
    return uint8_t((a * (256 - f) + b * f + 128) >> 8);
}

#if defined(__SSE2__)
// Four output pixels a step, each from the two neighbouring source pixels read as one 8-byte
// load; stops before an output pixel whose right neighbour would lie past the row.
int widenRow4(const uint8_t *r, int w, const int *xs, const uint16_t *weights, int ow, uint8_t *o)
{
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const auto two = [&](int x) {
        const __m128i pa = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(r + 4 * (xs[x] >> 8)));
        const __m128i pb = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(r + 4 * (xs[x + 1] >> 8)));
        const auto weight = [&](int i) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights + 8 * i));
        };
        const __m128i ma = _mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), weight(x));
        const __m128i mb = _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), weight(x + 1));
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(ma, mb), _mm_unpackhi_epi64(ma, mb));
        return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
    };
    int x = 0;
    for (; x + 4 <= ow && (xs[x + 3] >> 8) + 1 < w; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 4 * x), _mm_packus_epi16(two(x), two(x + 2)));
    return x;
}

// Per output pixel: 256 - f for the left pixel's four bytes, f for the right one's.
std::vector<uint16_t> pairWeights(const std::vector<int> &xs)
{
    std::vector<uint16_t> out(xs.size() * 8);
    for (size_t i = 0; i < xs.size(); ++i) {
        const uint16_t f = uint16_t(xs[i] & 255);
        std::fill_n(out.begin() + std::ptrdiff_t(8 * i), 4, uint16_t(256 - f));
        std::fill_n(out.begin() + std::ptrdiff_t(8 * i + 4), 4, f);
    }
    return out;
}

void blendRowsSse2(const uint8_t *r0, const uint8_t *r1, int ay, uint8_t *o, size_t n, size_t &i)
{
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const __m128i w0 = _mm_set1_epi16(short(256 - ay)), w1 = _mm_set1_epi16(short(ay));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r1 + i));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1));
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(o + i),
            _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, round), 8), _mm_srli_epi16(_mm_add_epi16(hi, round), 8)));
    }
}
#endif

#if defined(__SSE2__)
// Sixteen one-byte outputs a step: each source pair is read as one 16-bit word; stops before an
// output whose right neighbour would lie past the row.
int widenRow1(const uint8_t *r, int w, const int *xs, int ow, uint8_t *o)
{
    const __m128i low = _mm_set1_epi16(0xff), round = _mm_set1_epi16(128), full = _mm_set1_epi16(256);
    int x = 0;
    for (; x + 16 <= ow && (xs[x + 15] >> 8) + 1 < w; x += 16) {
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            alignas(16) uint16_t pair[8], frac[8];
            for (int i = 0; i < 8; ++i) {
                const int at = xs[x + 8 * k + i];
                std::memcpy(&pair[i], r + (at >> 8), 2);
                frac[i] = uint16_t(at & 255);
            }
            const __m128i pairs = _mm_load_si128(reinterpret_cast<const __m128i *>(pair));
            const __m128i f = _mm_load_si128(reinterpret_cast<const __m128i *>(frac));
            const __m128i a = _mm_and_si128(pairs, low), b = _mm_srli_epi16(pairs, 8);
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(full, f)), _mm_mullo_epi16(b, f));
            half[k] = _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + x), _mm_packus_epi16(half[0], half[1]));
    }
    return x;
}
#endif

} // namespace

void scaleRowsTo(const uint8_t *img, int w, int h, int ch, int ow, int oh, Path path,
                 const std::function<uint8_t *(int)> &dest, const std::function<void(int)> &done)
{
    const std::vector<int> xs = positions(w, ow), ys = positions(h, oh);
    const size_t rowBytes = size_t(ow) * size_t(ch);
    // Reused between calls: a fresh buffer of this size would be mapped and zeroed each time.
    thread_local std::vector<uint8_t> wide;
    wide.resize(rowBytes * size_t(h));
#if defined(__SSE2__)
    const std::vector<uint16_t> weights = ch == 4 && path != Path::Scalar ? pairWeights(xs) : std::vector<uint16_t>{};
#endif
    for (int y = 0; y < h; ++y) {
        const uint8_t *r = img + size_t(y) * size_t(w) * size_t(ch);
        uint8_t *o = wide.data() + size_t(y) * rowBytes;
        int x = 0;
#if defined(__SSE2__)
        if (ch == 4 && path != Path::Scalar)
            x = widenRow4(r, w, xs.data(), weights.data(), ow, o);
        else if (ch == 1 && path != Path::Scalar)
            x = widenRow1(r, w, xs.data(), ow, o);
#endif
        for (; x < ow; ++x) {
            const int fx = xs[size_t(x)], x0 = fx >> 8, x1 = std::min(x0 + 1, w - 1), ax = fx & 255;
            for (int k = 0; k < ch; ++k)
                o[size_t(x) * size_t(ch) + size_t(k)] = mix(r[x0 * ch + k], r[x1 * ch + k], ax);
        }
    }
    for (int y = 0; y < oh; ++y) {
        const int fy = ys[size_t(y)], y0 = fy >> 8, y1 = std::min(y0 + 1, h - 1), ay = fy & 255;
        const uint8_t *__restrict r0 = wide.data() + size_t(y0) * rowBytes;
        const uint8_t *__restrict r1 = wide.data() + size_t(y1) * rowBytes;
        uint8_t *__restrict o = dest(y);
        size_t i = 0;
#if defined(__SSE2__)
        if (path != Path::Scalar)
            blendRowsSse2(r0, r1, ay, o, rowBytes, i);
#endif
        for (; i < rowBytes; ++i)
            o[i] = mix(r0[i], r1[i], ay);
        done(y);
    }
}

void scaleRows(const uint8_t *img, int w, int h, int ch, uint8_t *out, int ow, int oh, int ostride, Path path)
{
    scaleRowsTo(
        img, w, h, ch, ow, oh, path, [&](int y) { return out + size_t(y) * size_t(ostride); }, [](int) {});
}

namespace {

// Where output pixel i starts, rounded so the blocks are centred on the pixels they stand for.
void blockEdges(std::vector<int> &edge, int outLength, int length, int num, int den)
{
    edge.resize(size_t(outLength) + 1);
    for (int i = 0; i <= outLength; ++i)
        edge[size_t(i)] = int(std::min<int64_t>(length, (2 * int64_t(i) * num + den) / (2 * int64_t(den))));
    // Every block holds a pixel, the last ones the plane's last.
    for (int i = 0; i < outLength; ++i) {
        edge[size_t(i)] = std::min(edge[size_t(i)], length - 1);
        edge[size_t(i) + 1] = std::max(edge[size_t(i) + 1], edge[size_t(i)] + 1);
    }
}

// Byte i of rows [top, bottom) added up.
inline uint32_t columnTotal(const uint8_t *img, int stride, int top, int bottom, int i)
{
    uint32_t total = 0;
    for (int row = top; row < bottom; ++row)
        total += img[size_t(row) * size_t(stride) + size_t(i)];
    return total;
}

// A block's mean from its total and the reciprocal of its size.
inline uint8_t blockMean(uint32_t total, float scale)
{
    return uint8_t(std::min(255.0f, float(total) * scale + 0.5f));
}

#if TDX_AVX2
// Running totals of eight lanes of `ch` interleaved channels, each channel on its own, with
// `carry` (the totals so far) added; `carry` becomes the last pixel's.
template <int ch> __attribute__((target("avx2"))) inline __m256i runningTotals(__m256i v, __m256i &carry)
{
    if (ch == 1) {
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        v = _mm256_add_epi32(v, _mm256_permute2x128_si256(_mm256_shuffle_epi32(v, 0xff), v, 0x08));
        v = _mm256_add_epi32(v, carry);
        carry = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    } else {
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        v = _mm256_add_epi32(v, _mm256_permute2x128_si256(_mm256_shuffle_epi32(v, 0xee), v, 0x08));
        v = _mm256_add_epi32(v, carry);
        carry = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(6, 7, 6, 7, 6, 7, 6, 7));
    }
    return v;
}

// Each byte's total over rows [top, bottom), as running totals along the row: run[(x + 1) ×
// ch + c] holds channel c of pixels [0, x], so a block's total is the difference of two.
// Sixteen bytes a step, the rows added in registers; the rest byte by byte.
template <int ch>
__attribute__((target("avx2"))) void runningColumnTotalsAvx2(const uint8_t *img, int stride, int top, int bottom,
                                                             int n, uint32_t *run)
{
    __m256i carry = _mm256_setzero_si256();
    for (int c = 0; c < ch; ++c)
        run[c] = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
        const uint8_t *src = img + size_t(top) * size_t(stride) + size_t(i);
        for (int row = top; row < bottom; ++row, src += stride) {
            lo = _mm256_add_epi32(lo, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src))));
            hi = _mm256_add_epi32(hi,
                                  _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 8))));
        }
        lo = runningTotals<ch>(lo, carry);
        hi = runningTotals<ch>(hi, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(run + ch + i), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(run + ch + i + 8), hi);
    }
    for (; i < n; ++i)
        run[ch + i] = run[i] + columnTotal(img, stride, top, bottom, i);
}

// Each 128-bit half's last pixel of `ch` 16-bit channels across the whole half.
template <int ch> __attribute__((target("avx2"))) inline __m256i lastPixel16(__m256i x)
{
    return ch == 1 ? _mm256_shuffle_epi32(_mm256_shufflehi_epi16(x, 0xff), 0xff) : _mm256_shuffle_epi32(x, 0xff);
}

// Sixteen-bit running totals, as runningTotals: sixteen lanes, in order.
template <int ch> __attribute__((target("avx2"))) inline __m256i runningTotals16(__m256i v, __m256i &carry)
{
    if (ch == 1)
        v = _mm256_add_epi16(v, _mm256_slli_si256(v, 2));
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 4));
    v = _mm256_add_epi16(v, _mm256_slli_si256(v, 8));
    const __m256i low = lastPixel16<ch>(v);
    v = _mm256_add_epi16(v, _mm256_permute2x128_si256(low, low, 0x08));
    v = _mm256_add_epi16(v, carry);
    const __m256i high = lastPixel16<ch>(v);
    carry = _mm256_permute2x128_si256(high, high, 0x11);
    return v;
}

// runningColumnTotalsAvx2 in 16 bits, wrapping: exact for blocks whose totals stay below 2^16.
template <int ch>
__attribute__((target("avx2"))) void runningColumnTotals16Avx2(const uint8_t *img, int stride, int top, int bottom,
                                                               int n, uint16_t *run)
{
    __m256i carry = _mm256_setzero_si256();
    for (int c = 0; c < ch; ++c)
        run[c] = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i v = _mm256_setzero_si256();
        const uint8_t *src = img + size_t(top) * size_t(stride) + size_t(i);
        for (int row = top; row < bottom; ++row, src += stride)
            v = _mm256_add_epi16(v, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src))));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(run + ch + i), runningTotals16<ch>(v, carry));
    }
    for (; i < n; ++i)
        run[ch + i] = uint16_t(run[i] + columnTotal(img, stride, top, bottom, i));
}

// Output bytes [0, n) from the running totals at the block edges (`edge`, one more pixel than
// the output) and each byte's reciprocal block width: eight a step; how far it got. Totals
// must stay below 2^31, where the signed conversion is exact; 16-bit ones (`narrow`) wrap, their
// differences masked.
template <bool narrow>
__attribute__((target("avx2"))) int blockMeansAvx2(const uint32_t *edge, const float *across, float down, int ch,
                                                   int n, uint8_t *dst)
{
    const __m256 downs = _mm256_set1_ps(down), half = _mm256_set1_ps(0.5f), top = _mm256_set1_ps(255.0f);
    const __m256i mask = _mm256_set1_epi32(narrow ? 0xffff : -1);
    int o = 0;
    for (; o + 8 <= n; o += 8) {
        const __m256i total =
            _mm256_and_si256(_mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(edge + o + ch)),
                                              _mm256_loadu_si256(reinterpret_cast<const __m256i *>(edge + o))),
                             mask);
        const __m256 scale = _mm256_mul_ps(_mm256_loadu_ps(across + o), downs);
        const __m256 v = _mm256_min_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(total), scale), half), top);
        const __m256i q = _mm256_cvttps_epi32(v);
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(dst + o), _mm_packus_epi16(words, words));
    }
    return o;
}
#endif

template <int ch>
void boxShrinkOf(const uint8_t *img, int stride, int w, int h, uint8_t *out, int ow, int oh, int ostride, int num,
                 int den, int rowNum, int rowDen, [[maybe_unused]] bool wide)
{
    thread_local std::vector<uint32_t> sums;
    thread_local std::vector<int> columns, rows;
    thread_local std::vector<float> across, acrossBytes;
    sums.resize(size_t(w + 1) * ch);
    blockEdges(columns, ow, w, num, den);
    blockEdges(rows, oh, h, rowNum, rowDen);
    across.resize(size_t(ow));
    acrossBytes.resize(size_t(ow) * ch);
    int widest = 0;
    for (int x = 0; x < ow; ++x) {
        across[size_t(x)] = 1.0f / float(columns[size_t(x) + 1] - columns[size_t(x)]);
        for (int c = 0; c < ch; ++c)
            acrossBytes[size_t(x) * ch + size_t(c)] = across[size_t(x)];
        widest = std::max(widest, columns[size_t(x) + 1] - columns[size_t(x)]);
    }
#if TDX_AVX2
    thread_local std::vector<uint16_t> sums16;
    thread_local std::vector<int32_t> edgeAt;
    thread_local std::vector<uint32_t> edges;
    if (wide) {
        // Where each block edge's running total sits.
        edgeAt.resize(size_t(ow + 1) * ch);
        for (int x = 0; x <= ow; ++x)
            for (int c = 0; c < ch; ++c)
                edgeAt[size_t(x) * ch + size_t(c)] = columns[size_t(x)] * ch + c;
        edges.resize(size_t(ow + 1) * ch);
        sums16.resize(size_t(w + 1) * ch);
    }
#endif
    // Rows are summed into column totals, each source byte read once; then each total of a block
    // is scaled by its reciprocal, not divided.
    for (int oy = 0; oy < oh; ++oy) {
        const int top = rows[size_t(oy)], bottom = rows[size_t(oy) + 1];
        uint32_t *__restrict sum = sums.data();
        const float down = 1.0f / float(bottom - top);
        uint8_t *dst = out + size_t(oy) * size_t(ostride);
#if TDX_AVX2
        if (wide) {
            // Running totals (wrapping, their differences exact) picked at the block edges: a
            // block's total is its right edge's less its left's. Half-width totals where no
            // block can reach 2^16, as at the stage's own ratios: half the additions.
            const int64_t largest = int64_t(widest) * (bottom - top) * 255;
            const size_t edgeCount = edges.size();
            const int32_t *at = edgeAt.data();
            int o = 0;
            if (largest < (int64_t(1) << 16)) {
                runningColumnTotals16Avx2<ch>(img, stride, top, bottom, w * ch, sums16.data());
                const uint16_t *run = sums16.data();
                for (size_t e = 0; e < edgeCount; ++e)
                    edges[e] = run[at[e]];
                o = blockMeansAvx2<true>(edges.data(), acrossBytes.data(), down, ch, ow * ch, dst);
                for (; o < ow * ch; ++o)
                    dst[o] = blockMean(uint16_t(edges[size_t(o + ch)] - edges[size_t(o)]), acrossBytes[size_t(o)] * down);
                continue;
            }
            runningColumnTotalsAvx2<ch>(img, stride, top, bottom, w * ch, sum);
            for (size_t e = 0; e < edgeCount; ++e)
                edges[e] = sum[at[e]];
            if (largest < (int64_t(1) << 31))
                o = blockMeansAvx2<false>(edges.data(), acrossBytes.data(), down, ch, ow * ch, dst);
            for (; o < ow * ch; ++o)
                dst[o] = blockMean(edges[size_t(o + ch)] - edges[size_t(o)], acrossBytes[size_t(o)] * down);
            continue;
        }
#endif
        const uint8_t *__restrict first = img + size_t(top) * size_t(stride);
        for (int i = 0; i < w * ch; ++i)
            sum[i] = first[i];
        for (int row = top + 1; row < bottom; ++row) {
            const uint8_t *__restrict src = img + size_t(row) * size_t(stride);
            for (int i = 0; i < w * ch; ++i)
                sum[i] += src[i];
        }
        for (int ox = 0; ox < ow; ++ox) {
            const int left = columns[size_t(ox)], right = columns[size_t(ox) + 1];
            const float scale = across[size_t(ox)] * down;
            for (int c = 0; c < ch; ++c) {
                uint32_t total = 0;
                for (int x = left; x < right; ++x)
                    total += sum[size_t(x) * ch + size_t(c)];
                dst[size_t(ox) * ch + size_t(c)] = blockMean(total, scale);
            }
        }
    }
}

} // namespace

void boxShrink(const uint8_t *img, int stride, int w, int h, int ch, uint8_t *out, int ow, int oh, int ostride, int num,
               int den, int rowNum, int rowDen, Path path)
{
    if (!img || !out || w < 1 || h < 1 || ow < 1 || oh < 1 || den < 1 || rowDen < 1)
        return;
    const bool wide = widePath(path);
    if (ch == 1)
        boxShrinkOf<1>(img, stride, w, h, out, ow, oh, ostride, num, den, rowNum, rowDen, wide);
    else if (ch == 2)
        boxShrinkOf<2>(img, stride, w, h, out, ow, oh, ostride, num, den, rowNum, rowDen, wide);
}

} // namespace tandro::video::detail
