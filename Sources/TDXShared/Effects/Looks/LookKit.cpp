/*
 * Paints soft shapes into a grid of cells and then blends that grid into a picture. Begin sizes
 * and clears the grid for a box, or in a measuring pass only widens the box; PolyFill and Blob
 * then raise coverage by taking the larger value, and Flush turns it into luma and chroma changes
 * or into a float RGBA image. They share the planes in Layer, and L.scratch is PolyFill's row
 * buffer before it becomes Flush's per-pixel alpha, so Flush comes last. The curve, hash and
 * sampling functions keep no state.
 */
#include "LookKit.h"

#include "LookPlain.h"
#include "LookRows.h"
#include "LookStubble.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::fx::looks {

namespace {

constexpr int64_t kMaxCells = 4194304;

// Buffers only grow, so a smaller box allocates nothing but may find old values in its cells. A
// failed allocation comes back as false, which lets Begin refuse the shape without throwing.
template <typename T> bool Ensure(std::vector<T> &v, size_t n)
{
    if (v.size() >= n)
        return true;
    try {
        v.resize(n, T{});
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
    return true;
}

float clampf(float v, float a, float b)
{
    return std::min(std::max(v, a), b);
}

uint8_t byteOf(float v)
{
    return uint8_t(int(clampf(v, 0.f, 255.f) + 0.5f));
}

// (sum + r) / (2r + 1) for every sum a window of bytes can reach, so the blur divides by lookup.
void divisions(int r, std::vector<uint8_t> &table)
{
    const int w = 2 * r + 1;
    table.resize(size_t(255 * w + 1));
    for (int n = 0; n <= 255 * w; ++n)
        table[size_t(n)] = uint8_t((n + r) / w);
}

// A window of 2r + 1 bytes sums to at most 255 (2r + 1): its quotient (sum + r) / (2r + 1) is
// an integer or at least 1 / (2r + 1) below the next one, far more than the product's
// rounding, so the truncated product with a small bias is the same quotient.
constexpr float kProductBias = 0.001f;

// Tries the float formula on every table entry, so PolyFill takes the product path only for a
// radius where the bytes are identical. The expression must stay the same as the one in means, or
// the check proves nothing about it.
bool productDivides(int r, const std::vector<uint8_t> &table)
{
    const float rcp = 1.f / float(2 * r + 1);
    for (size_t n = 0; n < table.size(); ++n)
        if (uint8_t(int(float(int(n) + r) * rcp + kProductBias)) != table[n])
            return false;
    return true;
}

} // namespace

float dot(V2 a, V2 b)
{
    return a.x * b.x + a.y * b.y;
}

float len(V2 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

V2 unit(V2 a, V2 fallback)
{
    const float l = len(a);
    if (!(l > 1e-6f) || !std::isfinite(l))
        return fallback;
    return a * (1.f / l);
}


// Returns true only when a cleared grid is ready. After false nothing may be drawn: a measuring
// pass has only grown the box, and a refused size or allocation leaves the grid fields of the
// previous shape in place.
bool Begin(Layer &L, float x0, float y0, float x1, float y1)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    if (L.measuring) {
        L.box[0] = std::min(L.box[0], x0);
        L.box[1] = std::min(L.box[1], y0);
        L.box[2] = std::max(L.box[2], x1);
        L.box[3] = std::max(L.box[3], y1);
        return false;
    }
    const int step = L.stepRequest > 1 ? 2 : 1;
    // Turns one side of the box into whole pixels with two spare at each end. The clamp keeps the
    // values within int, and the even start lines step 2 cells up with the 2 by 2 chroma blocks.
    // For 11.3 to 20.2 in a wide picture, start goes 11, 9, 8 and end goes 21, 23, which at step 2
    // makes (23 - 8 + 1) / 2 = 8 cells.
    auto span = [](float lo, float hi, int size, int &start, int &end) {
        const int a = FloorInt(clampf(lo, -8.f, float(size) + 8.f));
        start = a < 2 ? 0 : (std::min(a - 2, size) & ~1);
        const int b = CeilInt(clampf(hi, -8.f, float(size) + 8.f));
        end = b < -2 ? 0 : std::min(b + 2, size);
    };
    int sx, ex, sy, ey;
    span(x0, x1, L.targetWidth, sx, ex);
    span(y0, y1, L.targetHeight, sy, ey);
    const int cols = (ex - sx + step - 1) / step, rows = (ey - sy + step - 1) / step;
    if (cols < 2 || rows < 2)
        return false;
    const int64_t cells = int64_t(cols) * rows;
    if (cells * (step == 2 ? 4 : 1) > kMaxCells)
        return false;
    const size_t n = size_t(cells);
    // Flush keeps one alpha per pixel in scratch while the other planes hold one value per cell,
    // hence four times the room at step 2.
    if (!Ensure(L.hair, n + 3) || !Ensure(L.tone, n + 3) || !Ensure(L.fill, n) || !Ensure(L.shadow, n) ||
        !Ensure(L.scratch, step == 2 ? 4 * n : n) || !Ensure(L.mask, n) || !Ensure(L.blur, n) ||
        !Ensure(L.columnSums, size_t(cols)))
        return false;
    L.x0 = sx;
    L.y0 = sy;
    L.cols = cols;
    L.rows = rows;
    L.step = step;
    L.inverseStep = 1.f / float(step);
    // Only the cells in use are reset, with tone at its neutral factor of 1. Mask, blur and
    // scratch need no clearing, as they are written before they are read.
    std::fill_n(L.hair.begin(), n, 0.f);
    std::fill_n(L.fill.begin(), n, 0.f);
    std::fill_n(L.shadow.begin(), n, 0.f);
    std::fill_n(L.tone.begin(), n, 1.f);
    return true;
}

// Rasterises the polygons into L.mask, blurs it if feather asks for it, then raises L.fill to mask
// times value. Each row is sampled on four lines with exact horizontal overlap, which smooths
// edges without a finer grid. Outline and hole go through one even-odd rule, which leaves a hole
// inside the outline empty.
void PolyFill(Layer &L, const Poly *polys, int count, int feather, float value, video::Path path)
{
    const int cols = L.cols, rows = L.rows;
    if (cols <= 0 || rows <= 0 || !polys || count <= 0 || L.scratch.size() < size_t(2 * cols + 2))
        return;
    float yMin = 1e30f, yMax = -1e30f;
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < polys[p].outerCount; ++i) {
            yMin = std::min(yMin, polys[p].outer[i].y);
            yMax = std::max(yMax, polys[p].outer[i].y);
        }
    const int step = L.step;
    // Feather is in pixels and is rounded up to cells: 5 at step 2 gives r = 3, and the blur
    // radius is then int(2.4 + 0.5) = 2, a window of 5 cells.
    const int r = (std::max(feather, 0) + step - 1) / step;
    float *area = L.scratch.data();
    float *cover = area + cols;
    float xs[256];
    // Each polygon's edges, outline then hole, with their heights: a row tests only the edges
    // that reach it, in the same order.
    struct Edge
    {
        V2 a, b;
        float lo, hi;
    };
    static thread_local std::vector<Edge> edgeList, rowEdges;
    static thread_local std::vector<int> firstEdge;
    static thread_local std::vector<float> polyLo, polyHi;
    edgeList.clear();
    firstEdge.assign(size_t(count) + 1, 0);
    polyLo.assign(size_t(count), 1e30f);
    polyHi.assign(size_t(count), -1e30f);
    for (int p = 0; p < count; ++p) {
        firstEdge[size_t(p)] = int(edgeList.size());
        for (int i = 0; i < polys[p].outerCount; ++i) {
            polyLo[size_t(p)] = std::min(polyLo[size_t(p)], polys[p].outer[i].y);
            polyHi[size_t(p)] = std::max(polyHi[size_t(p)], polys[p].outer[i].y);
        }
        for (const auto &[pts, m] :
             {std::pair{polys[p].outer, polys[p].outerCount}, std::pair{polys[p].hole, polys[p].holeCount}}) {
            if (!pts || m <= 2)
                continue;
            for (int e = 0; e < m; ++e) {
                const V2 a = pts[e], b = pts[e + 1 < m ? e + 1 : 0];
                edgeList.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
            }
        }
    }
    firstEdge[size_t(count)] = int(edgeList.size());
    for (int j = 0; j < rows; ++j) {
        uint8_t *mrow = L.mask.data() + size_t(j) * size_t(cols);
        const float top = float(L.y0 + j * step);
        if (top + float(step) < yMin || top > yMax) {
            // The row is cleared even though no shape reaches it, because the mask may still hold
            // an earlier shape and the blur and the final max read every row.
            std::fill_n(mrow, cols, uint8_t(0));
            continue;
        }
        // One element more than two rows of cells is cleared, since a span reaching the right edge
        // writes cover[cols].
        std::fill_n(area, 2 * cols + 1, 0.f);
        for (int p = 0; p < count; ++p) {
            if (top + float(step) < polyLo[size_t(p)] || top > polyHi[size_t(p)])
                continue;
            rowEdges.clear();
            for (int e = firstEdge[size_t(p)]; e < firstEdge[size_t(p) + 1]; ++e)
                if (edgeList[size_t(e)].hi >= top && edgeList[size_t(e)].lo <= top + float(step))
                    rowEdges.push_back(edgeList[size_t(e)]);
            for (int k = 0; k < 4; ++k) {
                const float y = top + (float(k) + 0.5f) * float(step) / 4.f;
                int n = 0;
                // The half-open test gives a closed outline an even number of crossings even when
                // y meets a vertex, and it never picks a horizontal edge, so the division cannot
                // be by zero.
                for (const Edge &e : rowEdges)
                    if ((y >= e.a.y) != (y >= e.b.y) && n < 256)
                        xs[n++] = e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
                std::sort(xs, xs + n);
                for (int s = 0; s + 1 < n; s += 2) {
                    float a = (xs[s] - float(L.x0)) * L.inverseStep, b = (xs[s + 1] - float(L.x0)) * L.inverseStep;
                    if (!(b > 0 && a < float(cols) && b > a))
                        continue;
                    a = std::max(a, 0.f);
                    b = std::min(b, float(cols));
                    // area takes the partly covered end cells, and cover takes differences that a
                    // running sum spreads over the full cells between. A span from 1.25 to 3.5
                    // adds 0.75 / 4 to area[1] and 0.5 / 4 to area[3], with +0.25 at cover[2] and
                    // -0.25 at cover[3], so cell 2 alone gets this line's full quarter.
                    const int i = FloorInt(a), e = FloorInt(b);
                    if (i == e) {
                        area[i] += (b - a) / 4.f;
                    } else {
                        area[i] += (float(i + 1) - a) / 4.f;
                        cover[i + 1] += 0.25f;
                        cover[e] -= 0.25f;
                        if (e < cols)
                            area[e] += (b - float(e)) / 4.f;
                    }
                }
            }
        }
        CoverageRow(area, cover, mrow, cols, path);
    }
    if (r >= 1) {
        // Box blur with running sums: along each row into the blur plane, then down the
        // columns back into the mask, row by row through the column sums.
        const int b = std::clamp(int(0.8f * float(r) + 0.5f), 1, 16);
        // The table, its radius and the product flag belong together: all three are replaced when
        // the radius changes and reused otherwise.
        static thread_local std::vector<uint8_t> div;
        static thread_local int divFor = -1;
        static thread_local bool byProduct = false;
        if (divFor != b) {
            divisions(b, div);
            divFor = b;
            byProduct = productDivides(b, div);
        }
        const float rcp = 1.f / float(2 * b + 1);
        // Window sums of a row or of the column sums to bytes: by product where that matches
        // the exact quotient for every sum (always, for these radii), as the product runs many
        // cells a step.
        auto means = [&](const int *sums, uint8_t *out) {
            if (byProduct && path != video::Path::Scalar) {
                for (int i = 0; i < cols; ++i)
                    out[i] = uint8_t(int(float(sums[i] + b) * rcp + kProductBias));
            } else {
                for (int i = 0; i < cols; ++i)
                    out[i] = div[size_t(sums[i])];
            }
        };
        static thread_local std::vector<int> rowSums;
        rowSums.resize(size_t(cols));
        int *rs = rowSums.data();
        // Where the window's right end is still inside the row, and where its left end has
        // left the row's start: three runs without tests.
        const int grow = std::max(0, cols - b - 1), shrink = std::min(b, cols);
        // Cells beyond the row count as zero while the divisor stays the full window, so coverage
        // fades at the grid's border. With 10 cells and b = 2, cells 0 and 1 only add, 2 to 6 add
        // and drop, and 7 to 9 only drop. In a row so narrow that the window spans it all, the
        // third run holds the sum unchanged.
        for (int j = 0; j < rows; ++j) {
            const uint8_t *in = L.mask.data() + size_t(j) * size_t(cols);
            int sum = 0;
            for (int i = 0; i <= std::min(b, cols - 1); ++i)
                sum += in[i];
            int i = 0;
            for (; i < std::min(grow, shrink); ++i) {
                rs[i] = sum;
                sum += in[i + b + 1];
            }
            for (; i < grow; ++i) {
                rs[i] = sum;
                sum += in[i + b + 1] - in[i - b];
            }
            for (; i < shrink; ++i)
                rs[i] = sum;
            for (; i < cols; ++i) {
                rs[i] = sum;
                sum -= in[i - b];
            }
            means(rs, L.blur.data() + size_t(j) * size_t(cols));
        }
        // The column pass keeps one running sum per column. It can write over the mask because the
        // row pass left its whole result in L.blur.
        int *colSum = L.columnSums.data();
        std::fill_n(colSum, cols, 0);
        for (int j = 0; j <= std::min(b, rows - 1); ++j) {
            const uint8_t *in = L.blur.data() + size_t(j) * size_t(cols);
            for (int i = 0; i < cols; ++i)
                colSum[i] += in[i];
        }
        for (int j = 0; j < rows; ++j) {
            means(colSum, L.mask.data() + size_t(j) * size_t(cols));
            if (j + b + 1 < rows) {
                const uint8_t *add = L.blur.data() + size_t(j + b + 1) * size_t(cols);
                for (int i = 0; i < cols; ++i)
                    colSum[i] += add[i];
            }
            if (j - b >= 0) {
                const uint8_t *drop = L.blur.data() + size_t(j - b) * size_t(cols);
                for (int i = 0; i < cols; ++i)
                    colSum[i] -= drop[i];
            }
        }
    }
    const size_t cells = size_t(cols) * size_t(rows);
    // Taking the larger value keeps overlapping shapes from adding up: 0.6 over 0.5 stays 0.6, and
    // drawing the same shape twice changes nothing.
    for (size_t c = 0; c < cells; ++c)
        L.fill[c] = std::max(L.fill[c], float(L.mask[c]) * value / 255.f);
}

