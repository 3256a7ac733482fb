/*
 * Draws one NV12 frame by copying a cached background and rendering the scene only inside its
 * bounding box. RenderFrame builds the scene, samples the corners of 8-pixel blocks into the
 * frame's grid, then fills bands of eight rows, interpolating where corners agree and splitting
 * blocks where they don't. A band is drawn as float RGB into a row buffer and converted to bytes
 * before the next band overwrites it. The grid must be complete before the bands start, since they
 * read its corners. A helper thread can take a share of both stages. Frame::ensure has to succeed
 * first.
 */
#include "AvatarRaster.h"

#include "AvatarSample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::avatar {

namespace {

// Ordered dither thresholds, picked by the low two bits of y and x, so the pattern repeats every
// four pixels.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The constant and the dither add up to between 16.03125 and 16.96875, so the truncating cast
// rounds with a threshold that varies by pixel. A luma of 100.25 becomes 101 in the four cells
// holding 12 to 15 and 100 in the other twelve.
uint8_t lumaOf(const float *c, int x, int y)
{
    const float v = 16.5f + (float(kBayer[y & 3][x & 3]) - 7.5f) / 16.f + 65.481f * clamp01(c[0]) +
                    128.553f * clamp01(c[1]) + 24.966f * clamp01(c[2]);
    return uint8_t(std::clamp(v, 0.f, 255.f));
}

// Branch-free clamps, so that the row loops below vectorise; colours are never NaN.
inline float clampTo(float v, float hi)
{
    return std::min(std::max(v, 0.f), hi);
}

// One buffer row (R, G, B planes `plane` floats apart, starting at the box's left edge, which
// is a multiple of 8) to n luma bytes, dithered as lumaOf.
void lumaRow(const float *row, size_t plane, int y, int n, uint8_t *out)
{
    const float *R = row, *G = row + plane, *B = row + 2 * plane;
    float d[4];
    // Indexing by i & 3 below matches lumaOf's x & 3 only because the row starts at a multiple of
    // 8.
    for (int k = 0; k < 4; ++k)
        d[k] = 16.5f + (float(kBayer[y & 3][k]) - 7.5f) / 16.f;
    int start = 0;
#if defined(__SSE2__)
    // The same operations in the same order, four pixels at a time.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), top = _mm_set1_ps(255.f);
    const __m128 kr = _mm_set1_ps(65.481f), kg = _mm_set1_ps(128.553f), kb = _mm_set1_ps(24.966f);
    const __m128 dither = _mm_loadu_ps(d);
    auto four = [&](int i) {
        const __m128 r = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(R + i), zero), one);
        const __m128 g = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(G + i), zero), one);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(B + i), zero), one);
        const __m128 v =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(dither, _mm_mul_ps(kr, r)), _mm_mul_ps(kg, g)), _mm_mul_ps(kb, b));
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), top));
    };
    // Each pass stores eight bytes, so it stops when fewer remain: for n = 20 it handles 16 pixels
    // and the scalar loop the last 4.
    for (; start + 8 <= n; start += 8) {
        // The values already lie within 0 and 255, so the saturating packs only narrow them to
        // bytes.
        const __m128i words = _mm_packs_epi32(four(start), four(start + 4));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + start), _mm_packus_epi16(words, words));
    }
#endif
    for (int i = start; i < n; ++i) {
        const float v =
            d[i & 3] + 65.481f * clampTo(R[i], 1.f) + 128.553f * clampTo(G[i], 1.f) + 24.966f * clampTo(B[i], 1.f);
        out[i] = uint8_t(int(clampTo(v, 255.f)));
    }
}

