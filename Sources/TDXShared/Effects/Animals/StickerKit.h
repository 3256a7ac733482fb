#pragma once
// The painting kit of the animal stickers: a float canvas with premultiplied alpha, the part
// transform, soft spots, closed outlines with their signed distance, value noise, and the lit,
// bevelled fill and the soft drop shadow that every part painter is made of. No state of its
// own; one canvas per thread.

#include "SmoothStep.h"
#include <cmath>
#include <cstdint>
#include <vector>

namespace tandro::fx::animals {

struct Col
{
    float r = 0, g = 0, b = 0;
};

inline Col hex(uint32_t c)
{
    return {float((c >> 16) & 255) / 255.f, float((c >> 8) & 255) / 255.f, float(c & 255) / 255.f};
}

struct Img
{
    Img(int w, int h, float originX, float originY, float pixelsPerUnit);
    int width = 0, height = 0;
    float ox = 0, oy = 0;
    float scale = 1;
    std::vector<float> px; // R, G, B, A premultiplied
    std::vector<float> scratch;
};

struct Xf
{
    float x = 0, y = 0;
    float scale = 1;
    float angle = 0;
    bool flip = false;
};

struct PixBox
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 - x0 < 1 || y1 - y0 < 1; }
};

struct Poly
{
    float x[160] = {};
    float y[160] = {};
    int n = 0;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    float Sd(float px, float py) const;
};

struct Mat
{
    Col top, bottom;
    float gradY0 = 0, gradY1 = 0;
    float bevel = 0;
    bool concave = false;
    float ambient = 0, diffuse = 0;
    float spec = 0, power = 0;
    float rimDark = 0, rimWidth = 0;
    float noiseAmp = 0, noiseFreq = 0;
    float furAmp = 0, furAngle = 0;
    float soft = 0;
    float opacity = 1;
    float fadeY0 = 0, fadeY1 = 0;
};

// The two colours' gradient between heights g0 and g1, over a bevel; the rest as Mat has it.
Mat graded(uint32_t top, uint32_t bottom, float g0, float g1, float bevel);
// The two lighting presets of the ears, with their colours, gradient and bevel filled in.
Mat outerEar(uint32_t top, uint32_t bottom, float g0, float g1, float bevel);
Mat innerEar(uint32_t top, uint32_t bottom, float g0, float g1, float bevel);
// A lit, flat fill of one colour: the strokes of the painters.
Mat stroke(uint32_t colour, float spec, float soft, float opacity);
// The fill of the small glossy noses.
Mat noseMat(uint32_t top, uint32_t bottom, float g0, float g1, float bevel, float rimWidth, float spec);

inline float clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

PixBox BoxOf(const Img &img, const Xf &xf, float x0, float y0, float x1, float y1, float pad);
void Blob(Img &img, const Xf &xf, float cx, float cy, float rx, float ry, Col col, float alpha, float sharp);
Poly Spline(const float *pts, int count, int steps = 12);
float Noise(float x, float y);
float Fbm(float x, float y);
uint32_t Hash(uint32_t h);

// Distance shapes, in part units, negative inside.
float circleSd(float x, float y, float cx, float cy, float r);
float ellipseSd(float x, float y, float cx, float cy, float rx, float ry);
float segmentSd(float x, float y, float ax, float ay, float bx, float by, float *h = nullptr);

// The canvas point of a pixel's centre in the local frame of xf.
inline void toLocal(const Img &img, const Xf &xf, float cs, float sn, int i, int j, float &lx, float &ly)
{
    const float dx = (img.ox + (float(i) + 0.5f) / img.scale - xf.x) / xf.scale;
    const float dy = (img.oy + (float(j) + 0.5f) / img.scale - xf.y) / xf.scale;
    lx = cs * dx + sn * dy;
    ly = -sn * dx + cs * dy;
    if (xf.flip)
        lx = -lx;
}

inline void blend(float *p, Col c, float a)
{
    if (!(a > 0))
        return;
    p[0] = p[0] * (1 - a) + c.r * a;
    p[1] = p[1] * (1 - a) + c.g * a;
    p[2] = p[2] * (1 - a) + c.b * a;
    p[3] = p[3] * (1 - a) + a;
}

struct Light
{
    static constexpr float Lx = -0.42f, Ly = -0.62f, Lz = 0.66f;
    static constexpr float Hx = -0.42f / 1.8210987f, Hy = -0.62f / 1.8210987f, Hz = 1.66f / 1.8210987f;
};

