/*
 * Shrinks four-byte pixels to a quarter of each side and blurs them with a box filter, edge pixels
 * repeated outwards. The blur runs across all rows first and then down the columns of that result,
 * so the second half must not start early. Sums are divided by multiplying with a 16-bit
 * fixed-point reciprocal. SSE2 versions do the bulk of the work where they apply, with the same
 * rounding as the scalar loops, which finish leftover pixels and take the radii too large for
 * 16-bit sums.
 */
#include "BoxPass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::video::detail {
namespace {

// Sums of up to 257 bytes fit 16 bits, and 65536 / (2r + 1) + 1 does too once r >= 1.
constexpr int kMaxRadius16 = 127;

// Fills one output row from column `from` on, so it can finish what the vector loop left. Each
// channel is the rounded mean of a 4 x 4 block: a sum of 24 gives (24 + 8) >> 4 = 2.
void reduceScalar(const uint8_t *src, int stride, uint8_t *dst, int qw, int y, int from, int span)
{
    for (int x = from; x < span; ++x)
        for (int k = 0; k < 4; ++k) {
            int acc = 0;
            for (int j = 0; j < 4; ++j) {
                const uint8_t *p = src + size_t(y * 4 + j) * size_t(stride) + size_t(x) * 16 + size_t(k);
                acc += p[0] + p[4] + p[8] + p[12];
            }
            dst[(size_t(y) * size_t(qw) + size_t(x)) * 4 + size_t(k)] = uint8_t((acc + 8) >> 4);
        }
}

// The original per-byte loops: 2r + 1 taps across each row, a running sum down each column.
void boxPassScalar(uint8_t *img, int w, int h, int r)
{
    // The added 1 makes up for the truncated division, so flat areas keep their value. For r = 2
    // it is 13108, and five taps of 255 give 1275 * 13108 >> 16 = 255; with 13107 the result would
    // be 254.
    const int inv = (1 << 16) / (2 * r + 1) + 1;
    const size_t rowBytes = size_t(w) * 4;
    std::vector<int> line(rowBytes);
    std::vector<uint8_t> pad(size_t(w + 2 * r) * 4);
    for (int y = 0; y < h; ++y) {
        uint8_t *p = img + size_t(y) * rowBytes;
        for (int i = 0; i < r; ++i) {
            std::memcpy(pad.data() + size_t(i) * 4, p, 4);
            std::memcpy(pad.data() + size_t(w + r + i) * 4, p + size_t(w - 1) * 4, 4);
        }
        std::memcpy(pad.data() + size_t(r) * 4, p, rowBytes);
        std::fill(line.begin(), line.end(), 0);
        // Tap k adds the whole padded row shifted by k pixels, so output pixel x covers padded
        // pixels x to x + 2r, centred on source pixel x.
        for (int k = 0; k <= 2 * r; ++k)
            for (size_t i = 0; i < rowBytes; ++i)
                line[i] += pad[size_t(k) * 4 + i];
        for (size_t i = 0; i < rowBytes; ++i)
            p[i] = uint8_t((line[i] * inv) >> 16);
    }
    // The running sum still needs rows that the loop below has already written over, so it reads
    // from a copy.
    const std::vector<uint8_t> src(img, img + rowBytes * size_t(h));
    std::fill(line.begin(), line.end(), 0);
    for (int j = -r; j <= r; ++j)
        for (size_t i = 0; i < rowBytes; ++i)
            line[i] += src[size_t(std::clamp(j, 0, h - 1)) * rowBytes + i];
    for (int y = 0; y < h; ++y) {
        uint8_t *p = img + size_t(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i)
            p[i] = uint8_t((line[i] * inv) >> 16);
        // Moves the window one row down. With r = 1, row 0 sums rows 0, 0, 1; adding row 2 and
        // taking away row 0 leaves 0, 1, 2 for row 1.
        const uint8_t *add = src.data() + size_t(std::min(y + r + 1, h - 1)) * rowBytes;
        const uint8_t *sub = src.data() + size_t(std::max(y - r, 0)) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i)
            line[i] += add[i] - sub[i];
    }
}