// Two buffer rows to n / 2 chroma pairs, each from the average of its four unclamped colours.
void chromaRow(const float *r0, const float *r1, size_t plane, int n, uint8_t *uv)
{
    const float *R0 = r0, *G0 = r0 + plane, *B0 = r0 + 2 * plane;
    const float *R1 = r1, *G1 = r1 + plane, *B1 = r1 + 2 * plane;
    int start = 0;
#if defined(__SSE2__)
    // Four pairs at a time, the same operations in the same order.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), top = _mm_set1_ps(255.f);
    const __m128 quarter = _mm_set1_ps(0.25f), base = _mm_set1_ps(128.5f);
    auto mean = [&](const float *a, const float *b, int x) {
        const __m128 a0 = _mm_loadu_ps(a + x), a1 = _mm_loadu_ps(a + x + 4);
        const __m128 b0 = _mm_loadu_ps(b + x), b1 = _mm_loadu_ps(b + x + 4);
        // The shuffles gather the even and then the odd columns of each row, so lane k adds pixels
        // 2k and 2k + 1 of both rows in the scalar loop's order.
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)),
                                                            _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1))),
                                                 _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0))),
                                      _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)));
        return _mm_min_ps(_mm_max_ps(_mm_mul_ps(quarter, sum), zero), one);
    };
    auto byte = [&](__m128 v) {
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), top));
    };
    for (; start + 8 <= n; start += 8) {
        const __m128 r = mean(R0, R1, start), g = mean(G0, G1, start), b = mean(B0, B1, start);
        const __m128i cb = byte(_mm_add_ps(
            _mm_sub_ps(_mm_sub_ps(base, _mm_mul_ps(_mm_set1_ps(37.797f), r)), _mm_mul_ps(_mm_set1_ps(74.203f), g)),
            _mm_mul_ps(_mm_set1_ps(112.f), b)));
        const __m128i cr = byte(_mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(base, _mm_mul_ps(_mm_set1_ps(112.f), r)), _mm_mul_ps(_mm_set1_ps(93.786f), g)),
            _mm_mul_ps(_mm_set1_ps(18.214f), b)));
        // Interleaves to Cb, Cr, Cb, Cr, the byte order of NV12's chroma plane.
        const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi32(cb, cr), _mm_unpackhi_epi32(cb, cr));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(uv + start), _mm_packus_epi16(words, words));
    }
#endif
    // x serves as both the left column and the byte offset, because n pixels give n / 2 pairs of
    // two bytes. n must be even, as x + 1 is read and written too.
    for (int x = start; x < n; x += 2) {
        const float r = clampTo(0.25f * (R0[x] + R0[x + 1] + R1[x] + R1[x + 1]), 1.f);
        const float g = clampTo(0.25f * (G0[x] + G0[x + 1] + G1[x] + G1[x + 1]), 1.f);
        const float b = clampTo(0.25f * (B0[x] + B0[x + 1] + B1[x] + B1[x + 1]), 1.f);
        uv[x] = uint8_t(int(clampTo(128.5f - 37.797f * r - 74.203f * g + 112.f * b, 255.f)));
        uv[x + 1] = uint8_t(int(clampTo(128.5f + 112.f * r - 93.786f * g - 18.214f * b, 255.f)));
    }
}

// Averages first and clamps after, as chromaRow does, so equal colours get equal chroma in the
// background and in the box.
inline void chromaOf(const float *a, const float *b, const float *c, const float *d, uint8_t *uv)
{
    const float r = clamp01(0.25f * (a[0] + b[0] + c[0] + d[0]));
    const float g = clamp01(0.25f * (a[1] + b[1] + c[1] + d[1]));
    const float bl = clamp01(0.25f * (a[2] + b[2] + c[2] + d[2]));
    uv[0] = uint8_t(std::clamp(128.5f - 37.797f * r - 74.203f * g + 112.f * bl, 0.f, 255.f));
    uv[1] = uint8_t(std::clamp(128.5f + 112.f * r - 93.786f * g - 18.214f * bl, 0.f, 255.f));
}

// Carries the sampler's `smooth` flag in the top bit of the id, set when the point is not smooth,
// so that block can rule out interpolation from the id alone.
Corner sampleAt(const Scene &sc, float x, float y)
{
    SampleOut s;
    Sample(sc, x, y, s);
    Corner c;
    c.c[0] = s.r;
    c.c[1] = s.g;
    c.c[2] = s.b;
    c.id = s.id | (s.smooth ? 0u : 0x80000000u);
    c.depth = s.depth;
    return c;
}

