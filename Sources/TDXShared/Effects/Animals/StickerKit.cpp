/*
 * Turns shapes given as signed distances into painted pixels on a float canvas. Painters describe
 * a shape with Spline outlines or the distance functions and pick a material preset; the header's
 * Fill and SoftShadow then use BoxOf to find the pixels to visit and call the shape at each one.
 * Distances are in part units and negative inside, a convention the shading and softness depend
 * on. Paint is blended straight onto the canvas, so the order of calls decides what lies on top.
 * Hash, Noise and Fbm are pure functions of their inputs, which keeps fur and ragged edges the
 * same from one drawing to the next.
 */
#include "StickerKit.h"

#include <algorithm>

namespace tandro::fx::animals {

// Four floats per pixel, all zero, which is fully transparent. The sizes are widened before
// multiplying so that the product is not formed in int. LitFill sizes scratch when it needs it.
Img::Img(int w, int h, float originX, float originY, float pixelsPerUnit)
    : width(w)
    , height(h)
    , ox(originX)
    , oy(originY)
    , scale(pixelsPerUnit)
    , px(size_t(w) * size_t(h) * 4, 0.f)
{
}

// Ambient and diffuse stay 0, so the result would paint black by itself; the presets below add the
// light.
Mat graded(uint32_t top, uint32_t bottom, float g0, float g1, float bevel)
{
    Mat m;
    m.top = hex(top);
    m.bottom = hex(bottom);
    m.gradY0 = g0;
    m.gradY1 = g1;
    m.bevel = bevel;
    return m;
}

Mat outerEar(uint32_t top, uint32_t bottom, float g0, float g1, float bevel)
{
    Mat m = graded(top, bottom, g0, g1, bevel);
    // On a surface facing the viewer the light adds 0.54 * 0.66, for a total of about 0.996, so
    // flat areas keep nearly their given colour. Change ambient and diffuse together to hold that
    // balance.
    m.ambient = 0.64f;
    m.diffuse = 0.54f;
    m.spec = 0.035f;
    m.power = 8;
    m.rimDark = 0.06f;
    m.rimWidth = 0.04f;
    m.noiseAmp = 0.005f;
    m.noiseFreq = 55;
    m.furAmp = 0.045f;
    m.soft = 0.6f;
    return m;
}

Mat innerEar(uint32_t top, uint32_t bottom, float g0, float g1, float bevel)
{
    Mat m = graded(top, bottom, g0, g1, bevel);
    // LitFill reverses and weakens the surface tilt for concave materials, so the edge facing the
    // light turns dark and the ear looks hollow.
    m.concave = true;
    m.ambient = 0.68f;
    m.diffuse = 0.48f;
    m.spec = 0.03f;
    m.power = 10;
    m.rimDark = 0.14f;
    m.rimWidth = 0.07f;
    m.furAmp = 0.05f;
    m.soft = 1.4f;
    return m;
}

// With no bevel the normal faces the viewer throughout, so the shade is an even 0.56 + 0.68 *
// 0.66, about 1.01.
Mat stroke(uint32_t colour, float spec, float soft, float opacity)
{
    Mat m;
    m.top = m.bottom = hex(colour);
    m.ambient = 0.56f;
    m.diffuse = 0.68f;
    m.spec = spec;
    m.power = 18;
    m.soft = soft;
    m.opacity = opacity;
    return m;
}

Mat noseMat(uint32_t top, uint32_t bottom, float g0, float g1, float bevel, float rimWidth, float spec)
{
    Mat m = graded(top, bottom, g0, g1, bevel);
    m.ambient = 0.56f;
    m.diffuse = 0.68f;
    m.spec = spec;
    m.power = 40;
    m.rimDark = 0.12f;
    m.rimWidth = rimWidth;
    return m;
}

// Turns the rectangle's four corners into canvas points and returns the pixel box around them,
// clipped to the canvas; x1 and y1 are exclusive. The pad is in pixels, not part units.
PixBox BoxOf(const Img &img, const Xf &xf, float x0, float y0, float x1, float y1, float pad)
{
    const float cs = std::cos(xf.angle), sn = std::sin(xf.angle);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 4; ++k) {
        float a = k & 1 ? x1 : x0;
        const float b = k & 2 ? y1 : y0;
        // Mirroring comes before the rotation because toLocal undoes the two in the opposite
        // order. Swapping them would put the box of a flipped, rotated part in the wrong place.
        if (xf.flip)
            a = -a;
        const float X = xf.x + xf.scale * (cs * a - sn * b), Y = xf.y + xf.scale * (sn * a + cs * b);
        lo[0] = std::min(lo[0], X);
        hi[0] = std::max(hi[0], X);
        lo[1] = std::min(lo[1], Y);
        hi[1] = std::max(hi[1], Y);
    }
    // Clamped as floats first so that a far-off box cannot overflow the conversion.
    const auto edge = [](float v, int limit) {
        // The one-pixel allowance beyond each side lets off-canvas boxes come out empty: one far
        // to the left gets x0 0 and x1 -1.
        return int(std::clamp(v, -1.f, float(limit) + 1.f));
    };
    PixBox box;
    box.x0 = std::max(0, edge(std::floor((lo[0] - img.ox) * img.scale - pad), img.width));
    box.y0 = std::max(0, edge(std::floor((lo[1] - img.oy) * img.scale - pad), img.height));
    box.x1 = std::min(img.width, edge(std::ceil((hi[0] - img.ox) * img.scale + pad), img.width));
    box.y1 = std::min(img.height, edge(std::ceil((hi[1] - img.oy) * img.scale + pad), img.height));
    return box;
}

