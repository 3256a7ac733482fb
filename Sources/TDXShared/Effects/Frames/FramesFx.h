#pragma once
// The frame overlays' painting kit: a premultiplied float canvas, the blend, distance fields,
// colour ramps, noise and the stroke font that every frame painter shares, and the sparse NV12
// layers a painted frame is converted into. Internal to the effects library (and its tests).

#include "PictureConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tandro::fx::frm {

// R, G, B, A floats per pixel, premultiplied, rows from the top; a new canvas is transparent.
struct Img
{
    int32_t W = 0;
    int32_t H = 0;
    std::vector<float> px;
    Img(int w, int h) : W(w), H(h), px(size_t(w) * size_t(h) * 4, 0.f) {}
    float *at(int x, int y) { return px.data() + (size_t(y) * size_t(W) + size_t(x)) * 4; }
    const float *at(int x, int y) const { return px.data() + (size_t(y) * size_t(W) + size_t(x)) * 4; }
};

struct Col
{
    float r, g, b, a;
};

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

struct Pts
{
    std::vector<float> xs, ys;
    void Add(float x, float y)
    {
        xs.push_back(x);
        ys.push_back(y);
    }
};

// One horizontal run of a layer; offset indexes the run's first byte in the layer's vectors.
struct Span
{
    int32_t row = 0;
    int32_t col = 0;
    int32_t count = 0;
    uint64_t offset = 0;
};

// One phase of one frame at one picture size, as sparse premultiplied NV12.
struct Layer
{
    std::vector<Span> luma;
    std::vector<Span> chroma;
    std::vector<uint8_t> lumaAlpha, lumaY;
    std::vector<uint8_t> chromaAlpha, cb, cr;
    bool built = false;
};

inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Cov(float d)
{
    return Clamp(0.5f - d, 0.f, 1.f);
}
inline float Len(float x, float y)
{
    return std::sqrt(x * x + y * y);
}
inline float Frac(float v)
{
    return v - std::floor(v);
}
inline Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Bytes(int r, int g, int b)
{
    return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f};
}
inline Rgb Hex(uint32_t rgb)
{
    return Bytes(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

inline void Over(float *p, float r, float g, float b, float a)
{
    if (!(a > 0.0008f))
        return;
    a = std::min(a, 1.f);
    p[0] = p[0] * (1 - a) + r * a;
    p[1] = p[1] * (1 - a) + g * a;
    p[2] = p[2] * (1 - a) + b * a;
    p[3] = p[3] * (1 - a) + a;
}
inline void Over(float *p, Rgb c, float a)
{
    Over(p, c.r, c.g, c.b, a);
}

inline float BoxDist(float px, float py, float cx, float cy, float hx, float hy, float r)
{
    const float qx = std::fabs(px - cx) - hx + r, qy = std::fabs(py - cy) - hy + r;
    return std::min(std::max(qx, qy), 0.f) + Len(std::max(qx, 0.f), std::max(qy, 0.f)) - r;
}

inline float SegDist(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    if (l2 <= 1e-9f)
        return Len(px - ax, py - ay);
    const float t = Clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.f, 1.f);
    return Len(px - ax - t * dx, py - ay - t * dy);
}

// Signed distance to a closed polygon, negative inside (even-odd).
inline float PolyDist(const Pts &p, float px, float py)
{
    const size_t n = p.xs.size();
    if (n == 0)
        return 1e30f;
    float d = 1e30f;
    bool in = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = p.xs[i], yi = p.ys[i], xj = p.xs[j], yj = p.ys[j];
        d = std::min(d, SegDist(px, py, xj, yj, xi, yi));
        if ((py < yi) != (py < yj) && px < xi + (xj - xi) * (py - yi) / (yj - yi))
            in = !in;
    }
    return in ? -d : d;
}

inline Rgb Shade(Rgb c, float k)
{
    if (k >= 0) {
        const float m = std::min(k, 1.f);
        return {c.r + (1 - c.r) * m, c.g + (1 - c.g) * m, c.b + (1 - c.b) * m};
    }
    const float s = Clamp(1 + k, 0.f, 1.f);
    return {c.r * s, c.g * s, c.b * s};
}

inline Rgb Gold(float t)
{
    t = Clamp(t, 0.f, 1.f);
    if (t < 0.5f)
        return Mix(Bytes(110, 71, 8), Bytes(217, 165, 58), t / 0.5f);
    if (t < 0.85f)
        return Mix(Bytes(217, 165, 58), Bytes(255, 231, 162), (t - 0.5f) / 0.35f);
    return Mix(Bytes(255, 231, 162), Bytes(255, 251, 234), (t - 0.85f) / 0.15f);
}

