#pragma once
// The small vector kit the prop art is drawn with: a float RGBA sheet, an affine pen onto it,
// and a rasteriser that turns signed-distance shapes and paints into anti-aliased or soft
// coverage. Plain data and inline templates; any thread, one sheet per caller.

#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace tandro::fx::props {

// Premultiplied r, g, b, a floats, row-major; channels may pass 1 after additive drawing.
struct Sheet
{
    int32_t w = 0, h = 0;
    std::vector<float> px;
    Sheet() = default;
    Sheet(int32_t width, int32_t height)
        : w(std::max(width, 0))
        , h(std::max(height, 0))
        , px(size_t(w) * size_t(h) * 4, 0.f)
    {
    }
};

// Art units to sheet pixels: px = a x + b y + tx, py = c x + d y + ty; ia..id invert the linear part.
struct Pen
{
    Sheet *sheet = nullptr;
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float ia = 1, ib = 0, ic = 0, id = 1;
};

Pen MakePen(Sheet &sheet, float a, float b, float c, float d, float tx, float ty);

struct C4
{
    float r = 0, g = 0, b = 0, a = 1;
};

struct P2
{
    float x = 0, y = 0;
};

// One sample handed to a paint: position, signed distance and outward unit gradient, in art units.
struct Q
{
    float x, y, d, nx, ny;
};

enum class Mode { Over, Add };

inline C4 Rgb(uint32_t rgb, float alpha = 1.f)
{
    return {float(rgb >> 16 & 0xFF) / 255.f, float(rgb >> 8 & 0xFF) / 255.f, float(rgb & 0xFF) / 255.f, alpha};
}

// sqrt of the sum of squares; the art needs no overflow guard of std::hypot.
inline float Len(float x, float y)
{
    return std::sqrt(x * x + y * y);
}