#if defined(__SSE2__)
// Four bytes become four 16-bit lanes in the low half, the high half zero. The memcpy allows any
// alignment.
inline __m128i widen4(const uint8_t *p)
{
    int v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

// Two rows at once, one pixel's four 16-bit sums per row in each half of a register, so the
// two running sums overlap. `a` and `b` are padded copies (r end pixels repeated each side).
void rowPair16(const uint8_t *a, const uint8_t *b, uint8_t *outA, uint8_t *outB, int w, int r, __m128i inv)
{
    __m128i s = _mm_setzero_si128();
    for (int k = 0; k <= 2 * r; ++k)
        s = _mm_add_epi16(s, _mm_unpacklo_epi64(widen4(a + 4 * k), widen4(b + 4 * k)));
    for (int x = 0; x < w; ++x) {
        // The high half of the 16 x 16 bit product is the scalar path's (sum * inv) >> 16. After
        // packing, bytes 0 to 3 belong to row a and bytes 4 to 7 to row b.
        const __m128i o = _mm_mulhi_epu16(s, inv);
        const __m128i bytes = _mm_packus_epi16(o, o);
        const int lo = _mm_cvtsi128_si32(bytes), hi = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
        std::memcpy(outA + 4 * x, &lo, 4);
        std::memcpy(outB + 4 * x, &hi, 4);
        // The last pixel must not slide the window on: the next pixel to add would be w + 2r, just
        // past the padded row.
        if (x + 1 == w)
            break;
        const int in = 4 * (x + 2 * r + 1), outAt = 4 * x;
        s = _mm_add_epi16(s, _mm_unpacklo_epi64(widen4(a + in), widen4(b + in)));
        s = _mm_sub_epi16(s, _mm_unpacklo_epi64(widen4(a + outAt), widen4(b + outAt)));
    }
}

// Small radii: the 2r + 1 taps summed straight across a padded row, four pixels a step.
void rowTaps16(const uint8_t *pad, uint8_t *out, int w, int r, __m128i inv, int invScalar)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    // The furthest load ends at padded pixel x + 2r + 3, which x + 4 <= w keeps inside the row.
    for (; x + 4 <= w; x += 4) {
        __m128i lo = zero, hi = zero;
        for (int k = 0; k <= 2 * r; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pad + 4 * (x + k)));
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * x),
                         _mm_packus_epi16(_mm_mulhi_epu16(lo, inv), _mm_mulhi_epu16(hi, inv)));
    }
    for (; x < w; ++x)
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int k = 0; k <= 2 * r; ++k)
                sum += pad[4 * (x + k) + c];
            out[4 * x + c] = uint8_t((sum * invScalar) >> 16);
        }
}

// `pad` must hold w + 2r pixels. Because the row is copied, the output may overwrite the source
// row.
void padRow(const uint8_t *p, int w, int r, uint8_t *pad)
{
    for (int i = 0; i < r; ++i) {
        std::memcpy(pad + size_t(i) * 4, p, 4);
        std::memcpy(pad + size_t(w + r + i) * 4, p + size_t(w - 1) * 4, 4);
    }
    std::memcpy(pad + size_t(r) * 4, p, size_t(w) * 4);
}

// Does the whole blur in 16-bit sums, for radii from 1 to kMaxRadius16. `src` may be `img` itself
// when both have the same stride, as each row is padded into a copy before it is written.
void boxPass16(const uint8_t *src, int srcStride, uint8_t *img, int w, int h, int r)
{
    const int inv = (1 << 16) / (2 * r + 1) + 1;
    const __m128i inv16 = _mm_set1_epi16(short(inv));
    const size_t rowBytes = size_t(w) * 4;
    const size_t padBytes = size_t(w + 2 * r) * 4;
    // Kept per thread to save allocations between calls. Old contents do no harm: pads and ring
    // slots are written before they are read, and the sums are zeroed.
    thread_local std::vector<uint8_t> pads, ring;
    thread_local std::vector<uint16_t> line;
    pads.resize(2 * padBytes);
    constexpr int kTapsUpTo = 3;
    // Only one of the two row loops runs. Up to radius 3, at most 7 taps are summed directly;
    // beyond that the running sum keeps the work per pixel independent of the radius.
    for (int y = 0; y < h && r <= kTapsUpTo; ++y) {
        padRow(src + size_t(y) * size_t(srcStride), w, r, pads.data());
        rowTaps16(pads.data(), img + size_t(y) * rowBytes, w, r, inv16, inv);
    }
    for (int y = 0; y < h && r > kTapsUpTo; y += 2) {
        uint8_t *pa = img + size_t(y) * rowBytes;
        // With an odd height the last row is paired with itself, and both outputs write the same
        // bytes to it.
        uint8_t *pb = y + 1 < h ? pa + rowBytes : pa;
        const uint8_t *sa = src + size_t(y) * size_t(srcStride);
        padRow(sa, w, r, pads.data());
        padRow(y + 1 < h ? sa + srcStride : sa, w, r, pads.data() + padBytes);
        rowPair16(pads.data(), pads.data() + padBytes, pa, pb, w, r, inv16);
    }
    // Down the columns: the r + 1 rows a sum still has to take away are kept in a ring,
    // as each row is written over once it is done.
    const int slots = r + 1;
    ring.resize(size_t(slots) * rowBytes);
    line.assign(rowBytes, 0);
    uint16_t *acc = line.data();
    for (int j = -r; j <= r; ++j) {
        const uint8_t *q = img + size_t(std::clamp(j, 0, h - 1)) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i)
            acc[i] = uint16_t(acc[i] + q[i]);
    }
    const __m128i zero = _mm_setzero_si128();
    const size_t vec = rowBytes & ~size_t(15);
    for (int y = 0; y < h; ++y) {
        uint8_t *p = img + size_t(y) * rowBytes;
        // Saved before the row is overwritten below. With r = 4 there are 5 slots: at y = 7 they
        // hold rows 3 to 7, and row 3, the one to take away, sits in slot 3.
        std::memcpy(ring.data() + size_t(y % slots) * rowBytes, p, rowBytes);
        const bool last = y + 1 == h;
        // Before the last row this lies below y, so it still holds the row pass's result. On the
        // last row it is the row being written, which is why the sums are not moved on there.
        const uint8_t *add = img + size_t(std::min(y + r + 1, h - 1)) * rowBytes;
        const uint8_t *sub = ring.data() + size_t(std::max(y - r, 0) % slots) * rowBytes;
        for (size_t i = 0; i < vec; i += 16) {
            __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(acc + i));
            __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(acc + i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i),
                             _mm_packus_epi16(_mm_mulhi_epu16(lo, inv16), _mm_mulhi_epu16(hi, inv16)));
            if (last)
                continue;
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(add + i));
            const __m128i out = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sub + i));
            lo = _mm_sub_epi16(_mm_add_epi16(lo, _mm_unpacklo_epi8(in, zero)), _mm_unpacklo_epi8(out, zero));
            hi = _mm_sub_epi16(_mm_add_epi16(hi, _mm_unpackhi_epi8(in, zero)), _mm_unpackhi_epi8(out, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(acc + i), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(acc + i + 8), hi);
        }
        for (size_t i = vec; i < rowBytes; ++i) {
            p[i] = uint8_t((acc[i] * inv) >> 16);
            if (!last)
                acc[i] = uint16_t(acc[i] + add[i] - sub[i]);
        }
    }
}