// Raises the plane to a soft-edged ellipse with rx along axis, which must have unit length; cells
// already higher keep their value. q is the squared distance from the centre in units of the
// radii, so the outline lies at q = 1, where half the value is reached.
void Blob(Layer &L, std::vector<float> &plane, V2 centre, V2 axis, float rx, float ry, float value, float soft,
          video::Path path)
{
    (void)path;
    if (!(rx > 0.05f && ry > 0.05f && value > 0) || L.cols <= 0 || plane.size() < size_t(L.cols) * size_t(L.rows))
        return;
    const float is = L.inverseStep;
    const float rxc = rx * is, ryc = ry * is, sc = std::max(soft * is, 0.4f);
    const V2 c = (centre - V2{float(L.x0), float(L.y0)}) * is;
    const float ext = std::max(rxc, ryc) + sc;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(ext))
        return;
    const int xa = std::max(0, FloorInt(c.x - ext)), xb = std::min(L.cols, CeilInt(c.x + ext));
    const int ya = std::max(0, FloorInt(c.y - ext)), yb = std::min(L.rows, CeilInt(c.y + ext));
    // k is half the soft width relative to the smaller radius. With radii of 6 and 4 cells and a
    // softness of 2, k = 2 / 8 = 0.25: cells up to q = 0.75 squared = 0.5625 get the full value,
    // and those from 1.25 squared = 1.5625 on are left alone.
    const float rmin = std::min(rxc, ryc), k = sc / (2.f * rmin);
    const float outer = (1.f + k) * (1.f + k), inner = std::max(1.f - k, 0.f) * std::max(1.f - k, 0.f);
    for (int y = ya; y < yb; ++y) {
        float *row = plane.data() + size_t(y) * size_t(L.cols);
        int x = xa;
#if defined(__SSE2__)
        // Four cells a step, each with the operations of the cell loop below.
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
        const __m128 cx = _mm_set1_ps(c.x), dy = _mm_set1_ps(float(y) + 0.5f - c.y);
        const __m128 ax = _mm_set1_ps(axis.x), ay = _mm_set1_ps(axis.y);
        const __m128 ux = _mm_set1_ps(rxc), vy = _mm_set1_ps(ryc), V = _mm_set1_ps(value);
        const __m128 out = _mm_set1_ps(outer), in = _mm_set1_ps(inner), rm = _mm_set1_ps(rmin), sv = _mm_set1_ps(sc);
        for (; path != video::Path::Scalar && x + 4 <= xb; x += 4) {
            const __m128 dx =
                _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_set_epi32(3, 2, 1, 0))),
                                      _mm_set1_ps(0.5f)),
                           cx);
            const __m128 u = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, ax), _mm_mul_ps(dy, ay)), ux);
            const __m128 v = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(ax, dy), _mm_mul_ps(ay, dx)), vy);
            const __m128 q = _mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v));
            const __m128 keep = _mm_cmplt_ps(q, out);
            if (_mm_movemask_ps(keep) == 0)
                continue;
            const __m128 t =
                _mm_sub_ps(_mm_set1_ps(0.5f), _mm_div_ps(_mm_mul_ps(_mm_sub_ps(_mm_sqrt_ps(q), one), rm), sv));
            const __m128 e = _mm_min_ps(one, _mm_max_ps(zero, t));
            const __m128 soft = _mm_mul_ps(
                V, _mm_mul_ps(_mm_mul_ps(e, e), _mm_sub_ps(_mm_set1_ps(3.f), _mm_mul_ps(_mm_set1_ps(2.f), e))));
            const __m128 full = _mm_cmple_ps(q, in);
            const __m128 st = _mm_or_ps(_mm_and_ps(full, V), _mm_andnot_ps(full, soft));
            const __m128 old = _mm_loadu_ps(row + x);
            const __m128 mx = _mm_max_ps(st, old);
            // Cells at or past the outer limit get their old value back through the keep mask,
            // matching the continue in the cell loop.
            _mm_storeu_ps(row + x, _mm_or_ps(_mm_and_ps(keep, mx), _mm_andnot_ps(keep, old)));
        }