// Works in 2x2 steps so that a chroma pair averages the same four colours whose luma was just
// written. This needs an even width and height, which Frame::ensure enforces.
void drawBackground(Frame &f, uint32_t rgb)
{
    const int w = f.width, h = f.height;
    const Vignette v = VignetteFor(rgb, 0.5f * float(w), 0.4f * float(h), float(w), float(h), false);
    const float base[3] = {v.r, v.g, v.b};
    uint8_t *luma = f.backgroundPlane.data();
    uint8_t *chroma = luma + size_t(w) * size_t(h);
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            float c[4][3];
            for (int k = 0; k < 4; ++k) {
                const int px = x + (k & 1), py = y + (k >> 1);
                const float s = VignetteShade(v, float(px) + 0.5f, float(py) + 0.5f);
                for (int ch = 0; ch < 3; ++ch)
                    c[k][ch] = base[ch] * s;
                luma[size_t(py) * size_t(w) + size_t(px)] = lumaOf(c[k], px, py);
            }
            chromaOf(c[0], c[1], c[2], c[3], chroma + size_t(y / 2) * size_t(w) + size_t(x));
        }
    // RenderFrame compares this with the wanted colour to decide whether the plane can be reused.
    f.backgroundColor = int32_t(rgb);
}

} // namespace

// What both threads need to draw one frame. The pixel box excludes `right` and `bottom`; bx0 to
// by1 give the same box in blocks, with the far edges rounded up. A box from x = 16 to 46 covers
// blocks 2 to 5 and has corner columns 2 to 6.
struct FrameJob
{
    Frame &frame;
    const Scene &scene;
    uint8_t *outLuma, *outChroma;
    const uint8_t *bgLuma, *bgChroma;
    int width, height;
    int left, right, top, bottom;
    int bx0, bx1, by0, by1;

    void grid(int fromRow, int toRow);
    void bands(int fromRow, int toRow, float *rows);
};

namespace {

// Split blocks share the midpoints of their common edges: each band samples a point once.
struct PointCache
{
    // A point is current only while its stamp equals `stamp`, so raising that number empties the
    // cache without touching the arrays.
    Corner *points;
    uint32_t *stamps;
    uint32_t stamp;
    int columns;
};

// Fills the blocks of one band, whose first row is bandTop. The cache holds a copy of the stamp,
// so each band makes a new context after raising it.
struct BlockCtx
{
    FrameJob &job;
    float *rows;
    int stride;
    size_t plane;
    int bandTop;
    PointCache cache;

    // A buffer row holds the R, G and B planes one after the other, each `plane` floats.
    void put(int x, int y, const float *c)
    {
        float *p = rows + size_t(y - bandTop) * size_t(stride) + size_t(x - job.left + 8);
        p[0] = c[0];
        p[plane] = c[1];
        p[2 * plane] = c[2];
    }

    // Samples an integer point on the first request and returns the stored result after that.
    // Offsets from bandTop run from 0 to 8, because the lower edge of the band's blocks is
    // included.
    Corner at(int x, int y)
    {
        const size_t k = size_t(y - bandTop) * size_t(cache.columns) + size_t(x - job.left);
        if (cache.stamps[k] != cache.stamp) {
            // Points on the frame's right or bottom edge are pulled just inside it, by the same
            // rule as in FrameJob::grid.
            cache.points[k] = sampleAt(job.scene, std::min(float(x), float(job.width) - 0.01f),
                                       std::min(float(y), float(job.height) - 0.01f));
            cache.stamps[k] = cache.stamp;
        }
        return cache.points[k];
    }

    // Tells whether a solid or mark over this block has detail that interpolating between the
    // corners could lose. The limit is 12 at size 8 and 6 at size 4, so a shape with detail 9
    // splits the larger block but not the smaller. Only the bin at the block's top-left corner is
    // searched.
    bool fine(int x, int y, int size) const
    {
        const Scene &sc = job.scene;
        const size_t bin = size_t(sc.binAt(float(x), float(y)));
        auto overlaps = [&](const Box &b) {
            // The comparisons are strict, so a box that merely touches the block's edge does not
            // count.
            return b.left < float(x + size) && b.right > float(x) && b.top < float(y + size) && b.bottom > float(y);
        };
        const float limit = 1.5f * float(size);
        for (int e = 0; e < sc.binSolidCount[bin]; ++e) {
            const int i = sc.binSolids[bin * kBinSolids + size_t(e)];
            if (i >= sc.screenSolidCount)
                continue;
            const ScreenSolid &s = sc.screenSolids[i];
            if ((s.alwaysRefine || s.detail < limit) && overlaps(s.box))
                return true;
        }
        for (int e = 0; e < sc.binMarkCount[bin]; ++e) {
            const int i = sc.binMarks[bin * kBinMarks + size_t(e)];
            if (i >= sc.screenMarkCount)
                continue;
            const ScreenMark &m = sc.screenMarks[i];
            if ((m.alwaysRefine || m.detail < limit) && overlaps(m.box))
                return true;
        }
        return false;
    }