// A (colour, alpha) pair; Above puts a layer over what was accumulated below it.
struct Pair
{
    Rgb c;
    float a = 0;
};
inline Pair Above(Pair top, Pair below)
{
    const float e = top.a + below.a * (1 - top.a);
    if (e <= 1e-6f)
        return {{}, 0.f};
    const float k = below.a * (1 - top.a);
    return {{(top.c.r * top.a + below.c.r * k) / e, (top.c.g * top.a + below.c.g * k) / e,
             (top.c.b * top.a + below.c.b * k) / e},
            e};
}

// The light comes from the upper left: the normalised central difference of a distance field.
template <typename F> bool Normal(F &&d, float x, float y, float &nx, float &ny)
{
    nx = d(x + 0.75f, y) - d(x - 0.75f, y);
    ny = d(x, y + 0.75f) - d(x, y - 0.75f);
    const float l = Len(nx, ny);
    if (l < 1e-5f)
        return false;
    nx /= l;
    ny /= l;
    return true;
}

// Calls f(px, py, pixel) for every pixel centre of the rectangle, rounded outwards and clipped.
template <typename F> void ForRect(Img &img, float left, float top, float right, float bottom, F &&f)
{
    const int x0 = int(std::max(0.f, std::floor(left))), y0 = int(std::max(0.f, std::floor(top)));
    const int x1 = int(std::min(float(img.W), std::ceil(right)));
    const int y1 = int(std::min(float(img.H), std::ceil(bottom)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            f(float(x) + 0.5f, float(y) + 0.5f, img.at(x, y));
}

// As ForRect, but skips the columns sx0..sx1 - 1 of the rows sy0..sy1 - 1 (an interior that
// cannot receive anything).
template <typename F>
void ForRectOut(Img &img, float left, float top, float right, float bottom, int sx0, int sx1, int sy0, int sy1, F &&f)
{
    const int x0 = int(std::max(0.f, std::floor(left))), y0 = int(std::max(0.f, std::floor(top)));
    const int x1 = int(std::min(float(img.W), std::ceil(right)));
    const int y1 = int(std::min(float(img.H), std::ceil(bottom)));
    for (int y = y0; y < y1; ++y) {
        const bool inner = y >= sy0 && y < sy1;
        for (int x = x0; x < x1; ++x) {
            if (inner && x >= sx0 && x < sx1) {
                x = sx1 - 1;
                continue;
            }
            f(float(x) + 0.5f, float(y) + 0.5f, img.at(x, y));
        }
    }
}

float Lattice(int i, int j); // 0..1
float Noise(float x, float y);
float Fbm(float x, float y); // 0..0.9375
void Text(Img &img, const char *s, float x, float y, float size, float stroke, Col c);

// Paints phase of frame i; a thumbnail gets the larger unit and its own layout.
void DrawFrame(int i, Img &img, int phase, bool thumb);
// Converts a painted canvas into sparse NV12 spans.
void ToLayer(const Img &img, Layer &layer);
// Blends a layer into an NV12 picture; every path gives the same bytes.
void BlendLayer(const Layer &layer, uint8_t *frame, int width, int height,
                tandro::video::Path path = tandro::video::Path::Vector);
int PhaseAt(int i, uint64_t timeMs);

void DrawColorBars(Img &img, float U);
void DrawFilm(Img &img, float U);
void DrawCurtains(Img &img, float U);
void DrawEmoji(Img &img, float W, float H, float U);
void DrawMarquee(Img &img, float W, float H, float U, int phase, int thumb);
void DrawFocus(Img &img, float W, float H, float U);
void DrawTv(Img &img, float W, float H, float U, bool thumb);
void DrawRosette(Img &img, float W, float H, float U, bool thumb);
void DrawPolaroid(Img &img, float W, float H, float U, bool thumb);
void DrawNeon(Img &img, float W, float H, float U, int phase);

// A still picture is drawn at once on every tier: a Low-tier build would leave it without the frame.
void RenderFrameStill(int index, uint8_t *nv12, int width, int height, uint64_t timeMs);

// Blocks until no Low-tier build runs (or the milliseconds pass); true when idle.
bool LowIdleForTests(int timeoutMs);

// Test-only faults, inert until a test sets them: the art build that follows `buildsBefore`
// more successful ones fails as out of memory (-1: none), and while `threadStartFails` is set
// the Low-tier builder thread cannot be started.
void SetFaultsForTests(int buildsBefore, bool threadStartFails);

} // namespace tandro::fx::frm