inline C4 Mix(const C4 &p, const C4 &q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// A paint that reads the sample's normal only within `depth` of the shape's edge (0: never):
// deeper inside, a fill has no use for the gradient and skips it.
template <typename P> struct NormalWithin
{
    P paint;
    float depth;
    C4 operator()(const Q &q) const { return paint(q); }
};
template <typename P> NormalWithin<P> Within(float depth, P paint)
{
    return {std::move(paint), depth};
}

inline auto Solid(C4 c)
{
    return Within(0.f, [c](const Q &) { return c; });
}

// A lit pillow: the edge band of depth `bevel` curves away like a quarter round.
C4 Puff(C4 c, const Q &q, float bevel, float gloss, float power, float ambient);

// Appends the cubic p0..p3 as n segments; p0 only when the polyline is empty.
void Cubic(std::vector<P2> &poly, P2 p0, P2 p1, P2 p2, P2 p3, int n);

// Signed distance to the closed polygon, negative inside; 1e9 below three points. Inline, like
// the other distances, so that a shape built from them compiles into one loop body.
inline float SdPoly(const P2 *v, size_t n, float x, float y)
{
    if (!v || n < 3)
        return 1e9f;
    // The closing edge first, then a plain run over the rest: branch-free, so it vectorises.
    auto edge = [x, y](P2 a, P2 b, float &best, int &flips) {
        const float ex = a.x - b.x, ey = a.y - b.y, wx = x - b.x, wy = y - b.y;
        const float ee = ex * ex + ey * ey;
        const float t = ee > 1e-6f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
        const float bx = wx - ex * t, by = wy - ey * t;
        best = std::min(best, bx * bx + by * by);
        const int c0 = y >= b.y, c1 = y<a.y, c2 = ex * wy> ey * wx;
        flips += (c0 & c1 & c2) | ((c0 | c1 | c2) ^ 1);
    };
    float best = 1e30f;
    int flips = 0;
    edge(v[n - 1], v[0], best, flips);
    float part[4] = {1e30f, 1e30f, 1e30f, 1e30f};
    int pf[4] = {0, 0, 0, 0};
    size_t i = 1;
    for (; i + 3 < n; i += 4)
        for (size_t k = 0; k < 4; ++k)
            edge(v[i + k - 1], v[i + k], part[k], pf[k]);
    for (; i < n; ++i)
        edge(v[i - 1], v[i], best, flips);
    for (size_t k = 0; k < 4; ++k) {
        best = std::min(best, part[k]);
        flips += pf[k];
    }
    const float d = std::sqrt(best);
    return flips & 1 ? -d : d;
}
inline float SdPoly(const std::vector<P2> &poly, float x, float y)
{
    return SdPoly(poly.data(), poly.size(), x, y);
}

// A constant polygon with its edges in runs and each run's bounds, so that a distance skips the
// runs too far away to matter; the same distance and sign as SdPoly over the polygon.
struct PolyIndex
{
    struct Run
    {
        size_t from, to; // edges from..to - 1; edge i runs from vertex i - 1 to vertex i
        float x0, y0, x1, y1;
    };
    // Edge i from a = vertex i - 1 to b = vertex i, with b and a - b kept for the distance.
    struct Edge
    {
        float bx, by, ex, ey, ee, ay;
    };
    std::vector<P2> v;
    std::vector<Run> runs;
    std::vector<Edge> edges;
};
PolyIndex IndexPoly(const std::vector<P2> &poly, size_t perRun);
float SdPoly(const PolyIndex &poly, float x, float y);

// A shape whose value changes by at most `slope` per art unit outside it (1 for a true
// distance): fills and shadows skip the 8 x 8 pixel blocks whose centre already lies far enough out.
template <typename S> struct TrueDistance
{
    S shape;
    float slope;
    float operator()(float x, float y) { return shape(x, y); }
};
template <typename S> TrueDistance<S> Distance(S shape, float slope = 1.f)
{
    return {std::move(shape), slope};
}

namespace detail {

template <typename S> struct IsTrueDistance : std::false_type
{
};
template <typename S> struct IsTrueDistance<TrueDistance<S>> : std::true_type
{
};

template <typename P> struct NormalDepth
{
    static float of(const P &) { return -1.f; }
};
template <typename P> struct NormalDepth<NormalWithin<P>>
{
    static float of(const NormalWithin<P> &p) { return p.depth; }
};

struct Span
{
    int x0, y0, x1, y1; // ends exclusive
};

// The sheet pixels an art-unit box grown by m can touch, clipped to the sheet.
inline Span ScanOf(const Pen &pen, float x0, float y0, float x1, float y1, float m)
{
    x0 -= m;
    y0 -= m;
    x1 += m;
    y1 += m;
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
    for (int k = 0; k < 4; ++k) {
        const float px = pen.a * xs[k] + pen.b * ys[k] + pen.tx, py = pen.c * xs[k] + pen.d * ys[k] + pen.ty;
        lx = std::min(lx, px);
        hx = std::max(hx, px);
        ly = std::min(ly, py);
        hy = std::max(hy, py);
    }
    const Sheet &s = *pen.sheet;
    if (!(std::isfinite(lx) && std::isfinite(ly) && std::isfinite(hx) && std::isfinite(hy)))
        return {0, 0, 0, 0};
    // Clamped in float first: a box far off the sheet must not overflow the int conversion.
    auto lo = [](float v, int n) {
        return int(std::clamp(std::floor(v) - 1.f, 0.f, float(n)));
    };
    auto hi = [](float v, int n) {
        return int(std::clamp(std::ceil(v) + 1.f, 0.f, float(n)));
    };
    return {lo(lx, s.w), lo(ly, s.h), hi(hx, s.w), hi(hy, s.h)};
}

inline float PenScale(const Pen &pen)
{
    return std::max(std::sqrt(std::fabs(pen.a * pen.d - pen.b * pen.c)), 1e-4f);
}

// For the band of 8 rows from j0: 1 for each 8-column block of the span wholly at `reach` or
// beyond from a true distance, sampled at art position minus (dx, dy).
template <typename Shape>
void FarBlocks(const Pen &pen, const Span &sp, int j0, float dx, float dy, float reach, Shape &shape,
               std::vector<uint8_t> &far)
{
    // A pixel centre lies within 3.5 pixels across and down of its block's centre.
    const float radius =
        shape.slope * 3.5f * (std::sqrt(pen.ia * pen.ia + pen.ic * pen.ic) + std::sqrt(pen.ib * pen.ib + pen.id * pen.id)) +
        1e-3f;
    far.assign(size_t((sp.x1 - sp.x0 + 7) / 8), 0);
    const float py = float(j0 + 4) - pen.ty;
    for (size_t b = 0; b < far.size(); ++b) {
        const float px = float(sp.x0 + 8 * int(b) + 4) - pen.tx;
        far[b] = shape(pen.ia * px + pen.ib * py - dx, pen.ic * px + pen.id * py - dy) - radius >= reach;
    }
}

// Calls visit(pixel, x, y) for each pixel of the span with its art position minus (dx, dy),
// skipping the 8-column blocks that FarBlocks finds beyond `reach` of a true distance.
template <typename Shape, typename Visit>
void Scan(const Pen &pen, const Span &sp, float dx, float dy, float reach, Shape &shape, Visit &&visit)
{
    Sheet &sheet = *pen.sheet;
    constexpr bool cull = IsTrueDistance<std::remove_cvref_t<Shape>>::value;
    std::vector<uint8_t> far;
    for (int j = sp.y0; j < sp.y1; ++j) {
        float *row = sheet.px.data() + size_t(j) * size_t(sheet.w) * 4;
        const float py = float(j) + 0.5f - pen.ty;
        if constexpr (cull)
            if ((j - sp.y0) % 8 == 0)
                FarBlocks(pen, sp, j, dx, dy, reach, shape, far);
        for (int i = sp.x0; i < sp.x1; ++i) {
            if constexpr (cull)
                if (far[size_t((i - sp.x0) / 8)]) {
                    i += 7 - (i - sp.x0) % 8;
                    continue;
                }
            const float px = float(i) + 0.5f - pen.tx;
            visit(row + size_t(i) * 4, pen.ia * px + pen.ib * py - dx, pen.ic * px + pen.id * py - dy);
        }
    }
}

} // namespace detail

// Fills `shape` (art units -> signed distance) with `paint` (Q -> C4) over the art box, which
// must hold the whole shape. soft > 0 is the half-width of a smooth edge; 0 is a crisp edge.
template <typename Shape, typename Paint>
void Fill(const Pen &pen, float x0, float y0, float x1, float y1, Shape &&shape, Paint &&paint, float opacity = 1.f,
          Mode mode = Mode::Over, float soft = 0.f)
{
    if (!pen.sheet || pen.sheet->w < 1 || pen.sheet->h < 1)
        return;
    const detail::Span sp = detail::ScanOf(pen, x0, y0, x1, y1, soft + 2.f);
    const float s = detail::PenScale(pen), h = 0.3f / s, reach = 2.f / s + soft;
    // Below this depth neither the coverage nor the paint reads the gradient: a crisp edge is
    // full 8 pixels in for any shape whose slope stays under 16.
    const float depth = detail::NormalDepth<std::remove_cvref_t<Paint>>::of(paint);
    const float deep = depth < 0.f ? 1e30f : std::max(depth, soft > 0.f ? 0.f : 8.f / s);
    detail::Scan(pen, sp, 0.f, 0.f, reach, shape, [&](float *o, float x, float y) {
        const float dist = shape(x, y);
        if (!(dist < reach))
            return;
        const bool inner = -dist >= deep;
        const float gx = inner ? 0.f : (shape(x + h, y) - dist) / h;
        const float gy = inner ? 0.f : (shape(x, y + h) - dist) / h;
        float cover;
        if (inner && !(soft > 0.f)) {
            cover = 1.f;
        } else if (soft > 0.f) {
            cover = 1.f - tandro::smoothstep((dist + soft) / (2.f * soft));
        } else {
            const float qx = pen.ia * gx + pen.ic * gy, qy = pen.ib * gx + pen.id * gy;
            const float len = std::sqrt(qx * qx + qy * qy);
            const float pd = len > 1e-6f ? dist / len : dist * s;
            cover = std::clamp(0.5f - pd, 0.f, 1.f);
        }
        if (!(cover > 0.f))
            return;
        const float gl = std::sqrt(gx * gx + gy * gy);
        const Q q{x, y, dist, gl > 1e-6f ? gx / gl : 0.f, gl > 1e-6f ? gy / gl : 0.f};
        const C4 col = paint(q);
        const float c = cover * opacity * col.a;
        if (!(c > 0.f))
            return;
        if (mode == Mode::Over) {
            o[0] = col.r * c + o[0] * (1.f - c);
            o[1] = col.g * c + o[1] * (1.f - c);
            o[2] = col.b * c + o[2] * (1.f - c);
            o[3] = c + o[3] * (1.f - c);
        } else {
            o[0] += col.r * c;
            o[1] += col.g * c;
            o[2] += col.b * c;
            o[3] += 0.3f * c * (1.f - o[3]);
        }
    });
}

// A shape's distances kept at the pixel centres fills and shadows sample on an unrotated pen,
// over the art box (x0, y0)-(x1, y1), so that the fills of one shape evaluate it once a pixel;
// any other point is evaluated as it comes. Same values as the shape itself, unless `slopes`
// asks for the gradient's steps beside a centre to come from the centres' central differences:
// for a costly shape whose fill reads the normal deep inside, at the price of normals smoothed
// over a pixel.
template <typename Shape> class Memo
{
public:
    Memo(const Pen &pen, Shape shape, bool slopes = false, float x0 = -1e30f, float y0 = -1e30f, float x1 = 1e30f,
         float y1 = 1e30f)
        : m_shape(std::move(shape))
        , m_pen(pen)
        , m_slopes(slopes)
    {
        m_on = pen.sheet && pen.b == 0.f && pen.c == 0.f && pen.a > 0.f && pen.d > 0.f && pen.sheet->w > 0 &&
               pen.sheet->h > 0;
        if (!m_on)
            return;
        const detail::Span sp = detail::ScanOf(pen, std::max(x0, -1e6f), std::max(y0, -1e6f), std::min(x1, 1e6f),
                                               std::min(y1, 1e6f), 0.f);
        m_i0 = sp.x0;
        m_j0 = sp.y0;
        m_w = sp.x1 - sp.x0;
        m_h = sp.y1 - sp.y0;
        m_on = m_w > 0 && m_h > 0;
        m_step = 0.3f / detail::PenScale(pen);
        if (m_on)
            m_at.assign(size_t(m_w) * size_t(m_h), std::numeric_limits<float>::quiet_NaN());
    }
    // For a true distance (slope at most 1) whose fills read no more than that a point lies below
    // `lo` or above `hi`: 8 x 8 pixel blocks wholly beyond them are answered from their centres.
    void Band(float lo, float hi)
    {
        if (!m_on)
            return;
        m_lo = lo;
        m_hi = hi;
        m_bw = (m_w + 7) / 8;
        m_block.assign(size_t(m_bw) * size_t((m_h + 7) / 8), std::numeric_limits<float>::quiet_NaN());
        // A pixel centre lies within 3.5 pixels across and down of its block's centre.
        m_radius = 3.5f * Len(m_pen.ia, m_pen.id) + 1e-3f;
    }
    float operator()(float x, float y)
    {
        int i, kx, j, ky;
        if (!m_on || !Find(x, m_pen.a, m_pen.tx, m_pen.ia, m_i0, m_w, i, kx) ||
            !Find(y, m_pen.d, m_pen.ty, m_pen.id, m_j0, m_h, j, ky) || kx + ky > 1)
            return m_shape(x, y);
        if (kx + ky == 1) {
            if (m_slopes) {
                // The centre's value plus the step times the slope across its two neighbours.
                const int di = kx, dj = ky;
                if (i - di >= 0 && i + di < m_w && j - dj >= 0 && j + dj < m_h) {
                    const float c = At(i, j), spacing = kx ? m_pen.ia : m_pen.id;
                    // Near the edge the coverage reads the gradient too, and across a crease (where
                    // the nearest part of the outline changes) the slopes disagree: there it stays exact.
                    if (c < -3.f * spacing) {
                        const float lo = At(i - di, j - dj), hi = At(i + di, j + dj);
                        if (std::fabs(hi - 2.f * c + lo) < 0.02f * spacing)
                            return c + m_step * (hi - lo) / (2.f * spacing);
                    }
                }
            }
            return m_shape(x, y);
        }
        if (!m_block.empty()) {
            float &b = m_block[size_t(j / 8) * size_t(m_bw) + size_t(i / 8)];
            if (std::isnan(b))
                b = m_shape(m_pen.ia * (float(m_i0 + i / 8 * 8 + 4) - m_pen.tx),
                            m_pen.id * (float(m_j0 + j / 8 * 8 + 4) - m_pen.ty));
            if (b + m_radius <= m_lo)
                return b + m_radius;
            if (b - m_radius >= m_hi)
                return b - m_radius;
        }
        float &v = m_at[size_t(j) * size_t(m_w) + size_t(i)];
        if (std::isnan(v))
            v = m_shape(x, y);
        return v;
    }

private:
    // The shape at the centre of kept pixel (i, j).
    float At(int i, int j)
    {
        float &v = m_at[size_t(j) * size_t(m_w) + size_t(i)];
        if (std::isnan(v))
            v = m_shape(m_pen.ia * (float(m_i0 + i) + 0.5f - m_pen.tx), m_pen.id * (float(m_j0 + j) + 0.5f - m_pen.ty));
        return v;
    }
    // c is exactly the sample coordinate of sheet pixel first + k (step 0) or of its gradient step (step 1).
    bool Find(float c, float scale, float shift, float inverse, int first, int n, int &k, int &step) const
    {
        const float p = c * scale + shift;
        if (!(p >= float(first) && p < float(first + n)))
            return false;
        const int at = int(p);
        const float centre = inverse * (float(at) + 0.5f - shift);
        step = c == centre ? 0 : c == centre + m_step ? 1 : -1;
        k = at - first;
        return step >= 0;
    }
    Shape m_shape;
    Pen m_pen;
    bool m_slopes = false;
    bool m_on = false;
    int m_i0 = 0, m_j0 = 0, m_w = 0, m_h = 0, m_bw = 0;
    float m_step = 0, m_lo = 0, m_hi = 0, m_radius = 0;
    std::vector<float> m_at, m_block;
};

// Darkens the sheet under `sdf` moved by (dx, dy) art units, blurred over `blur`; drawn before its caster.
template <typename Shape>
void Shadow(const Pen &pen, float x0, float y0, float x1, float y1, Shape &&sdf, float dx, float dy, float blur,
            float alpha)
{
    if (!pen.sheet || pen.sheet->w < 1 || pen.sheet->h < 1)
        return;
    const detail::Span sp = detail::ScanOf(pen, x0 + dx, y0 + dy, x1 + dx, y1 + dy, blur + 2.f);
    const float s = detail::PenScale(pen), h = 0.3f / s, reach = 2.f / s + blur;
    detail::Scan(pen, sp, dx, dy, reach, sdf, [&](float *o, float x, float y) {
        const float dist = sdf(x, y);
        if (!(dist < reach))
            return;
        float cover;
        if (blur > 0.f) {
            cover = 1.f - tandro::smoothstep((dist + blur) / (2.f * blur));
        } else {
            const float gx = (sdf(x + h, y) - dist) / h, gy = (sdf(x, y + h) - dist) / h;
            const float qx = pen.ia * gx + pen.ic * gy, qy = pen.ib * gx + pen.id * gy;
            const float len = std::sqrt(qx * qx + qy * qy);
            cover = std::clamp(0.5f - (len > 1e-6f ? dist / len : dist * s), 0.f, 1.f);
        }
        const float c = cover * alpha;
        if (!(c > 0.f))
            return;
        o[0] *= 1.f - c;
        o[1] *= 1.f - c;
        o[2] *= 1.f - c;
        o[3] = c + o[3] * (1.f - c);
    });
}

// Distance primitives the art shares, in art units.
inline float SegDist(float px, float py, float ax, float ay, float bx, float by)
{
    const float ex = bx - ax, ey = by - ay, wx = px - ax, wy = py - ay;
    const float ee = ex * ex + ey * ey;
    const float t = ee > 1e-12f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
    const float dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Open polyline; 1e9 below two points.
inline float LineDist(const std::vector<P2> &line, float x, float y)
{
    if (line.size() < 2)
        return 1e9f;
    float best = 1e30f;
    for (size_t i = 1; i < line.size(); ++i) {
        const float ax = line[i - 1].x, ay = line[i - 1].y, ex = line[i].x - ax, ey = line[i].y - ay;
        const float wx = x - ax, wy = y - ay, ee = ex * ex + ey * ey;
        const float t = ee > 1e-12f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
        const float dx = wx - ex * t, dy = wy - ey * t;
        best = std::min(best, dx * dx + dy * dy);
    }
    return std::sqrt(best);
}

// An open polyline with its segments in runs and each run's bounds, so that a distance skips the
// runs too far away to matter; the same distance as LineDist over the line.
struct LineRuns
{
    struct Run
    {
        size_t from, to; // segments from..to - 1; segment i runs from vertex i to vertex i + 1
        float x0, y0, x1, y1;
    };
    std::vector<P2> v;
    std::vector<Run> runs;
};
LineRuns IndexLine(const std::vector<P2> &line, size_t perRun);
float LineDist(const LineRuns &line, float x, float y);

// Approximate distance to the ellipse of centre (cx, cy) and radii (rx, ry); -min(rx, ry) at the centre.
inline float EllipseDist(float x, float y, float cx, float cy, float rx, float ry)
{
    const float ux = x - cx, uy = y - cy;
    const float k1x = ux / (rx * rx), k1y = uy / (ry * ry);
    const float k1 = std::sqrt(k1x * k1x + k1y * k1y);
    if (k1 < 1e-6f)
        return -std::min(rx, ry);
    const float k0 = std::sqrt((ux / rx) * (ux / rx) + (uy / ry) * (uy / ry));
    return k0 * (k0 - 1.f) / k1;
}

// Rounded box, half sizes b.
inline float BoxDist(float x, float y, float cx, float cy, float bx, float by, float r)
{
    const float dx = std::fabs(x - cx) - bx + r, dy = std::fabs(y - cy) - by + r;
    const float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
    return std::min(std::max(dx, dy), 0.f) + std::sqrt(ox * ox + oy * oy) - r;
}

inline float Smin(float a, float b, float k)
{
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    return b + (a - b) * h - k * h * (1.f - h);
}

} // namespace tandro::fx::props