    // The corner names give x first: c10 is top right and c01 bottom left. A block that can't be
    // interpolated is split from 8 to 4 to 2, and at 2 its pixels are sampled one by one.
    void block(int x, int y, int size, const Corner &c00, const Corner &c10, const Corner &c01, const Corner &c11)
    {
        // Block counts are rounded up, so after a split some quarters can lie wholly outside the
        // box.
        if (x >= job.right || y >= job.bottom)
            return;
        const uint32_t id = c00.id;
        // Once the four ids are equal, testing the top bit of one covers them all.
        bool flat = id == c10.id && id == c01.id && id == c11.id && !(id & 0x80000000u);
        if (flat) {
            const float dmin = std::min({c00.depth, c10.depth, c01.depth, c11.depth});
            const float dmax = std::max({c00.depth, c10.depth, c01.depth, c11.depth});
            // The allowed depth range is 34 at size 8, 22 at size 4 and 16 at size 2. A wider one
            // is treated as an edge even when the ids match.
            flat = dmax - dmin < 10.f + 3.f * float(size);
        }
        // An id with this bit is interpolated at size 4 or less only. The bin search runs for
        // sizes 8 and 4; a block of 2 relies on its corners.
        if (flat && size >= 3) {
            if (size >= 5 && (id & 0x40000000u))
                flat = false;
            else if (fine(x, y, size))
                flat = false;
        }
        if (flat) {
            // Sizes are powers of two: multiplying by the reciprocal is exact.
            const float inv = 1.f / float(size);
            float ts[8];
            // Colours are taken at pixel centres: at size 8 the first lies 0.5 / 8 = 0.0625 of the
            // way across.
            for (int j = 0; j < size; ++j)
                ts[j] = (float(j) + 0.5f) * inv;
            for (int i = 0; i < size; ++i) {
                const float s = (float(i) + 0.5f) * inv;
                // The 8 skips the left padding of the row. A block may also write past the box's
                // right edge, which the spare floats at the end of each plane absorb.
                float *row = rows + size_t(y + i - bandTop) * size_t(stride) + size_t(x - job.left + 8);
                for (int k = 0; k < 3; ++k) {
                    const float l = c00.c[k] + (c01.c[k] - c00.c[k]) * s;
                    const float r = c10.c[k] + (c11.c[k] - c10.c[k]) * s;
                    float *p = row + size_t(k) * plane;
                    if (size == 8)
                        for (int j = 0; j < 8; ++j)
                            p[j] = l + (r - l) * ts[j];
                    else
                        for (int j = 0; j < size; ++j)
                            p[j] = l + (r - l) * ts[j];
                }
            }
            return;
        }
        if (size > 2) {
            const int h = size / 2;
            // Five new points complete the corners of all four quarters. They are passed on in the
            // order c00, c10, c01, c11; swapping two would distort the interpolated colours.
            const Corner top = at(x + h, y), left = at(x, y + h), mid = at(x + h, y + h);
            const Corner right = at(x + size, y + h), bottom = at(x + h, y + size);
            block(x, y, h, c00, top, left, mid);
            block(x + h, y, h, top, c10, mid, right);
            block(x, y + h, h, left, mid, c01, bottom);
            block(x + h, y + h, h, mid, right, bottom, c11);
            return;
        }
        // Pixel centres fall between the cached integer points, so they are sampled directly, and
        // only inside the box.
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                const int px = x + i, py = y + j;
                if (px >= job.right || py >= job.bottom)
                    continue;
                const Corner c = sampleAt(job.scene, float(px) + 0.5f, float(py) + 0.5f);
                put(px, py, c.c);
            }
    }
};

} // namespace