// Four output pixels from 16 pixels of four rows: the rows are summed in 16 bits, then each
// run of four pixels.
void reduceRowSse2(const uint8_t *src, int stride, uint8_t *dst, int span, int &x)
{
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= span; x += 4) {
        __m128i pairs[8];
        for (auto &p : pairs)
            p = zero;
        for (int j = 0; j < 4; ++j) {
            const uint8_t *row = src + size_t(j) * size_t(stride) + size_t(x) * 16;
            for (int m = 0; m < 4; ++m) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 16 * m));
                pairs[2 * m] = _mm_add_epi16(pairs[2 * m], _mm_unpacklo_epi8(v, zero));
                pairs[2 * m + 1] = _mm_add_epi16(pairs[2 * m + 1], _mm_unpackhi_epi8(v, zero));
            }
        }
        // Each `pairs` entry holds two neighbouring pixels summed over four rows. Adding two
        // entries, then the two halves of the result, gives the total of 16 pixels, at most 4080
        // per channel.
        __m128i out[4];
        for (int m = 0; m < 4; ++m)
            out[m] = _mm_add_epi16(pairs[2 * m], pairs[2 * m + 1]);
        const __m128i round = _mm_set1_epi16(8);
        const __m128i u = _mm_add_epi16(_mm_unpacklo_epi64(out[0], out[1]), _mm_unpackhi_epi64(out[0], out[1]));
        const __m128i v = _mm_add_epi16(_mm_unpacklo_epi64(out[2], out[3]), _mm_unpackhi_epi64(out[2], out[3]));
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(dst + size_t(x) * 4),
            _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(u, round), 4), _mm_srli_epi16(_mm_add_epi16(v, round), 4)));
    }
}
#endif

} // namespace

void reduceQuarter(const uint8_t *src, int stride, uint8_t *dst, int qw, int qh, Path path)
{
    const int span = std::min(qw, 4096);
    for (int y = 0; y < qh; ++y) {
        int x = 0;
#if defined(__SSE2__)
        if (path != Path::Scalar)
            reduceRowSse2(src + size_t(y) * 4 * size_t(stride), stride, dst + size_t(y) * size_t(qw) * 4, span, x);
#else
        (void)path;
#endif
        // Takes the columns the vector loop left over, or the whole span when that loop did not
        // run.
        reduceScalar(src, stride, dst, qw, y, x, span);
    }
}

void boxPass(uint8_t *img, int w, int h, int r, Path path)
{
    // In place, rows are taken as tightly packed, w * 4 bytes apart.
    boxPass(img, int(size_t(w) * 4), img, w, h, r, path);
}

// `srcStride` applies to the source only; `img` is written without gaps between rows. A radius of
// 0 or less just copies, and an empty size touches nothing.
void boxPass(const uint8_t *src, int srcStride, uint8_t *img, int w, int h, int r, Path path)
{
    if (w <= 0 || h <= 0)
        return;
    const size_t rowBytes = size_t(w) * 4;
#if defined(__SSE2__)
    if (path != Path::Scalar && r > 0 && r <= kMaxRadius16) {
        boxPass16(src, srcStride, img, w, h, r);
        return;
    }
#else
    (void)path;
#endif
    // The scalar blur works in place, so the source has to be in `img` first; the 16-bit path
    // above reads it directly.
    if (src != img)
        for (int y = 0; y < h; ++y)
            std::memcpy(img + size_t(y) * rowBytes, src + size_t(y) * size_t(srcStride), rowBytes);
    if (r > 0)
        boxPassScalar(img, w, h, r);
}

} // namespace tandro::video::detail
