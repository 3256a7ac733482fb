/*
 * Cuts a rotated square out of an NV12 frame, runs the landmark model on it and maps the points
 * back to frame pixels. sample chooses a full or half-resolution luma plane, a tap count and one
 * of three fillers: clamped, unclamped or AVX2. The fillers share the precomputed steps and the
 * order of arithmetic, so a change to one has to be made in the others. The planar RGB input, the
 * presence value and the raw points stay in the object between the stages. Two free functions give
 * the pixels a region may read and build a region from a set of face points.
 */
#include "FaceMeshRun.h"
#include "FaceShared.h"

#include "OnnxRunner.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

namespace tandro::face {

namespace {

// One plane of bytes sampled bilinearly with clamped coordinates.
struct Plane
{
    // Borrowed, not owned: it points at the frame's luma or at m_half, so it is valid only until
    // that buffer is resized.
    const uint8_t *p;
    int stride, w, h;

    // Whole coordinates are pixel centres. On the last column x1 equals x0 and fx is 0, so nothing
    // is read past the edge.
    float at(float x, float y) const
    {
        x = std::clamp(x, 0.f, float(w - 1));
        y = std::clamp(y, 0.f, float(h - 1));
        const int x0 = int(x), y0 = int(y);
        const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
        const float fx = x - float(x0), fy = y - float(y0);
        const uint8_t *r0 = p + size_t(y0) * size_t(stride), *r1 = p + size_t(y1) * size_t(stride);
        const float top = float(r0[x0]) + fx * (float(r0[x1]) - float(r0[x0]));
        const float bottom = float(r1[x0]) + fx * (float(r1[x1]) - float(r1[x0]));
        return top + fy * (bottom - top);
    }
    // The same where the point and its right and lower neighbours lie inside the plane.
    float inside(float x, float y) const
    {
        // The cast rounds towards zero, which equals floor only for coordinates of 0 or more. The
        // caller has to guarantee that, and that x0 + 1 and y0 + 1 exist.
        const int x0 = int(x), y0 = int(y);
        const float fx = x - float(x0), fy = y - float(y0);
        const uint8_t *r0 = p + size_t(y0) * size_t(stride) + x0, *r1 = r0 + stride;
        const float top = float(r0[0]) + fx * (float(r0[1]) - float(r0[0]));
        const float bottom = float(r1[0]) + fx * (float(r1[1]) - float(r1[0]));
        return top + fy * (bottom - top);
    }
};

// Cb and Cr of the interleaved chroma plane, bilinear, clamped.
void chromaAt(const Nv12View &f, float x, float y, float &cb, float &cr)
{
    // Coordinates count chroma pairs, not bytes. The lower limit of 1 keeps the clamp ranges valid
    // for a frame one pixel wide or high.
    const int cw = std::max(f.width / 2, 1), ch = std::max(f.height / 2, 1);
    x = std::clamp(x, 0.f, float(cw - 1));
    y = std::clamp(y, 0.f, float(ch - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, cw - 1), y1 = std::min(y0 + 1, ch - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const uint8_t *r0 = f.chroma + size_t(y0) * size_t(f.chromaStride);
    const uint8_t *r1 = f.chroma + size_t(y1) * size_t(f.chromaStride);
    for (int c = 0; c < 2; ++c) {
        const float top = float(r0[2 * x0 + c]) + fx * (float(r0[2 * x1 + c]) - float(r0[2 * x0 + c]));
        const float bottom = float(r1[2 * x0 + c]) + fx * (float(r1[2 * x1 + c]) - float(r1[2 * x0 + c]));
        (c == 0 ? cb : cr) = top + fy * (bottom - top);
    }
}

// The same where the pair and its right and lower neighbours lie inside the chroma plane.
void chromaInside(const Nv12View &f, float x, float y, float &cb, float &cr)
{
    // No bounds checks, under the same conditions as Plane::inside. Byte 2 * x0 starts the pair,
    // and 2 + c is the same component of the next pair.
    const int x0 = int(x), y0 = int(y);
    const float fx = x - float(x0), fy = y - float(y0);
    const uint8_t *r0 = f.chroma + size_t(y0) * size_t(f.chromaStride) + 2 * x0, *r1 = r0 + f.chromaStride;
    for (int c = 0; c < 2; ++c) {
        const float top = float(r0[c]) + fx * (float(r0[2 + c]) - float(r0[c]));
        const float bottom = float(r1[c]) + fx * (float(r1[2 + c]) - float(r1[c]));
        (c == 0 ? cb : cr) = top + fy * (bottom - top);
    }
}

using shared::sigmoid;

// Products with the reciprocal in place of divisions: the same to within a rounding step, and
// the vector path can match them to the bit.
constexpr float kInv255 = 1.f / 255.f;

// What does not change along a row or a column of the input, worked out once; each product is
// the one the per-pixel formula would take, so the samples come out the same.
struct Steps
{
    // The alignment is required by the aligned loads in fillInsideAvx2, which also steps through
    // these arrays in eights, so kSide has to be a multiple of 8.
    alignas(32) float uca[MeshRun::kSide], usa[MeshRun::kSide];
    // Room for three taps per axis, the most that sample asks for.
    float duca[3], dusa[3], dvsa[3], dvca[3];

    Steps(const Roi &roi, float e, float ca, float sa, int taps)
    {
        for (int l = 0; l < MeshRun::kSide; ++l) {
            // Distance of column l's centre from the region's centre, in frame pixels. With e = 2,
            // column 0 lies 1 pixel inside the left edge and column 1 lies 3 pixels inside.
            const float u = (float(l) + 0.5f) * e - roi.size / 2;
            uca[l] = u * ca;
            usa[l] = u * sa;
        }
        for (int m = 0; m < taps; ++m) {
            // Spreads the taps evenly over one input pixel: one tap sits at 0, two at -e/4 and
            // +e/4, three at -e/3, 0 and +e/3.
            const float d = ((float(m) + 0.5f) / float(taps) - 0.5f) * e;
            duca[m] = d * ca;
            dusa[m] = d * sa;
            dvsa[m] = d * sa;
            dvca[m] = d * ca;
        }
    }
};

// Writes the whole red plane, then green, then blue. With Clamp false the reads are unchecked, so
// the caller must first have shown that every sample lies inside both planes, as sample does with
// its within test.
template <bool Clamp, typename Luma>
void fillInput(float *input, const Nv12View &f, const Luma &luma, const Roi &roi, float e, float scale, float offX,
               float offY, int taps)
{
    const float ca = std::cos(roi.angle), sa = std::sin(roi.angle);
    constexpr int kSide = MeshRun::kSide;
    const Steps st(roi, e, ca, sa, taps);
    const float taps2 = float(taps * taps);
    float *r = input, *g = r + kSide * kSide, *b = g + kSide * kSide;
    for (int k = 0; k < kSide; ++k) {
        const float v = (float(k) + 0.5f) * e - roi.size / 2;
        const float vsa = v * sa, vca = v * ca;
        for (int l = 0; l < kSide; ++l) {
            // Rotates the offset (u, v) by the region's angle and adds the centre. The final 0.5
            // turns a frame position into an index whose whole values are pixel centres.
            const float x = roi.cx + st.uca[l] - vsa - 0.5f, y = roi.cy + st.usa[l] + vca - 0.5f;
            float sum = 0;
            for (int m = 0; m < taps; ++m)
                for (int n = 0; n < taps; ++n) {
                    // The tap grid turns with the region. scale and the offsets then lead from
                    // full-frame indices into the plane actually read, which may be the
                    // half-resolution copy.
                    const float sx = x + st.duca[m] - st.dvsa[n], sy = y + st.dusa[m] + st.dvca[n];
                    sum += Clamp ? luma.at(sx * scale + offX, sy * scale + offY)
                                 : luma.inside(sx * scale + offX, sy * scale + offY);
                }
            float cb = 128, cr = 128;
            // Chroma is read once per input pixel, from the frame itself even when luma comes from
            // the half copy. A pair covers two luma columns with its centre between them, so luma
            // index 0.5 maps to pair 0 and 2.5 to pair 1.
            if (Clamp)
                chromaAt(f, (x - 0.5f) / 2, (y - 0.5f) / 2, cb, cr);
            else
                chromaInside(f, (x - 0.5f) / 2, (y - 0.5f) / 2, cb, cr);
            // Averages the taps and expands limited-range luma: with neutral chroma, 16 ends as 0
            // and 235 as almost 1.
            const float yy = 1.164f * (sum / taps2 - 16);
            cb -= 128;
            cr -= 128;
            const size_t at = size_t(k) * kSide + size_t(l);
            r[at] = std::clamp(yy + 1.596f * cr, 0.f, 255.f) * kInv255;
            g[at] = std::clamp(yy - 0.813f * cr - 0.392f * cb, 0.f, 255.f) * kInv255;
            b[at] = std::clamp(yy + 2.017f * cb, 0.f, 255.f) * kInv255;
        }
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Byte `k` of each lane, as floats.
__attribute__((target("avx2"), always_inline)) inline __m256 byteAt(__m256i v, int k)
{
    // Byte 0 is the lowest address of the four that a gather loaded, as x86 is little-endian.
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8 * k), _mm256_set1_epi32(0xff)));
}

// A separate multiply and add, as in Plane. A fused instruction rounds once instead of twice and
// could change the last bit.
__attribute__((target("avx2"), always_inline)) inline __m256 lerp8(__m256 a, __m256 b, __m256 t)
{
    return _mm256_add_ps(a, _mm256_mul_ps(t, _mm256_sub_ps(b, a)));
}

// clamp(value, 0, 255) / 255 into `dst`, as a product like the plain path's.
__attribute__((target("avx2"), always_inline)) inline void storeUnit(float *dst, __m256 value)
{
    const __m256 top = _mm256_set1_ps(255.f);
    _mm256_storeu_ps(dst, _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(value, _mm256_setzero_ps()), top),
                                        _mm256_set1_ps(kInv255)));
}

// The half-resolution luma of one row pair, sixteen values at a time: each the rounded mean of
// its 2 x 2 block, computed exactly in 16 bits. Returns how many values it wrote.
__attribute__((target("avx2"))) int halfRowAvx2(const uint8_t *a, const uint8_t *b, uint8_t *out, int count)
{
    const __m256i ones = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2);
    int i = 0;
    // Each step loads 32 bytes from both rows, which the condition keeps within the 2 * count
    // bytes of each. The caller finishes the remaining values.
    for (; i + 16 <= count; i += 16) {
        // Multiplying by ones adds neighbouring bytes into 16-bit sums of at most 510, so both
        // rows and the rounding term stay within 1022. For 10, 11, 12 and 14 the result is (47 +
        // 2) >> 2 = 12.
        const __m256i top = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + 2 * i)), ones);
        const __m256i bottom =
            _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + 2 * i)), ones);
        const __m256i mean = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(top, bottom), two), 2);
        // Packing works within each 128-bit half, which leaves the sixteen wanted bytes in
        // quarters 0 and 2; the permutation brings them together at the bottom.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mean, mean), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm256_castsi256_si128(packed));
    }
    return i;
}