// Samples corner rows fromRow to toRow, both included, whereas bands leaves toRow out: n rows of
// blocks need n + 1 rows of corners.
void FrameJob::grid(int fromRow, int toRow)
{
    const int gw = frame.gridWidth;
    for (int a = fromRow; a <= toRow; ++a)
        for (int i = bx0; i <= bx1; ++i) {
            const Corner c = sampleAt(scene, std::min(8.f * float(i), float(width) - 0.01f),
                                      std::min(8.f * float(a), float(height) - 0.01f));
            const size_t k = size_t(a - by0) * size_t(gw) + size_t(i - bx0);
            std::copy_n(c.c, 3, &frame.gridColor[k * 3]);
            frame.gridId[k] = c.id;
            frame.gridDepth[k] = c.depth;
        }
}

// Draws block rows fromRow up to, but not including, toRow. `rows` must be the start of one of the
// frame's two row buffers, since it also selects the point cache.
void FrameJob::bands(int fromRow, int toRow, float *rows)
{
    // The helper's row buffer comes with its own point cache.
    const int which = rows == frame.rows.data() ? 0 : 1;
    const size_t cells = size_t(frame.pointColumns) * 9;
    Corner *points = frame.points.data() + size_t(which) * cells;
    uint32_t *stamps = frame.pointStamps.data() + size_t(which) * cells;
    // Held by reference, so the count goes on from frame to frame and points of an earlier frame
    // are not mistaken for current ones.
    uint32_t &stamp = frame.pointStamp[which];
    const int gw = frame.gridWidth;
    const int stride = (width + 16) * 3;
    const size_t plane = size_t(width + 16);
    auto corner = [&](int i, int a) {
        const size_t k = size_t(a - by0) * size_t(gw) + size_t(i - bx0);
        Corner c;
        std::copy_n(&frame.gridColor[k * 3], 3, c.c);
        c.id = frame.gridId[k];
        c.depth = frame.gridDepth[k];
        return c;
    };
    const size_t columns = size_t(frame.pointColumns);
    // Points lie from the box's left edge to 8 past its right one.
    const size_t used = std::min(columns, size_t(right - left + 9));
    for (int b = fromRow; b < toRow; ++b) {
        const uint32_t last = stamp;
        // After a wrap to 0 old stamps could match again, so they are cleared and counting
        // restarts at 1. That band takes nothing over from the one before and samples its top row
        // anew.
        if (++stamp == 0) {
            std::fill_n(stamps, cells, 0u);
            stamp = 1;
        } else if (b > fromRow) {
            // The last band's bottom row of points is this band's top row.
            Corner *bottom = points + 8 * columns;
            const uint32_t *bottomStamps = stamps + 8 * columns;
            // Only cells stamped in the last band are copied, as others may hold older points. The
            // first band of a call skips this, because the cache then holds another range or
            // frame.
            for (size_t k = 0; k < used; ++k)
                if (bottomStamps[k] == last) {
                    points[k] = bottom[k];
                    stamps[k] = stamp;
                }
        }
        BlockCtx ctx{*this, rows, stride, size_t(width + 16), 8 * b, {points, stamps, stamp, frame.pointColumns}};
        for (int c = bx0; c < bx1; ++c)
            ctx.block(8 * c, 8 * b, 8, corner(c, b), corner(c + 1, b), corner(c, b + 1), corner(c + 1, b + 1));
        // Rows go in pairs because they share chroma. Pairs outside the box are skipped, as
        // RenderFrame fills those from the background: with top = 20, the band at 16 skips rows 16
        // and 18.
        for (int j = 0; j < 8; j += 2) {
            const int y = 8 * b + j;
            if (y < top || y >= bottom)
                continue;
            const size_t w = size_t(width);
            for (int r = 0; r < 2; ++r) {
                // The background is copied only to the left and right of the box, and the
                // converted colours fill the gap.
                const size_t o = size_t(y + r) * w;
                std::memcpy(outLuma + o, bgLuma + o, size_t(left));
                std::memcpy(outLuma + o + size_t(right), bgLuma + o + size_t(right), size_t(width - right));
            }
            const size_t oc = size_t(y / 2) * w;
            std::memcpy(outChroma + oc, bgChroma + oc, size_t(left));
            std::memcpy(outChroma + oc + size_t(right), bgChroma + oc + size_t(right), size_t(width - right));
            const float *r0 = rows + size_t(j) * size_t(stride) + 8, *r1 = r0 + stride;
            const int n = right - left;
            lumaRow(r0, plane, y, n, outLuma + size_t(y) * w + size_t(left));
            lumaRow(r1, plane, y + 1, n, outLuma + size_t(y + 1) * w + size_t(left));
            chromaRow(r0, r1, plane, n, outChroma + oc + size_t(left));
        }
    }
}