// A soft elliptical spot: q is 1 on the ellipse with radii rx and ry, where a sharpness of 3
// leaves about 5% of alpha.
void Blob(Img &img, const Xf &xf, float cx, float cy, float rx, float ry, Col col, float alpha, float sharp)
{
    const PixBox box = BoxOf(img, xf, cx - 1.4f * rx, cy - 1.4f * ry, cx + 1.4f * rx, cy + 1.4f * ry, 1);
    if (box.empty())
        return;
    const float cs = std::cos(xf.angle), sn = std::sin(xf.angle);
    for (int j = box.y0; j < box.y1; ++j)
        for (int i = box.x0; i < box.x1; ++i) {
            float lx, ly;
            toLocal(img, xf, cs, sn, i, j, lx, ly);
            const float qx = (lx - cx) / rx, qy = (ly - cy) / ry, q = qx * qx + qy * qy;
            // 1.96 is 1.4 squared, the reach of the box above. The last factor below fades from q
            // 1.46 to 1.96, so the cut-off does not show. Written negated, the test also skips
            // NaN.
            if (!(q < 1.96f))
                continue;
            blend(&img.px[(size_t(j) * size_t(img.width) + size_t(i)) * 4], col,
                  std::exp(-q * sharp) * alpha * std::clamp((1.96f - q) * 2, 0.f, 1.f));
        }
}