// The unclamped fillInput eight samples at a time: the same sums in the same order, so the values
// come out the same. Each gather reads four bytes: a top row from the pair's left, a bottom row
// ending at its right, so no read leaves the plane.
__attribute__((target("avx2"))) void fillInsideAvx2(float *input, const Nv12View &f, const Plane &luma, const Roi &roi,
                                                    float e, float scale, float offX, float offY, int taps)
{
    const float ca = std::cos(roi.angle), sa = std::sin(roi.angle);
    constexpr int kSide = MeshRun::kSide;
    const Steps st(roi, e, ca, sa, taps);
    const __m256 taps2 = _mm256_set1_ps(float(taps * taps)), vScale = _mm256_set1_ps(scale),
                 vOffX = _mm256_set1_ps(offX), vOffY = _mm256_set1_ps(offY), half = _mm256_set1_ps(0.5f),
                 zero = _mm256_setzero_ps(), c128 = _mm256_set1_ps(128.f),
                 c16 = _mm256_set1_ps(16.f), kY = _mm256_set1_ps(1.164f), kRv = _mm256_set1_ps(1.596f),
                 kGv = _mm256_set1_ps(0.813f), kGu = _mm256_set1_ps(0.392f), kBu = _mm256_set1_ps(2.017f);
    const __m256i lStride = _mm256_set1_epi32(luma.stride), cStride = _mm256_set1_epi32(f.chromaStride);
    // One and four taps divide exactly as a product by their reciprocal; nine do not.
    const bool exactInverse = taps != 3;
    const __m256 inverse = _mm256_set1_ps(1.f / float(taps * taps));
    float *r = input, *g = r + kSide * kSide, *b = g + kSide * kSide;
    for (int k = 0; k < kSide; ++k) {
        const float v = (float(k) + 0.5f) * e - roi.size / 2;
        const __m256 vsa = _mm256_set1_ps(v * sa), vca = _mm256_set1_ps(v * ca);
        const __m256 cx = _mm256_set1_ps(roi.cx), cy = _mm256_set1_ps(roi.cy);
        for (int l = 0; l < kSide; l += 8) {
            // The additions follow fillInput's order, because float addition rounds at each step
            // and another grouping could give other values.
            const __m256 x = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(cx, _mm256_load_ps(st.uca + l)), vsa), half);
            const __m256 y = _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(cy, _mm256_load_ps(st.usa + l)), vca), half);
            __m256 sum = zero;
            for (int m = 0; m < taps; ++m)
                for (int n = 0; n < taps; ++n) {
                    const __m256 sx =
                        _mm256_sub_ps(_mm256_add_ps(x, _mm256_set1_ps(st.duca[m])), _mm256_set1_ps(st.dvsa[n]));
                    const __m256 sy =
                        _mm256_add_ps(_mm256_add_ps(y, _mm256_set1_ps(st.dusa[m])), _mm256_set1_ps(st.dvca[n]));
                    const __m256 px = _mm256_add_ps(_mm256_mul_ps(sx, vScale), vOffX);
                    const __m256 py = _mm256_add_ps(_mm256_mul_ps(sy, vScale), vOffY);
                    // Truncation stands in for floor here, which holds because the caller admits
                    // only coordinates of at least 0.5.
                    const __m256i x0 = _mm256_cvttps_epi32(px), y0 = _mm256_cvttps_epi32(py);
                    const __m256 fx = _mm256_sub_ps(px, _mm256_cvtepi32_ps(x0)),
                                 fy = _mm256_sub_ps(py, _mm256_cvtepi32_ps(y0));
                    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, lStride), x0);
                    const __m256i up = _mm256_i32gather_epi32(reinterpret_cast<const int *>(luma.p), at, 1);
                    // Starting two bytes early puts the wanted pair in bytes 2 and 3. For x0 = w -
                    // 2 on the last row this reads columns w - 4 to w - 1, where a read from x0
                    // would run two bytes beyond the row. The upper gather may run on, since a row
                    // follows it.
                    const __m256i down = _mm256_i32gather_epi32(
                        reinterpret_cast<const int *>(luma.p),
                        _mm256_sub_epi32(_mm256_add_epi32(at, lStride), _mm256_set1_epi32(2)), 1);
                    const __m256 t = lerp8(byteAt(up, 0), byteAt(up, 1), fx);
                    const __m256 bottom = lerp8(byteAt(down, 2), byteAt(down, 3), fx);
                    sum = _mm256_add_ps(sum, lerp8(t, bottom, fy));
                }
            // Halving by a product is exact.
            const __m256 qx = _mm256_mul_ps(_mm256_sub_ps(x, half), half),
                         qy = _mm256_mul_ps(_mm256_sub_ps(y, half), half);
            const __m256i cx0 = _mm256_cvttps_epi32(qx), cy0 = _mm256_cvttps_epi32(qy);
            const __m256 cfx = _mm256_sub_ps(qx, _mm256_cvtepi32_ps(cx0)),
                         cfy = _mm256_sub_ps(qy, _mm256_cvtepi32_ps(cy0));
            const __m256i cat = _mm256_add_epi32(_mm256_mullo_epi32(cy0, cStride), _mm256_add_epi32(cx0, cx0));
            // Four bytes are exactly two neighbouring pairs, Cb Cr Cb Cr, so one gather per row
            // serves both components and reads nothing extra.
            const __m256i c0 = _mm256_i32gather_epi32(reinterpret_cast<const int *>(f.chroma), cat, 1);
            const __m256i c1 =
                _mm256_i32gather_epi32(reinterpret_cast<const int *>(f.chroma), _mm256_add_epi32(cat, cStride), 1);
            __m256 cb = lerp8(lerp8(byteAt(c0, 0), byteAt(c0, 2), cfx), lerp8(byteAt(c1, 0), byteAt(c1, 2), cfx), cfy);
            __m256 cr = lerp8(lerp8(byteAt(c0, 1), byteAt(c0, 3), cfx), lerp8(byteAt(c1, 1), byteAt(c1, 3), cfx), cfy);
            const __m256 mean = exactInverse ? _mm256_mul_ps(sum, inverse) : _mm256_div_ps(sum, taps2);
            const __m256 yy = _mm256_mul_ps(kY, _mm256_sub_ps(mean, c16));
            cb = _mm256_sub_ps(cb, c128);
            cr = _mm256_sub_ps(cr, c128);
            const size_t at = size_t(k) * kSide + size_t(l);
            storeUnit(r + at, _mm256_add_ps(yy, _mm256_mul_ps(kRv, cr)));
            storeUnit(g + at, _mm256_sub_ps(_mm256_sub_ps(yy, _mm256_mul_ps(kGv, cr)), _mm256_mul_ps(kGu, cb)));
            storeUnit(b + at, _mm256_add_ps(yy, _mm256_mul_ps(kBu, cb)));
        }
    }
}