#endif
        for (; x < xb; ++x) {
            const V2 d{float(x) + 0.5f - c.x, float(y) + 0.5f - c.y};
            const float u = dot(d, axis) / rxc, v = (axis.x * d.y - axis.y * d.x) / ryc;
            const float q = u * u + v * v;
            if (q >= outer)
                continue;
            const float s = q <= inner ? value : value * tandro::smoothstep(0.5f - (std::sqrt(q) - 1.f) * rmin / sc);
            row[x] = std::max(row[x], s);
        }
    }
}

// Gives the strength, 0 to 1, of a stubble dot at a point. Each cell of a grid anchored at
// L.centre and turned with L.axis and L.down hashes its own indices, so the pattern follows those
// three and no dots are stored. Flush hands StubbleCells the same minimum spacing of 1.2, so the
// two must change together.
float StubDot(const Layer &L, float x, float y)
{
    const float s = std::max(L.dotSpacing, 1.2f);
    const V2 d = V2{x, y} - L.centre;
    const float u = dot(d, L.axis) / s;
    const int iu = FloorInt(u);
    const float iuf = float(iu);
    const uint32_t h1 = uint32_t(iu) * 0x9E3779B1u;
    // Cells are 1 / 0.55 = 1.8 times as long along L.down as across, and the column's hash shifts
    // each column so that dots do not line up in rows.
    const float v = 0.55f * dot(d, L.down) / s + float(h1 >> 24) / 255.f;
    const int iv = FloorInt(v);
    const float ivf = float(iv);
    uint32_t h = ((h1 + 0x779B1000u) ^ 0xD7E16B86u) ^ (uint32_t(iv) * 0x85EBCA77u + 0x7E76AFC3u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    const uint32_t h2 = h * 0x297A2D39u;
    const uint32_t hh = h2 ^ (h2 >> 15);
    // The masked value is even and falls below 190 in 95 of its 128 cases, so about a quarter of
    // the cells stay empty.
    if ((hh & 0xFE) >= 190)
        return 0.f;
    // The dot's centre lies 0.34 to 0.66 across the cell and its half-width is 0.34, so it stays
    // within its column and the neighbours need no test.
    const float ox = 0.34f + 0.32f * float((hh >> 8) & 0xFF) / 255.f;
    const float oy = 0.3f + 0.4f * float((hh >> 16) & 0xFF) / 255.f;
    const float fx = (u - iuf - ox) / 0.34f, fy = (v - ivf - oy) / 0.45f;
    const float q = fx * fx + fy * fy;
    return q < 1.f ? (0.45f + 0.55f * float(h2 >> 24) / 255.f) * (1.f - q) : 0.f;
}

namespace {

// Blends the layer over a float RGBA image, with no skin to adapt to. Mode 2 uses fill alone, mode
// 1 breaks fill into dots, and otherwise hair and fill join as independent layers: h = 0.5 with F
// * f = 0.5 covers 1 - 0.5 * 0.5 = 0.75.
void flushThumb(Layer &L, const Target &t, const Paint &p)
{
    const float F = p.fill;
    const float col[3] = {float(p.colour >> 16 & 0xFF) / 255.f, float(p.colour >> 8 & 0xFF) / 255.f,
                          float(p.colour & 0xFF) / 255.f};
    const float lum = 0.3f * col[0] + 0.59f * col[1] + 0.11f * col[2];
    for (int r = 0; r < L.rows; ++r) {
        const int py = L.y0 + r;
        if (py < 0 || py >= L.targetHeight)
            continue;
        for (int c = 0; c < L.cols; ++c) {
            const int px = L.x0 + c;
            if (px < 0 || px >= L.targetWidth)
                continue;
            const size_t cell = size_t(r) * size_t(L.cols) + size_t(c);
            const float h = L.hair[cell], f = L.fill[cell];
            float tv = h > 0 ? (h * L.tone[cell] + 1.06f * F * f) / (h + F * f + 0.0001f) : 1.06f;
            float cov;
            if (p.mode == 2) {
                cov = f;
            } else if (p.mode == 1) {
                const float dot = StubDot(L, float(px) + 0.5f, float(py) + 0.5f);
                cov = f * (0.22f + 0.78f * dot);
                tv = 1.15f - 0.3f * dot;
            } else {
                cov = 1.f - (1.f - h) * (1.f - F * f);
            }
            const float a = clampf(cov * p.alpha, 0.f, 1.f);
            if (!(a > 0))
                continue;
            float *o = t.rgba + (size_t(py) * size_t(L.targetWidth) + size_t(px)) * 4;
            for (int k = 0; k < 3; ++k) {
                // A light colour would clip when multiplied, so it is divided: 0.95 at tv = 1.15
                // would reach 1.09, but becomes 0.83 and the shading stays visible.
                const float cc = clampf(tv > 1.f && lum > 0.75f ? col[k] / tv : col[k] * tv, 0.f, 1.f);
                o[k] = o[k] * (1.f - a) + cc * a;
            }
            o[3] = o[3] * (1.f - a) + a;
        }
    }
}

} // namespace

// Blends the layer into the frame, a luma plane followed by interleaved Cb and Cr, or into the
// float image when there is no frame. The order matters: the skin is averaged while the luma is
// still untouched, then luma is changed and each pixel's alpha noted, and chroma is blended last
// from those alphas.
void Flush(Layer &L, const Target &t, const Paint &p, video::Path path)
{
    if (L.measuring || L.cols <= 0 || L.rows <= 0)
        return;
    if (!t.frame) {
        if (t.rgba)
            flushThumb(L, t, p);
        return;
    }
    const int W = L.targetWidth, H = L.targetHeight, step = L.step;
    if (W <= 0 || H <= 0)
        return;
    uint8_t *luma = t.frame;
    // Chroma is read and written only where the plane is laid out as the format says.
    const bool chromaOk = W % 2 == 0 && H % 2 == 0;
    uint8_t *uv = t.frame + size_t(W) * size_t(H);
    // Only the cells that hold paint can change the picture: the rest of the box is skipped.
    int c0 = L.cols, c1 = -1, r0 = L.rows, r1 = -1;
    const float *hairAt = L.hair.data(), *fillAt = L.fill.data(), *shadowAt = L.shadow.data();
    for (int r = 0; r < L.rows; ++r) {
        const size_t row = size_t(r) * size_t(L.cols);
        // The first and last painted cell of the row widen the box; what lies between them cannot.
        int first = -1, last = -1;
        for (int c = 0; c < L.cols; ++c)
            if (hairAt[row + size_t(c)] > 0 || fillAt[row + size_t(c)] > 0 || shadowAt[row + size_t(c)] > 0) {
                first = c;
                break;
            }
        if (first < 0)
            continue;
        for (int c = L.cols - 1; c >= first; --c)
            if (hairAt[row + size_t(c)] > 0 || fillAt[row + size_t(c)] > 0 || shadowAt[row + size_t(c)] > 0) {
                last = c;
                break;
            }
        c0 = std::min(c0, first);
        c1 = std::max(c1, last);
        r0 = std::min(r0, r);
        r1 = r;
    }
    if (c1 < 0)
        return;
    const int right = std::clamp(L.x0 + (c1 + 1) * step, 0, W), bottom = std::clamp(L.y0 + (r1 + 1) * step, 0, H);
    const int bx = std::clamp(L.x0 + c0 * step, 0, W), by = std::clamp(L.y0 + r0 * step, 0, H);
    if (right <= bx || bottom <= by)
        return;
    const float R = float(p.colour >> 16 & 0xFF), G = float(p.colour >> 8 & 0xFF), B = float(p.colour & 0xFF);
    const float Yc = 16.f + 0.257f * R + 0.504f * G + 0.098f * B;
    const float Cbc = 128.f - 0.148f * R - 0.291f * G + 0.439f * B;
    const float Crc = 128.f + 0.439f * R - 0.368f * G - 0.071f * B;
    const int cols = L.cols;
    // Pixels of the box lie at or past the grid's corner, so a shift divides by the step.
    const int shift = step == 2 ? 1 : 0;
    auto cellOf = [&](int x, int y) {
        return size_t((y - L.y0) >> shift) * size_t(cols) + size_t((x - L.x0) >> shift);
    };
    auto corner = [&](int c, int r, int &px, int &py) {
        px = std::clamp(L.x0 + c * step, 0, W - 1);
        py = std::clamp(L.y0 + r * step, 0, H - 1);
    };

    // Skin under the shape.
    double sw = 0, sy = 0, scb = 0, scr = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = size_t(r) * size_t(cols) + size_t(c);
            const float q = L.hair[cell] + L.fill[cell];
            if (!(q > 0.01f))
                continue;
            int px, py;
            corner(c, r, px, py);
            // Each cell is sampled at one pixel and weighted by hair plus fill. Shadow has no
            // part, so a layer with shadow alone ends at the test below and changes nothing.
            sw += q;
            sy += q * luma[size_t(py) * size_t(W) + size_t(px)];
            if (p.mode == 2 && chromaOk) {
                const uint8_t *cp = uv + size_t(py / 2) * size_t(W) + size_t(px & ~1);
                scb += q * cp[0];
                scr += q * cp[1];
            }
        }
    if (sw < 1.0)
        return;
    // The floor of 24 keeps Lm - 16 at 8 or more, so invSkin stays finite and small even over
    // black.
    const float Lm = std::max(24.f, float(sy / sw));
    const float meanCb = float(scb / sw), meanCr = float(scr / sw);

    auto lipG = [&](float x, float y) {
        return tandro::smoothstep(dot(V2{x, y} - L.centre, L.down) * L.lipScale + 0.5f);
    };
    float U0 = Lm, U1 = Lm;
    if (p.mode == 2) {
        float mean[2] = {Lm, Lm};
        // The second pass averages only pixels no brighter than the first mean, which takes
        // highlights out of the reference: equal weights at 60, 60, 60 and 180 give 90 first and
        // then 60. Cells are split into two sides at L.centre, and a side with a total weight of 1
        // or less falls back to Lm.
        for (int pass = 0; pass < 2; ++pass) {
            double wsum[2] = {0, 0}, ysum[2] = {0, 0};
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const float f = L.fill[size_t(r) * size_t(cols) + size_t(c)];
                    if (!(f > 0.3f))
                        continue;
                    int px, py;
                    corner(c, r, px, py);
                    const float Y = luma[size_t(py) * size_t(W) + size_t(px)];
                    const int g = lipG(float(px) + 0.5f, float(py) + 0.5f) >= 0.5f ? 1 : 0;
                    if (pass == 1 && Y > mean[g])
                        continue;
                    wsum[g] += f;
                    ysum[g] += f * Y;
                }
            for (int g = 0; g < 2; ++g)
                mean[g] = wsum[g] > 1.0 ? float(ysum[g] / wsum[g]) : Lm;
        }
        U0 = std::max(mean[0], 24.f);
        U1 = std::max(mean[1], 24.f);
    }
    // lift is the share of a flatter tone mixed into the scaled luma, larger for paint brighter
    // than the skin. N is mode 2's scale about 16: Yc = 66 on Lm = 116 gives 50 / 100 = 0.5.
    const float lift = Yc > Lm ? 0.55f : 0.2f;
    const float invSkin = 1.f / (Lm - 16.f);
    const float N = clampf((Yc - 16.f) * invSkin, 0.3f, 1.4f);
    const int boxW = cols * step;
    float *alphaAt = L.scratch.data();
    auto alphaRef = [&](int x, int y) -> float & {
        return alphaAt[size_t(y - L.y0) * size_t(boxW) + size_t(x - L.x0)];
    };
    // Only the painted box's coverage is written and read.
    for (int y = by; y < bottom; ++y)
        std::fill_n(&alphaRef(bx, y), right - bx, 0.f);
    const float F = p.fill;

    if (p.mode == 2 || p.mode == 1) {
        const StubbleTone stubble{F,        p.alpha, p.shadow, Yc, Lm, invSkin, lift, std::max(L.dotSpacing, 1.2f),
                                  L.centre, L.axis,  L.down};
        for (int y = by; y < bottom; ++y) {
            int x = bx;
            if (p.mode == 1 && path != video::Path::Scalar) {
                // The count from StubbleCells is where the loop below takes over, so a change to
                // the mode 1 formulas here has to be made there as well.
                const size_t cell = cellOf(bx, y);
                x += StubbleCells(stubble, bx, y, step, L.hair.data() + cell, L.fill.data() + cell,
                                  L.shadow.data() + cell, L.tone.data() + cell,
                                  &luma[size_t(y) * size_t(W) + size_t(bx)], &alphaRef(bx, y), right - bx);
            }
            for (; x < right; ++x) {
                const size_t cell = cellOf(x, y);
                uint8_t &py = luma[size_t(y) * size_t(W) + size_t(x)];
                float Y = py;
                if (p.mode == 2) {
                    const float o = L.fill[cell];
                    if (!(o > 0))
                        continue;
                    const float ref = U0 + (U1 - U0) * lipG(float(x) + 0.5f, float(y) + 0.5f);
                    // Alpha fades on highlights and in deep shadow. With ref = 116, bright rises
                    // from 0 at 143 to 1 at 157 and cuts alpha to 8 percent, which keeps gloss,
                    // while dark falls from 1 at 68 to 0 at 48. ref is at least 24, so both scales
                    // stay positive.
                    const float bright = clampf((Y - ref - 27.f) / 14.f, 0.f, 1.f);
                    const float dark = clampf(
                        (Y - (16.f + 0.42f * (ref - 16.f))) / std::max(0.2f * (ref - 16.f), 4.f) + 0.5f, 0.f, 1.f);
                    const float a = o * p.alpha * (1.f - 0.92f * tandro::smoothstep(bright)) * tandro::smoothstep(dark);
                    alphaRef(x, y) = a;
                    Y += 0.85f * a * ((16.f + (Y - 16.f) * N) - Y);
                } else {
                    const float h = L.hair[cell], sh = L.shadow[cell];
                    float f = L.fill[cell];
                    if (h <= 0 && f <= 0 && sh <= 0)
                        continue;
                    float tv = 1.06f;
                    if (f > 0.004f) {
                        const float dot = StubDot(L, float(x) + 0.5f, float(y) + 0.5f);
                        tv = 1.22f - 0.3f * dot;
                        f *= 0.58f + 0.42f * dot;
                    }
                    // Shadow is applied before the paint, which then covers it. It sets no alpha,
                    // so pixels with shadow alone keep their chroma.
                    if (sh > 0)
                        Y *= 1.f - p.alpha * sh * p.shadow;
                    const float cov = 1.f - (1.f - h) * (1.f - F * f);
                    if (cov > 0.002f) {
                        if (h > 0)
                            tv = (h * L.tone[cell] + F * f * tv) / (h + F * f + 0.0001f);
                        const float a = cov * p.alpha;
                        alphaRef(x, y) = a;
                        const float Yt = clampf(Yc * tv, 16.f, 235.f);
                        // S compares the target's height above 16 with the skin's. With Lm = 116,
                        // Yt = 66 and Y = 96, S = 0.5 and Ys = 56; the flatter tone is 66 + 0.25 *
                        // (96 - 116) = 61, and a lift of 0.2 gives 57 at full alpha.
                        const float S = clampf((Yt - 16.f) * invSkin, 0.05f, 2.2f);
                        const float Ys = 16.f + (Y - 16.f) * S;
                        Y += a * ((Ys + lift * ((Yt + 0.25f * (Y - Lm)) - Ys)) - Y);
                    }
                }
                py = byteOf(Y);
            }
        }
    } else {
        const PlainTone tone{F, p.alpha, p.shadow, Yc, Lm, invSkin, lift};
        for (int r = r0; r <= r1; ++r) {
            int c = c0;
            // One cell a pixel: the cells over the picture go four at a time, the rest below.
            if (step == 1 && path != video::Path::Scalar && L.y0 + r >= by && L.y0 + r < bottom) {
                // The batch starts at the first cell inside the picture and its count stops at
                // right, so it stays within the row; the loop below resumes after it.
                c = std::max(c0, bx - L.x0);
                const size_t cell = size_t(r) * size_t(cols) + size_t(c);
                const int y = L.y0 + r, x = L.x0 + c;
                c += PlainCells(tone, L.hair.data() + cell, L.fill.data() + cell, L.shadow.data() + cell,
                                L.tone.data() + cell, &luma[size_t(y) * size_t(W) + size_t(x)], &alphaRef(x, y),
                                std::min(c1 + 1, right - L.x0) - c);
            }
            for (; c <= c1; ++c) {
                const size_t cell = size_t(r) * size_t(cols) + size_t(c);
                const float h = L.hair[cell], f = L.fill[cell], sh = L.shadow[cell];
                if (h <= 0 && f <= 0 && sh <= 0)
                    continue;
                const float g = sh > 0 ? 1.f - p.alpha * sh * p.shadow : 1.f;
                const float cov = 1.f - (1.f - h) * (1.f - F * f);
                // This is the blend of the stubble loop folded into m * Y + k, as nothing else
                // varies inside a cell. Lm = 116, Yt = 66, a = 1 and lift = 0.2 give C = 8, m =
                // 0.45 and k = 13.8, and 0.45 * 96 + 13.8 is again 57.
                float a = 0, m = g, k = 0;
                if (cov > 0.002f) {
                    const float tv = h > 0 ? (h * L.tone[cell] + F * f * 1.06f) / (h + F * f + 0.0001f) : 1.06f;
                    a = cov * p.alpha;
                    const float Yt = clampf(Yc * tv, 16.f, 235.f);
                    const float S = clampf((Yt - 16.f) * invSkin, 0.05f, 2.2f);
                    const float C = 16.f - 16.f * S;
                    m = g * (a * ((0.25f - S) * lift + S) + 1.f - a);
                    k = a * ((Yt - 0.25f * Lm - C) * lift + C);
                }
                // Such a cell would only write each byte back and store the alpha of 0 that is
                // already there.
                if (m == 1.f && k == 0.f)
                    continue;
                const int xa = std::max(L.x0 + c * step, bx), xe = std::min(L.x0 + (c + 1) * step, right);
                const int ya = std::max(L.y0 + r * step, by), ye = std::min(L.y0 + (r + 1) * step, bottom);
                for (int y = ya; y < ye; ++y)
                    for (int x = xa; x < xe; ++x) {
                        uint8_t &py = luma[size_t(y) * size_t(W) + size_t(x)];
                        py = byteOf(m * float(py) + k);
                        alphaRef(x, y) = a;
                    }
            }
        }
    }

    if (!chromaOk)
        return;
    for (int cy = by / 2; cy <= (bottom - 1) / 2; ++cy)
        for (int cx = bx / 2; cx <= (right - 1) / 2; ++cx) {
            float A = 0;
            const int x2 = 2 * cx, y2 = 2 * cy;
            // A block inside the box is read directly. At the border, pixels outside count as 0
            // because their scratch was not cleared, yet the sum is still divided by 4: two at 0.8
            // and two outside give 0.4.
            if (x2 >= bx && x2 + 1 < right && y2 >= by && y2 + 1 < bottom) {
                const float *a = &alphaRef(x2, y2), *b = a + boxW;
                A = a[0] + a[1] + b[0] + b[1];
            } else {
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int x = x2 + dx, y = y2 + dy;
                        if (x >= bx && x < right && y >= by && y < bottom)
                            A += alphaRef(x, y);
                    }
            }
            if (!(A > 0.004f))
                continue;
            const float k = A / 4.f * p.chroma;
            uint8_t *cp = uv + size_t(cy) * size_t(W) + size_t(2 * cx);
            float tcb = Cbc, tcr = Crc;
            if (p.mode == 2) {
                // Mode 2 shifts the pixel by the difference between paint and mean skin, which
                // keeps local colour variation, then pulls it 45 percent of the way to the paint.
                // A Cb of 120 with mean 110 and paint 130 gives 140, then 135.5.
                const float cb1 = float(cp[0]) + (Cbc - meanCb), cr1 = float(cp[1]) + (Crc - meanCr);
                tcb = cb1 + 0.45f * (Cbc - cb1);
                tcr = cr1 + 0.45f * (Crc - cr1);
            }
            cp[0] = byteOf(float(cp[0]) + k * (tcb - float(cp[0])));
            cp[1] = byteOf(float(cp[1]) + k * (tcr - float(cp[1])));
        }
}