// Sizes the buffers for a frame and returns at once if nothing changed. An odd size or one below
// 16 takes the same path as failed allocation: the stored size becomes 0, so RenderFrame draws
// nothing and the next call tries again.
bool Frame::ensure(int w, int h)
{
    if (w == width && h == height && w > 0 && scene && scene->binWidth > 0)
        return true;
    try {
        if (w < 16 || h < 16 || (w & 1) || (h & 1))
            throw std::bad_alloc();
        if (!scene)
            scene = std::make_unique<Scene>();
        // Leaves room for the closing corner and a partial block: a width of 642 uses corner
        // columns 0 to 81 at most, and 83 are allocated.
        gridWidth = w / 8 + 3;
        gridHeight = h / 8 + 3;
        const size_t g = size_t(gridWidth) * size_t(gridHeight);
        gridColor.assign(g * 3, 0.f);
        gridId.assign(g, 0);
        gridDepth.assign(g, 0.f);
        // 48 stands for 2 buffers of 8 rows with 3 planes, and the 16 extra floats pad each plane
        // by 8 on both sides.
        rows.assign(size_t(w + 16) * 48, 0.f);
        pointColumns = w + 17;
        points.assign(size_t(pointColumns) * 18, Corner{});
        pointStamps.assign(size_t(pointColumns) * 18, 0);
        // bands raises the counter to 1 before its first lookup, so the zeroed stamps match
        // nothing.
        pointStamp[0] = pointStamp[1] = 0;
        backgroundPlane.assign(size_t(w) * size_t(h) * 3 / 2, 0);
        // Frame colours are masked to 24 bits, so -1 equals none of them and the next frame
        // redraws the plane.
        backgroundColor = -1;
        if (!scene->ensureBins(w, h))
            throw std::bad_alloc();
        width = w;
        height = h;
        return true;
    } catch (const std::bad_alloc &) {
        width = height = 0;
        return false;
    }
}

// Overwrites the single job slot, so the previous job must have been waited for. The raised count
// is what signals new work, which lets RenderFrame post the same job object twice.
void Helper::post(FrameJob *j, int k, int f, int t, float *s)
{
    {
        std::lock_guard lock(mutex);
        job = j;
        kind = k;
        from = f;
        to = t;
        scratch = s;
        ++postCount;
    }
    posted.notify_one();
}

void Helper::wait()
{
    try {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping, so a job that finished earlier is not missed.
        finished.wait(lock, [&] { return doneCount == postCount; });
    } catch (...) {
    }
}

void Helper::run()
{
    uint64_t seen = 0;
    for (;;) {
        FrameJob *j = nullptr;
        int k = 0, f = 0, t = 0;
        float *s = nullptr;
        uint64_t count = 0;
        {
            std::unique_lock lock(mutex);
            // Comparing counts also catches a job posted before this thread began to wait.
            posted.wait(lock, [&] { return stop || postCount != seen; });
            if (stop)
                return;
            // Copied under the lock so that the drawing below can run without it.
            j = job;
            k = kind;
            f = from;
            t = to;
            s = scratch;
            count = seen = postCount;
        }
        bool ok = true;
        try {
            if (j) {
                if (k == 1)
                    j->grid(f, t);
                else
                    j->bands(f, t, s);
            }
        } catch (...) {
            ok = false;
            // Cleared before doneCount rises, because RenderFrame reads it as soon as wait
            // returns. A failed job still counts as done, or the caller would keep waiting.
            available = false;
        }
        {
            std::lock_guard lock(mutex);
            doneCount = count;
        }
        finished.notify_one();
        // The thread ends here and serves no more jobs, which is why RenderFrame checks
        // `available` before each post.
        if (!ok)
            return;
    }
}

// Only asks the thread to stop and does not join it. A job already being drawn is finished first,
// as `stop` is tested between jobs.
void Helper::shutdown()
{
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    posted.notify_all();
}