#pragma GCC diagnostic pop

} // namespace

// The input starts as a uniform 0.5, so runAsIs has defined data even before a region has been
// sampled.
MeshRun::MeshRun()
    : m_input(size_t(3) * kSide * kSide, 0.5f)
    , m_points(size_t(fx::kFacePoints) * 3, 0.f)
{
}

// Runs the model on whatever m_input holds and leaves presence and points raw; landmarks does the
// thresholding and mapping.
bool MeshRun::runAsIs()
{
    return onnxRun(kModel, m_input.data(), int(m_input.size()), &m_presence, 1, m_points.data(), int(m_points.size()));
}

// Fills m_input from the region without validating it; landmarks rejects a non-positive size and a
// non-finite centre or angle before calling.
void MeshRun::sample(const Nv12View &f, const Roi &roi)
{
    // Frame pixels per input pixel, which decides both the half-resolution copy and the number of
    // taps.
    const float e = roi.size / kSide;
    const float ca = std::cos(roi.angle), sa = std::sin(roi.angle);
    Plane luma{f.luma, f.lumaStride, f.width, f.height};
    float scale = 1, offX = 0, offY = 0;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // A large region is read from a half-resolution copy of its box, so few taps cover a pixel.
    if (e >= 2) {
        // Half the extent of the rotated square's upright bounding box: a size of 400 at 45
        // degrees reaches about 283 instead of 200. The added e + 2 covers taps and bilinear
        // neighbours.
        const float reach = roi.size / 2 * (std::fabs(ca) + std::fabs(sa)) + e + 2;
        // These bounds count 2 x 2 blocks, with x1 and y1 exclusive. Limiting them to half the
        // frame's size leaves out an odd last column or row, which has no full block.
        const int x0 = std::max(0, int(std::floor(roi.cx - reach)) / 2);
        const int y0 = std::max(0, int(std::floor(roi.cy - reach)) / 2);
        const int x1 = std::min(f.width / 2, int(std::ceil(roi.cx + reach)) / 2 + 1);
        const int y1 = std::min(f.height / 2, int(std::ceil(roi.cy + reach)) / 2 + 1);
        // A region mostly outside the frame can leave too little to interpolate; it is then read
        // from the full plane with clamping.
        if (x1 - x0 >= 2 && y1 - y0 >= 2) {
            const int hw = x1 - x0, hh = y1 - y0;
            m_half.resize(size_t(hw) * size_t(hh));
            for (int j = 0; j < hh; ++j) {
                const uint8_t *a = f.luma + size_t(2 * (y0 + j)) * size_t(f.lumaStride) + size_t(2 * x0);
                const uint8_t *b = a + f.lumaStride;
                uint8_t *out = m_half.data() + size_t(j) * size_t(hw);
                // The vector part reports how far it got and the plain loop continues from there
                // with the same rounding.
                int i = avx2 && !m_scalarForTests ? halfRowAvx2(a, b, out, hw) : 0;
                for (; i < hw; ++i)
                    out[i] = uint8_t((a[2 * i] + a[2 * i + 1] + b[2 * i] + b[2 * i + 1] + 2) / 4);
            }
            luma = Plane{m_half.data(), hw, hw, hh};
            scale = 0.5f;
            // Block j is centred on full index 2 * j + 0.5, so index X maps to X / 2 - 0.25 - x0.
            // With x0 = 10, X = 20.5 lands on 0, the first value of the copy.
            offX = -0.25f - float(x0);
            offY = -0.25f - float(y0);
        }
    }
    // The spacing of input pixels in the plane being read. For e = 3 the half copy gives 1.5 and
    // two taps per axis; for e = 6 it gives 3 and three taps. The count stops there because Steps
    // has room for three.
    const float step = e * scale;
    const int taps = step <= 1.3f ? 1 : step <= 2.6f ? 2 : 3;
    // A region whose every sample lies well inside both planes needs no clamping: the same values,
    // read without the bounds checks. Samples stay within size/2 of the centre along both axes.
    const float reach = roi.size / 2 * (std::fabs(ca) + std::fabs(sa)) + 1;
    // The extremes of the luma samples, carried through the same scale and offset that the fillers
    // use, so they compare directly with the chosen plane's size.
    const float lx0 = (roi.cx - 0.5f - reach) * scale + offX, lx1 = (roi.cx - 0.5f + reach) * scale + offX;
    const float ly0 = (roi.cy - 0.5f - reach) * scale + offY, ly1 = (roi.cy - 0.5f + reach) * scale + offY;
    // The fillers' (x - 0.5) / 2 with x already shifted by 0.5, hence the 1.
    const float cx0 = (roi.cx - 1 - reach) / 2, cx1 = (roi.cx - 1 + reach) / 2;
    const float cy0 = (roi.cy - 1 - reach) / 2, cy1 = (roi.cy - 1 + reach) / 2;
    // The upper limit leaves room for the right and lower neighbours: in a plane 640 wide, 638.5
    // truncates to 638 and its neighbour is 639, the last column. The lower limit keeps truncation
    // equal to floor, with a margin for rounding.
    const bool within = lx0 >= 0.5f && ly0 >= 0.5f && lx1 <= float(luma.w) - 1.5f && ly1 <= float(luma.h) - 1.5f &&
                        cx0 >= 0.5f && cy0 >= 0.5f && cx1 <= float(f.width / 2) - 1.5f &&
                        cy1 <= float(f.height / 2) - 1.5f;
    if (within && avx2 && !m_scalarForTests)
        fillInsideAvx2(m_input.data(), f, luma, roi, e, scale, offX, offY, taps);
    else if (within)
        fillInput<false>(m_input.data(), f, luma, roi, e, scale, offX, offY, taps);
    else
        fillInput<true>(m_input.data(), f, luma, roi, e, scale, offX, offY, taps);
}

