/*
 * Paints a cartoon head and shoulders pixel by pixel and gives the landmark points that lie on it.
 * Both entry points work in face units, with x = 0 on the midline and y growing downwards from 47%
 * of the height; unitOf gives the pixels in a unit. Each pixel starts as background and gets
 * soft-edged shapes laid over it from back to front, then the BGRA picture becomes NV12. Drawing
 * and landmarks share the brow and lip curves, but eye and jaw numbers stand in both places and
 * must change together.
 */
#include "SampleFace.h"

#include "PictureConvert.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

struct Rgb
{
    double r, g, b;
};

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// A cover of 0 leaves c as it was and 1 replaces it, so later calls paint over earlier ones.
void layer(Rgb &c, const Rgb &k, double cover)
{
    c.r += (k.r - c.r) * cover;
    c.g += (k.g - c.g) * cover;
    c.b += (k.b - c.b) * cover;
}

// Cover of a soft-edged ellipse: 0.5 on the outline, fading over about a pixel where the radius is
// r, as r * s scales the distance inside to pixels. With r = 1 and s = 100, a point 0.5% inside
// the outline already gets 1.
double ellipse(double x, double y, double cx, double cy, double rx, double ry, double r, double s)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return clamp01((1 - std::sqrt(dx * dx + dy * dy)) * r * s + 0.5);
}

double upperLip(double x)
{
    // Past the corners at x = ±0.4 p turns negative, and pow with a fractional exponent would give
    // NaN. In the middle p is 1, so the lip's top is 1.09 - 0.13 * 0.82 = 0.9834.
    const double p = 1 - (x / 0.4) * (x / 0.4);
    return p > 0 ? 1.09 - 0.13 * std::pow(p, 0.8) * (1 - 0.18 * std::exp(-x * x / 0.0049)) : 1.09;
}

double lowerLip(double x)
{
    const double p = 1 - (x / 0.4) * (x / 0.4);
    return p > 0 ? 1.09 + 0.178 * p : 1.09;
}

void browLine(double o, double &yc, double &hw)
{
    // a runs from 0 at the outer end, o = 0.88, to 1 at the inner end, o = 0.22; the half
    // thickness is about 0.041 at the outer end and 0.028 at the inner.
    const double a = clamp01((0.88 - o) / 0.66);
    yc = -0.34 - 0.06 * std::sin((0.15 + 0.7 * a) * kPi);
    hw = 0.028 + 0.022 * std::sin((0.2 + 0.8 * a) * kPi);
}