// Catmull-Rom spline through the points, with t spread evenly over the segments whatever their
// lengths: for n = 5, t = 0.5 gives s = 2 and returns pts[2]. End points stand in for missing
// neighbours. Outside 0 to 1 it runs on straight along the first or last segment.
V2 Curve(const V2 *pts, int n, float t)
{
    if (n < 2)
        return n == 1 ? pts[0] : V2{};
    const float s = float(n - 1) * t;
    if (s <= 0)
        return pts[0] + (pts[1] - pts[0]) * s;
    if (s >= float(n - 1))
        return pts[n - 1] + (pts[n - 1] - pts[n - 2]) * (s - float(n - 1));
    const int i = std::min(n - 2, int(s));
    const float u = s - float(i);
    const V2 p0 = pts[std::max(i - 1, 0)], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, n - 1)];
    return (p1 * 2.f + (p2 - p0) * u + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * (u * u) +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * (u * u * u)) *
           0.5f;
}

// The same spline closed into a ring by wrapping the indices. out needs room for n * k points and
// must not overlap pts, whose first points are read again at the end. With n = 4 and k = 3 it
// writes 12 points, out[3] equals pts[1], and the first point is not repeated.
void ClosedCurve(const V2 *pts, int n, int k, V2 *out)
{
    for (int j = 0; j < n; ++j) {
        const V2 p0 = pts[(j + n - 1) % n], p1 = pts[j], p2 = pts[(j + 1) % n], p3 = pts[(j + 2) % n];
        for (int s = 0; s < k; ++s) {
            const float u = float(s) / float(k);
            out[j * k + s] = (p1 * 2.f + (p2 - p0) * u + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * (u * u) +
                              (p1 * 3.f - p0 - p2 * 3.f + p3) * (u * u * u)) *
                             0.5f;
        }
    }
}

// Mixes the bits and maps 24 of them to 0 up to but not including 1; x >> 15 has only 17 bits, so
// the xor cannot leave that range. Different salts draw separate values from one state.
float Hash(uint32_t state, uint32_t salt)
{
    uint32_t x = state ^ salt;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    return float((x & 0xFFFFFF) ^ (x >> 15)) / 16777216.f;
}

Candidate Sample(uint32_t key, uint32_t j, float jitter)
{
    Candidate c;
    c.state = (0xC1CF3FC3u + j * 0x85EBCA77u) ^ key;
    // The sum is kept in double because a large j would leave a float few digits for the fraction.
    const double t = 0.5 + double(j) * 0.7548777 + (double(Hash(c.state, 0x4823032D)) - 0.5) * jitter;
    const double v = 0.5 + double(j) * 0.5698403 + (double(Hash(c.state, 0x0AD5B16A)) - 0.5) * jitter;
    c.t = float(t - std::floor(t));
    c.v = float(v - std::floor(v));
    return c;
}

} // namespace tandro::fx::looks