// Failed means that the runner failed; an unusable region, a low presence or points too close
// together give NoFace. Use out only after Found: the last check comes after the points are
// written, so NoFace can leave it overwritten.
MeshRun::Outcome MeshRun::landmarks(const Nv12View &frame, const Roi &roi, Mesh &out)
{
    // The negated comparison also turns away a NaN size.
    if (!(roi.size > 0) || !std::isfinite(roi.cx) || !std::isfinite(roi.cy) || !std::isfinite(roi.angle))
        return NoFace;
    sample(frame, roi);
    if (!runAsIs())
        return Failed;
    // A value outside 0..1 cannot be a probability, so it is taken as a logit and put through the
    // sigmoid.
    float presence = m_presence;
    if (!(presence >= 0 && presence <= 1))
        presence = sigmoid(presence);
    if (!(presence >= 0.5f))
        return NoFace;
    // Points in model pixels or in 0..1 of the region.
    const float unit = m_points[3 * 1] > 1.5f ? 1.f / kSide : 1.f;
    const float ca = std::cos(roi.angle), sa = std::sin(roi.angle);
    for (int i = 0; i < fx::kFacePoints; ++i) {
        // Offsets from the region's centre in units of its side, turned by the same rotation that
        // sampling used. At angle 0 and size 200, an x of 0.75 lands 50 pixels right of the
        // centre.
        const float k = m_points[size_t(3 * i)] * unit - 0.5f, l = m_points[size_t(3 * i + 1)] * unit - 0.5f;
        out.x[i] = roi.cx + roi.size * (k * ca - l * sa);
        out.y[i] = roi.cy + roi.size * (k * sa + l * ca);
        // Depth gets the same scale as x and y but no shift, and the rotation within the image
        // plane leaves it alone.
        out.z[i] = m_points[size_t(3 * i + 2)] * unit * roi.size;
    }
    // Rejects a collapsed or tiny mesh: points 33 and 263 must be at least 6 frame pixels apart,
    // and a non-finite distance fails as well.
    const float eyes = std::hypot(out.x[263] - out.x[33], out.y[263] - out.y[33]);
    return std::isfinite(eyes) && eyes >= 6 ? Found : NoFace;
}