Rgb faceColour(double x, double y, double s)
{
    const double o = std::fabs(x);
    const double q = y > 1.3 ? (y - 1.3) / 0.6 : 0;
    const double k = 1 - 0.1 * (x / 1.216) * (x / 1.216) - 0.05 * q;
    Rgb c{237 * k, 185 * k, 149 * k};
    const double cx = (o - 0.72) / 0.26, cy = (y - 0.62) / 0.17;
    layer(c, {232, 160, 136}, 0.35 * clamp01((1 - std::sqrt(cx * cx + cy * cy)) * 0.68 + 0.5));
    const double fringe = -0.83 - 0.1 * std::cos(1.2 * x);
    layer(c, {59, 42, 32}, clamp01(0.5 - (y - fringe) * s));
    if (o >= 0.19 && o <= 0.91) {
        double yc = 0, hw = 0;
        browLine(o, yc, hw);
        layer(c, {74, 52, 38},
              0.9 * clamp01((o - 0.22) * s + 0.5) * clamp01((0.88 - o) * s + 0.5) *
                  clamp01((hw - std::fabs(y - yc)) * s + 0.5));
    }
    if (std::fabs(o - 0.5) < 0.2054) {
        const double u = (o - 0.5) / 0.2054;
        const double e = 0.085 * (1 - u * u);
        const double d = std::sqrt((o - 0.5) * (o - 0.5) + y * y);
        Rgb eye{247, 245, 242};
        layer(eye, {91, 70, 54}, clamp01((0.08 - d) * s + 0.5));
        layer(eye, {21, 17, 15}, clamp01((0.036 - d) * s + 0.5));
        // o mirrors the eye, but the highlight is placed from x, so both eyes have it up and to
        // the right.
        const double ecx = x > 0 ? 0.5 : -0.5;
        const double hx = x - ecx - 0.028, hy = y + 0.028;
        layer(eye, {255, 255, 255}, clamp01((0.014 - std::sqrt(hx * hx + hy * hy)) * s + 0.5));
        layer(c, eye, clamp01((e - std::fabs(y)) * s + 0.5));
        if (e > 0)
            layer(c, {90, 58, 44}, 0.8 * clamp01((0.012 - std::fabs(y + e)) * s + 0.5));
    }
    // Uses x and not o, so the line runs down one side of the nose only.
    const double line = 0.1 + 0.06 * y / 0.595;
    layer(c, {215, 159, 126},
          0.5 * clamp01((0.015 - std::fabs(x - line)) * s + 0.5) * clamp01((y - 0.1) / 0.1 + 0.5) *
              clamp01((0.655 - y) / 0.1 + 0.5));
    if (o < 0.21) {
        const double curve = 0.748 - 0.035 * (o / 0.21) * (o / 0.21);
        layer(c, {201, 142, 112},
              0.8 * clamp01((0.21 - o) * s + 0.5) * clamp01((0.012 - std::fabs(y - curve)) * s + 0.5));
    }
    layer(c, {142, 90, 69}, 0.8 * ellipse(o, y, 0.095, 0.713, 0.045, 0.022, 0.022, s));
    if (o < 0.42) {
        const double u = upperLip(x), l = lowerLip(x);
        const Rgb lip = y < 1.09 ? Rgb{180, 99, 106} : Rgb{196, 115, 120};
        layer(c, lip, clamp01((0.4 - o) * s + 0.5) * clamp01((l - y) * s + 0.5) * clamp01((y - u) * s + 0.5));
        const double m = 1 - (x / 0.328) * (x / 0.328);
        const double half = m > 0 ? 0.01 + 0.02 * m : 0.01;
        layer(c, {122, 62, 68}, 0.9 * clamp01((0.39 - o) * s + 0.5) * clamp01((half - std::fabs(y - 1.09)) * s + 0.5));
    }
    return c;
}

double unitOf(int w, int h)
{
    // Takes the tighter of the two fits: 1280 x 720 gives min(108, 376) = 108 pixels a unit.
    return std::min(0.15 * h, w / 3.4);
}

} // namespace