// Fills w * h * 3 / 2 bytes at `out`, or leaves them untouched if the frame has no valid size or
// scene.
void RenderFrame(Frame &frame, const SpecCopy &spec, const Pose &pose, uint8_t *out, Helper *helper)
{
    const int w = frame.width, h = frame.height;
    if (!out || w <= 0 || h <= 0 || !frame.scene)
        return;
    Scene &sc = *frame.scene;
    const uint32_t bg = spec.background & 0xFFFFFF;
    if (int32_t(bg) != frame.backgroundColor)
        drawBackground(frame, bg);
    sc.vignette = VignetteFor(bg, 0.5f * float(w), 0.4f * float(h), float(w), float(h), false);
    BuildScene(sc, spec, pose, w, h);

    uint8_t *luma = out, *chroma = out + size_t(w) * size_t(h);
    const uint8_t *bgLuma = frame.backgroundPlane.data(), *bgChroma = bgLuma + size_t(w) * size_t(h);
    const int left = sc.boxLeft, right = sc.boxRight, top = sc.boxTop, bottom = sc.boxBottom;
    const bool empty = left >= right || top >= bottom;
    // Rows of the box, margins included, are left to bands. A chroma row serves two luma rows, so
    // it is copied on even y only.
    for (int y = 0; y < h; ++y) {
        if (!empty && y >= top && y < bottom)
            continue;
        std::memcpy(luma + size_t(y) * size_t(w), bgLuma + size_t(y) * size_t(w), size_t(w));
        if ((y & 1) == 0)
            std::memcpy(chroma + size_t(y / 2) * size_t(w), bgChroma + size_t(y / 2) * size_t(w), size_t(w));
    }
    if (empty)
        return;
    // The job lives on this stack, so each post needs a wait before the function returns.
    FrameJob job{frame, sc,    luma, chroma, bgLuma,   bgChroma,        w,       h,
                 left,  right, top,  bottom, left / 8, (right + 7) / 8, top / 8, (bottom + 7) / 8};
    float *mine = frame.rows.data();
    // 24 is 8 rows of 3 planes, which puts the helper's buffer right behind the caller's.
    float *theirs = mine + size_t(w + 16) * 24;
    const bool shared = helper && job.by1 - job.by0 >= 4 && helper->available;
    if (!shared) {
        job.grid(job.by0, job.by1);
        job.bands(job.by0, job.by1, mine);
        return;
    }
    // For by0 = 5 and by1 = 45 the caller samples corner rows 5 to 25 and the helper 26 to 45.
    const int mid = (job.by0 + job.by1) / 2;
    helper->post(&job, 1, mid + 1, job.by1, theirs);
    job.grid(job.by0, mid);
    helper->wait();
    if (!helper->available) {
        // A helper that failed mid-job leaves its share undone.
        job.grid(mid + 1, job.by1);
        job.bands(job.by0, job.by1, mine);
        return;
    }
    // With the same numbers the split is 5 + 40 * 9 / 20 = 23, so the caller draws bands 5 to 22
    // and the helper 23 to 44. They write separate output rows and use separate row buffers and
    // point caches.
    const int split = job.by0 + (job.by1 - job.by0) * 9 / 20;
    helper->post(&job, 2, split, job.by1, theirs);
    job.bands(job.by0, split, mine);
    helper->wait();
    if (!helper->available)
        job.bands(split, job.by1, mine);
}

void FillFlat(uint8_t *nv12, int w, int h, uint32_t rgb)
{
    const float r = float(rgb >> 16 & 0xFF) / 255.f, g = float(rgb >> 8 & 0xFF) / 255.f, b = float(rgb & 0xFF) / 255.f;
    // No dither here: 16.03125 is the lowest offset lumaOf uses. Truncation gives 16 for black and
    // 235 for white; for greys the chroma terms cancel and both bytes are 128.
    const auto y = uint8_t(std::clamp(16.03125f + 65.481f * r + 128.553f * g + 24.966f * b, 0.f, 255.f));
    const auto cb = uint8_t(std::clamp(128.5f - 37.797f * r - 74.203f * g + 112.f * b, 0.f, 255.f));
    const auto cr = uint8_t(std::clamp(128.5f + 112.f * r - 93.786f * g - 18.214f * b, 0.f, 255.f));
    std::memset(nv12, y, size_t(w) * size_t(h));
    uint8_t *uv = nv12 + size_t(w) * size_t(h);
    for (size_t i = 0; i < size_t(w) * size_t(h / 2); i += 2) {
        uv[i] = cb;
        uv[i + 1] = cr;
    }
}

} // namespace tandro::fx::avatar