// The shaded fill of a shape (local x, y -> signed distance in local units) over a pixel box.
template <class F> void LitFill(Img &img, const Xf &xf, PixBox box, F &&f, const Mat &m)
{
    if (box.empty())
        return;
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    img.scratch.assign(size_t(bw) * size_t(bh), 0.f);
    const float s = xf.scale, cs = std::cos(xf.angle), sn = std::sin(xf.angle);
    const bool noisy = m.noiseAmp > 0;
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            float lx, ly;
            toLocal(img, xf, cs, sn, box.x0 + i, box.y0 + j, lx, ly);
            float d = f(lx, ly);
            if (noisy && d > -3 * m.noiseAmp && d < 3 * m.noiseAmp)
                d += 2 * m.noiseAmp * (Fbm(lx * m.noiseFreq, ly * m.noiseFreq) - 0.5f);
            img.scratch[size_t(j) * size_t(bw) + size_t(i)] = s * d;
        }
    const float ramp = (m.soft + 1) / img.scale;
    const float b = m.bevel * s, k = m.concave ? -0.55f : 1.f;
    const float rim = m.rimWidth * s;
    const float fc = std::cos(m.furAngle), fs = std::sin(m.furAngle);
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            const float *row = img.scratch.data() + size_t(j) * size_t(bw);
            const float D = row[i];
            if (!(D < 0.5f * ramp))
                continue;
            const float c = clamp01(0.5f - D / ramp);
            float nx = 0, ny = 0, nz = 1;
            if (b > 0) {
                const float t = -D / b;
                const float e = t < 0 ? 1.f : 1.f - std::min(t, 1.f);
                const float slope = std::min(e / std::sqrt(std::max(1 - e * e, 0.0001f)), 1.8f);
                const float gx = (i + 1 < bw ? row[i + 1] : D) - (i > 0 ? row[i - 1] : D);
                const float gy = (j + 1 < bh ? row[i + bw] : D) - (j > 0 ? row[i - bw] : D);
                const float g = std::sqrt(gx * gx + gy * gy);
                if (g > 1e-9f) {
                    nx = k * slope * gx / g;
                    ny = k * slope * gy / g;
                }
                const float inv = 1.f / std::sqrt(nx * nx + ny * ny + 1);
                nx *= inv;
                ny *= inv;
                nz = inv;
            }
            float lx, ly;
            toLocal(img, xf, cs, sn, box.x0 + i, box.y0 + j, lx, ly);
            const float u = m.gradY1 != m.gradY0 ? tandro::smoothstep((ly - m.gradY0) / (m.gradY1 - m.gradY0)) : 0.f;
            float fur = 1;
            if (m.furAmp > 0) {
                const float along = fc * lx + fs * ly, across = -fs * lx + fc * ly;
                fur = 1 + m.furAmp * (Noise(across * 110, along * 9) - 0.5f) +
                      0.5f * m.furAmp * (Noise(across * 240, along * 20) - 0.5f);
            }
            float shade =
                fur * (m.ambient + m.diffuse * std::max(0.f, nx * Light::Lx + ny * Light::Ly + nz * Light::Lz));
            if (m.rimDark > 0 && rim > 0)
                shade *= 1 - m.rimDark * (1 - tandro::smoothstep(-D / rim));
            const float sp =
                m.spec > 0 ? m.spec * std::pow(std::max(0.f, nx * Light::Hx + ny * Light::Hy + nz * Light::Hz), m.power)
                           : 0.f;
            float a = c * m.opacity;
            if (m.fadeY1 != m.fadeY0)
                a *= 1 - tandro::smoothstep((ly - m.fadeY0) / (m.fadeY1 - m.fadeY0));
            const Col base{m.top.r + (m.bottom.r - m.top.r) * u, m.top.g + (m.bottom.g - m.top.g) * u,
                           m.top.b + (m.bottom.b - m.top.b) * u};
            blend(&img.px[(size_t(box.y0 + j) * size_t(img.width) + size_t(box.x0 + i)) * 4],
                  {clamp01(base.r * shade + sp), clamp01(base.g * shade + sp), clamp01(base.b * shade + sp)}, a);
        }
}

// LitFill over a local rectangle, padded by the ramp, the edge noise and three pixels.
template <class F> void Fill(Img &img, const Xf &xf, float x0, float y0, float x1, float y1, F &&f, const Mat &m)
{
    const float pad = m.noiseAmp * xf.scale * img.scale + m.soft + 3;
    LitFill(img, xf, BoxOf(img, xf, x0, y0, x1, y1, pad), f, m);
}

// The dark, soft silhouette of a shape moved by (dx, dy) local units, over a local rectangle.
template <class F>
void SoftShadow(Img &img, const Xf &xf, float x0, float y0, float x1, float y1, F &&f, float dx, float dy, float w,
                float k)
{
    Xf at = xf;
    at.x += dx * xf.scale;
    at.y += dy * xf.scale;
    const PixBox box = BoxOf(img, at, x0, y0, x1, y1, 2);
    if (box.empty())
        return;
    const float cs = std::cos(at.angle), sn = std::sin(at.angle);
    for (int j = box.y0; j < box.y1; ++j)
        for (int i = box.x0; i < box.x1; ++i) {
            float lx, ly;
            toLocal(img, at, cs, sn, i, j, lx, ly);
            const float d = f(lx, ly);
            if (!(d < w))
                continue;
            blend(&img.px[(size_t(j) * size_t(img.width) + size_t(i)) * 4], {0.05f, 0.03f, 0.03f},
                  k * tandro::smoothstep((d - w) / (-2 * w)));
        }
}

// The shadow's softness: at least 0.6 pixel.
inline float shadowSoft(const Img &img, const Xf &xf, float minimum)
{
    return std::max(minimum, 0.6f / (img.scale * xf.scale));
}

void EarShape(Img &img, const Xf &xf, const Poly &outer, const Poly &inner, const Mat &outerMat, const Mat &innerMat,
              float shadow);

} // namespace tandro::fx::animals