extern "C" int32_t tdx_fx_sample_face(uint8_t *nv12, int32_t width, int32_t height)
{
    if (!nv12 || width % 2 || height % 2 || width < 64 || height < 64 || width > 4096 || height > 4096)
        return 0;
    std::vector<uint8_t> bgra;
    try {
        bgra.assign(size_t(width) * 4 * size_t(height), 0);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    const double s = unitOf(width, height);
    for (int py = 0; py < height; ++py) {
        const double t = double(py) / (height - 1);
        const double y = (py + 0.5 - 0.47 * height) / s;
        for (int px = 0; px < width; ++px) {
            const double x = (px + 0.5 - width / 2.0) / s;
            const double o = std::fabs(x);
            Rgb c{213 - 18 * t, 221 - 17 * t, 230 - 16 * t};
            layer(c, {74, 111, 165}, ellipse(x, y, 0, 3.95, 2.75, 1.3, 1.3, s));
            layer(c, {212, 156, 122}, ellipse(x, y, 0, 2.15, 0.56, 0.95, 0.56, s));
            layer(c, {242, 244, 247}, ellipse(x, y, 0, 2.86, 0.62, 0.2, 0.2, s) * clamp01((y - 2.78) * s + 0.5));
            layer(c, {59, 42, 32}, ellipse(x, y, 0, -0.28, 1.33, 1.1, 1.1, s));
            // Given o in place of x, one ellipse draws both ears.
            layer(c, {224, 167, 133}, ellipse(o, y, 1.24, 0.27, 0.15, 0.3, 0.15, s));
            // Two half ellipses meet at y = 0.31, where both are widest, so the outline has no
            // step; the chin ends at 0.31 + 1.599 = 1.909.
            const double face = ellipse(x, y, 0, 0.31, 1.216, y <= 0.31 ? 1.45 : 1.599, 1.216, s);
            if (face > 0)
                layer(c, faceColour(x, y, s), face);
            uint8_t *p = bgra.data() + (size_t(py) * size_t(width) + size_t(px)) * 4;
            p[0] = uint8_t(std::clamp(int(c.b + 0.5), 0, 255));
            p[1] = uint8_t(std::clamp(int(c.g + 0.5), 0, 255));
            p[2] = uint8_t(std::clamp(int(c.r + 0.5), 0, 255));
            p[3] = 255;
        }
    }
    tdx_fx_bgra_to_nv12(bgra.data(), width * 4, width, height, nv12);
    return 1;
}

extern "C" int32_t tdx_fx_sample_landmarks(int32_t width, int32_t height, float *points, int32_t *regionCounts)
{
    if (!points || !regionCounts || width < 64 || height < 64)
        return 0;
    std::vector<std::pair<double, double>> f;
    for (const double cx : {0.5, -0.5}) {
        for (int k = 0; k < 8; ++k) {
            const double x = cx + 0.2054 * std::cos(k * kPi / 4);
            const double u = (x - cx) / 0.2054;
            const double e = 0.085 * (1 - u * u);
            // y grows downwards, so k = 1 to 3 follow the upper lid and 5 to 7 the lower; k = 2
            // gives -0.085. The corners are set to exactly 0.
            const double y = (k == 0 || k == 4) ? 0 : k < 4 ? -e : e;
            f.emplace_back(x, y);
        }
    }
    // Each brow is a loop: outer to inner along the top, then back along the bottom.
    for (const double sign : {1.0, -1.0}) {
        for (const double x : {0.88, 0.66, 0.44, 0.22}) {
            double yc = 0, hw = 0;
            browLine(x, yc, hw);
            f.emplace_back(sign * x, yc - hw);
        }
        for (const double x : {0.22, 0.44, 0.66, 0.88}) {
            double yc = 0, hw = 0;
            browLine(x, yc, hw);
            f.emplace_back(sign * x, yc + hw);
        }
    }
    f.emplace_back(-0.4, 1.09);
    for (int k = 1; k <= 6; ++k)
        f.emplace_back(-0.4 + 0.8 * k / 7, upperLip(-0.4 + 0.8 * k / 7));
    f.emplace_back(0.4, 1.09);
    for (int k = 6; k >= 1; --k)
        f.emplace_back(-0.4 + 0.8 * k / 7, lowerLip(-0.4 + 0.8 * k / 7));
    const double inner[] = {-0.328, -0.1968, -0.0656, 0.0656, 0.1968, 0.328};
    for (const double x : inner)
        f.emplace_back(x, 1.09 - 0.02 * (1 - (x / 0.328) * (x / 0.328)));
    for (const double x : {0.1968, 0.0656, -0.0656, -0.1968})
        f.emplace_back(x, 1.09 + 0.02 * (1 - (x / 0.328) * (x / 0.328)));
    for (int k = 0; k <= 16; ++k)
        f.emplace_back(-1.216 * std::cos(k * kPi / 16), 0.31 + 1.599 * std::sin(k * kPi / 16));
    const double nose[][2] = {{-0.1, 0.35}, {-0.16, 0.55}, {-0.2, 0.68}, {-0.12, 0.74}, {0, 0.748},
                              {0.12, 0.74}, {0.2, 0.68},   {0.16, 0.55}, {0.1, 0.35}};
    for (const auto &p : nose)
        f.emplace_back(p[0], p[1]);
    for (const double y : {0.02, 0.14, 0.26, 0.38, 0.49, 0.595})
        f.emplace_back(0, y);
    for (const double y : {-0.9, -0.45, 0.0, 0.3, 0.595, 0.748, 0.98, 1.09, 1.268, 1.909})
        f.emplace_back(0, y);
    const float s = float(unitOf(width, height));
    const float cx = float(width) / 2, cy = 0.47f * float(height);
    for (size_t i = 0; i < f.size(); ++i) {
        // The inverse of the drawing's pixel-to-unit step: at 1280 x 720 the lip corner (0.4,
        // 1.09) lands at about (683.2, 456.1). points needs room for 196 floats.
        points[2 * i] = std::fma(float(f[i].first), s, cx);
        points[2 * i + 1] = std::fma(float(f[i].second), s, cy);
    }
    // The sizes must follow the order of the pushes above and add up to f.size(), 98.
    const int32_t counts[10] = {8, 8, 8, 8, 14, 10, 17, 9, 6, 10};
    std::copy(counts, counts + 10, regionCounts);
    return int32_t(f.size());
}
