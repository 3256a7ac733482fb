#pragma once
// The small vector kit the prop art is drawn with: a float RGBA sheet, an affine pen onto it,
// and a rasteriser that turns signed-distance shapes and paints into anti-aliased or soft
// coverage. Plain data and inline templates; any thread, one sheet per caller.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

inline float Smooth(float t)
{
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

inline C4 Mix(const C4 &p, const C4 &q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

inline auto Solid(C4 c)
{
    return [c](const Q &) {
        return c;
    };
}

// A lit pillow: the edge band of depth `bevel` curves away like a quarter round.
C4 Puff(C4 c, const Q &q, float bevel, float gloss, float power, float ambient);

// Appends the cubic p0..p3 as n segments; p0 only when the polyline is empty.
void Cubic(std::vector<P2> &poly, P2 p0, P2 p1, P2 p2, P2 p3, int n);

// Signed distance to the closed polygon, negative inside; 1e9 below three points.
float SdPoly(const P2 *v, size_t n, float x, float y);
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
    std::vector<P2> v;
    std::vector<Run> runs;
};
PolyIndex IndexPoly(const std::vector<P2> &poly, size_t perRun);
float SdPoly(const PolyIndex &poly, float x, float y);

namespace detail {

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
    Sheet &sheet = *pen.sheet;
    for (int j = sp.y0; j < sp.y1; ++j) {
        float *row = sheet.px.data() + size_t(j) * size_t(sheet.w) * 4;
        const float py = float(j) + 0.5f - pen.ty;
        for (int i = sp.x0; i < sp.x1; ++i) {
            const float px = float(i) + 0.5f - pen.tx;
            const float x = pen.ia * px + pen.ib * py, y = pen.ic * px + pen.id * py;
            const float dist = shape(x, y);
            if (!(dist < reach))
                continue;
            const float gx = (shape(x + h, y) - dist) / h, gy = (shape(x, y + h) - dist) / h;
            float cover;
            if (soft > 0.f) {
                const float t = std::clamp((dist + soft) / (2.f * soft), 0.f, 1.f);
                cover = 1.f - t * t * (3.f - 2.f * t);
            } else {
                const float qx = pen.ia * gx + pen.ic * gy, qy = pen.ib * gx + pen.id * gy;
                const float len = std::sqrt(qx * qx + qy * qy);
                const float pd = len > 1e-6f ? dist / len : dist * s;
                cover = std::clamp(0.5f - pd, 0.f, 1.f);
            }
            if (!(cover > 0.f))
                continue;
            const float gl = std::sqrt(gx * gx + gy * gy);
            const Q q{x, y, dist, gl > 1e-6f ? gx / gl : 0.f, gl > 1e-6f ? gy / gl : 0.f};
            const C4 col = paint(q);
            const float c = cover * opacity * col.a;
            if (!(c > 0.f))
                continue;
            float *o = row + size_t(i) * 4;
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
        }
    }
}

// Darkens the sheet under `sdf` moved by (dx, dy) art units, blurred over `blur`; drawn before its caster.
template <typename Shape>
void Shadow(const Pen &pen, float x0, float y0, float x1, float y1, Shape &&sdf, float dx, float dy, float blur,
            float alpha)
{
    if (!pen.sheet || pen.sheet->w < 1 || pen.sheet->h < 1)
        return;
    const detail::Span sp = detail::ScanOf(pen, x0 + dx, y0 + dy, x1 + dx, y1 + dy, blur + 2.f);
    const float s = detail::PenScale(pen), h = 0.3f / s, reach = 2.f / s + blur;
    Sheet &sheet = *pen.sheet;
    for (int j = sp.y0; j < sp.y1; ++j) {
        float *row = sheet.px.data() + size_t(j) * size_t(sheet.w) * 4;
        const float py = float(j) + 0.5f - pen.ty;
        for (int i = sp.x0; i < sp.x1; ++i) {
            const float px = float(i) + 0.5f - pen.tx;
            const float x = pen.ia * px + pen.ib * py - dx, y = pen.ic * px + pen.id * py - dy;
            const float dist = sdf(x, y);
            if (!(dist < reach))
                continue;
            float cover;
            if (blur > 0.f) {
                const float t = std::clamp((dist + blur) / (2.f * blur), 0.f, 1.f);
                cover = 1.f - t * t * (3.f - 2.f * t);
            } else {
                const float gx = (sdf(x + h, y) - dist) / h, gy = (sdf(x, y + h) - dist) / h;
                const float qx = pen.ia * gx + pen.ic * gy, qy = pen.ib * gx + pen.id * gy;
                const float len = std::sqrt(qx * qx + qy * qy);
                cover = std::clamp(0.5f - (len > 1e-6f ? dist / len : dist * s), 0.f, 1.f);
            }
            const float c = cover * alpha;
            if (!(c > 0.f))
                continue;
            float *o = row + size_t(i) * 4;
            o[0] *= 1.f - c;
            o[1] *= 1.f - c;
            o[2] *= 1.f - c;
            o[3] = c + o[3] * (1.f - c);
        }
    }
}

// Distance primitives the art shares, in art units.
float SegDist(float px, float py, float ax, float ay, float bx, float by);
float LineDist(const std::vector<P2> &line, float x, float y); // open polyline; 1e9 below two points
// Approximate distance to the ellipse of centre (cx, cy) and radii (rx, ry); -min(rx, ry) at the centre.
float EllipseDist(float x, float y, float cx, float cy, float rx, float ry);
float BoxDist(float x, float y, float cx, float cy, float bx, float by, float r); // rounded box, half sizes b
float Smin(float a, float b, float k);

} // namespace tandro::fx::props