// Bounds the frame pixels that sample may read for this region, or returns a default box for an
// unusable one. Its reach has to grow along with any wider sampling there.
PixelBox sampledBox(const Roi &roi, int width, int height)
{
    if (!std::isfinite(roi.cx) || !std::isfinite(roi.cy) || !std::isfinite(roi.angle) || !(roi.size > 0) ||
        !std::isfinite(roi.size))
        return {};
    // Samples lie within this reach of the centre; the taps, the half-resolution blocks, the
    // bilinear neighbours and the four-byte gathers add a few pixels.
    const float reach =
        roi.size / 2 * (std::fabs(std::cos(roi.angle)) + std::fabs(std::sin(roi.angle))) + roi.size / MeshRun::kSide + 6;
    // Rounds outwards to even numbers, so that whole chroma pairs are covered: 101.3 becomes 100
    // as a lower bound and 102 as an upper one. Clamping comes before the cast because converting
    // a float beyond int's range is undefined.
    const auto even = [](float v, int end, bool up) {
        const float half = up ? std::ceil(v / 2) : std::floor(v / 2);
        return 2 * int(std::clamp(half, 0.f, float(end / 2)));
    };
    return PixelBox{even(roi.cx - reach, width, false), even(roi.cy - reach, height, false),
               even(roi.cx + reach, width, true), even(roi.cy + reach, height, true)};
}

// Finds the square around the points along axes turned by angle; x and y must each hold
// kFacePoints values. An extent of 100 by 140 gives a size of 210, using the same 1.5 margin as
// the detector's region.
Roi roiFromPoints(const float *x, const float *y, float angle)
{
    const float ca = std::cos(angle), sa = std::sin(angle);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < fx::kFacePoints; ++i) {
        // Rotates by minus angle, so that the bounds are taken along the face's own axes and a
        // tilted face doesn't inflate them.
        const float u = x[i] * ca + y[i] * sa, v = -x[i] * sa + y[i] * ca;
        x0 = std::min(x0, u);
        x1 = std::max(x1, u);
        y0 = std::min(y0, v);
        y1 = std::max(y1, v);
    }
    // The middle of the bounds, not the mean of the points, so densely placed points don't pull
    // it. The return line rotates it back into frame coordinates.
    const float u = (x0 + x1) / 2, v = (y0 + y1) / 2;
    return Roi{u * ca - v * sa, u * sa + v * ca, 1.5f * std::max(x1 - x0, y1 - y0), angle};
}

} // namespace tandro::face