// Closed Catmull-Rom curve that passes through the given points. Bad counts give an empty Poly,
// which Sd treats as far away.
Poly Spline(const float *pts, int count, int steps)
{
    Poly p;
    if (count < 1 || steps < 1)
        return p;
    auto at = [&](int i, int k) {
        // The second modulo handles the index -1, as % keeps the sign: with 5 points, -1 becomes
        // 4.
        return pts[2 * (((i % count) + count) % count) + k];
    };
    for (int i = 0; i < count; ++i)
        for (int s = 0; s < steps; ++s) {
            // Poly holds 160 vertices. At the default 12 steps that is enough for 13 points; a
            // longer outline stops here and is closed by a straight edge.
            if (p.n >= 160)
                return p;
            // t stops short of 1 because the next span starts at that point; including it would
            // double the vertex.
            const float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
            float out[2];
            for (int k = 0; k < 2; ++k) {
                const float p0 = at(i - 1, k), p1 = at(i, k), p2 = at(i + 1, k), p3 = at(i + 2, k);
                out[k] = 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                                 (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
            }
            p.x[p.n] = out[0];
            p.y[p.n] = out[1];
            ++p.n;
            p.minX = std::min(p.minX, out[0]);
            p.minY = std::min(p.minY, out[1]);
            p.maxX = std::max(p.maxX, out[0]);
            p.maxY = std::max(p.maxY, out[1]);
        }
    return p;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge crossed, so inside is negative whichever way the points run.
float Poly::Sd(float px, float py) const
{
    if (n < 3)
        return 1e9f;
    float d = (px - x[0]) * (px - x[0]) + (py - y[0]) * (py - y[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const float ex = x[j] - x[i], ey = y[j] - y[i];
        const float wx = px - x[i], wy = py - y[i];
        const float ee = ex * ex + ey * ey;
        // A zero-length edge would divide by zero; it counts as its single point.
        const float h = ee > 1e-12f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
        const float qx = wx - ex * h, qy = wy - ey * h;
        d = std::min(d, qx * qx + qy * qy);
        // The heights are compared half-open, >= at one end and < at the other, so a vertex level
        // with the point is not counted twice.
        const bool c1 = py >= y[i], c2 = py<y[j], c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// Mixes in unsigned arithmetic, where overflow wraps by definition, and keeps 24 bits, which a
// float holds exactly.
uint32_t Hash(uint32_t h)
{
    h ^= h >> 13;
    h *= 1274126177u;
    return (h ^ (h >> 16)) & 0xFFFFFFu;
}

namespace {
float lattice(int ix, int iy)
{
    return float(Hash(uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u)) / 16777215.f;
}
} // namespace

float Noise(float x, float y)
{
    // floor rather than truncation keeps the cells even across zero: x -0.25 falls in cell -1 at
    // fraction 0.75.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float fx = x - fx0, fy = y - fy0;
    // The eased weights flatten out at the lattice points and hide creases between cells.
    const float sx = tandro::smoothstep(fx), sy = tandro::smoothstep(fy);
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

float Fbm(float x, float y)
{
    // The weights add up to 1, so the result stays in 0 to 1 and LitFill can centre it by
    // subtracting 0.5.
    return 0.65f * Noise(x, y) + 0.35f * Noise(2.3f * x + 17.1f, 2.3f * y + 3.7f);
}

float circleSd(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

float ellipseSd(float x, float y, float cx, float cy, float rx, float ry)
{
    const float qx = x - cx, qy = y - cy;
    const float k0 = std::hypot(qx / rx, qy / ry), k1 = std::hypot(qx / (rx * rx), qy / (ry * ry));
    return k1 < 0.000001f ? -std::min(rx, ry) : k0 * (k0 - 1) / k1;
}

// hOut receives the position of the nearest point, 0 at a and 1 at b, clamped past the ends;
// callers use it to taper strokes. A segment of no length gives the distance to a.
float segmentSd(float x, float y, float ax, float ay, float bx, float by, float *hOut)
{
    const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
    const float ee = ex * ex + ey * ey;
    const float h = ee > 1e-9f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
    if (hOut)
        *hOut = h;
    return std::hypot(wx - ex * h, wy - ey * h);
}

void EarShape(Img &img, const Xf &xf, const Poly &outer, const Poly &inner, const Mat &outerMat, const Mat &innerMat,
              float shadow)
{
    const auto out = [&outer](float x, float y) {
        return outer.Sd(x, y);
    };
    // SoftShadow applies this offset along the canvas axes, not the part's, so shadows fall down
    // and to the right even for turned or mirrored ears.
    SoftShadow(img, xf, outer.minX - 0.05f, outer.minY - 0.05f, outer.maxX + 0.05f, outer.maxY + 0.05f, out, 0.025f,
               0.05f, shadowSoft(img, xf, 0.05f), shadow);
    Fill(img, xf, outer.minX - 0.05f, outer.minY - 0.05f, outer.maxX + 0.05f, outer.maxY + 0.05f, out, outerMat);
    // Painted last to lie on the outer ear; an outline with fewer than three vertices leaves it
    // out.
    if (inner.n >= 3)
        Fill(
            img, xf, inner.minX - 0.05f, inner.minY - 0.05f, inner.maxX + 0.05f, inner.maxY + 0.05f,
            [&inner](float x, float y) { return inner.Sd(x, y); }, innerMat);
}

} // namespace tandro::fx::animals
