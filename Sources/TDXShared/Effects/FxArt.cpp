#include "FxArt.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx {

namespace {

const Item kProps[] = {{L"huh", L"Huh? bubble", 0},
                       {L"lights", L"String lights", 0},
                       {L"pixel-shades", L"Pixel sunglasses", 1},
                       {L"sprout", L"Sprout", 1},
                       {L"rainbow", L"Rainbow headband", 1},
                       {L"pizza", L"Pizza slice", 1},
                       {L"cap", L"Cap", 1},
                       {L"halo", L"Halo", 1},
                       {L"mask", L"Face mask", 1},
                       {L"crown", L"Crown", 1},
                       {L"heart-eyes", L"Heart eyes", 1},
                       {L"cat-ears", L"Cat ears", 1}};

template <typename T, int N> Item pick(const T (&table)[N], int index)
{
    return index >= 0 && index < N ? table[index] : Item{};
}

// A few distinct colours for items that have no colour of their own.
uint32_t hue(int index)
{
    static const uint32_t k[] = {0xE5533D, 0xF2A93B, 0x5DBB63, 0x3A9AD9, 0x8E5CC7, 0xE06AA8, 0x40C4C4, 0xC9C94A};
    return k[unsigned(index) % 8];
}

struct Yuv
{
    int y, u, v;
};

Yuv yuvOf(uint32_t rgb)
{
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return {((66 * r + 129 * g + 25 * b + 128) >> 8) + 16, ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128,
            ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128};
}

uint8_t mix(uint8_t a, int b, int alpha)
{
    return uint8_t((a * (256 - alpha) + b * alpha) >> 8);
}

// An ellipse of the colour blended in with alpha 0..256, clipped to the frame.
void ellipse(uint8_t *nv12, int w, int h, float cx, float cy, float rx, float ry, uint32_t rgb, int alpha)
{
    if (rx < 0.5f || ry < 0.5f)
        return;
    const Yuv c = yuvOf(rgb);
    const int x0 = std::max(0, int(cx - rx)), x1 = std::min(w - 1, int(cx + rx) + 1);
    const int y0 = std::max(0, int(cy - ry)), y1 = std::min(h - 1, int(cy + ry) + 1);
    uint8_t *uv = nv12 + size_t(w) * size_t(h);
    for (int y = y0; y <= y1; ++y) {
        const float dy = (y + 0.5f - cy) / ry;
        for (int x = x0; x <= x1; ++x) {
            const float dx = (x + 0.5f - cx) / rx;
            if (dx * dx + dy * dy > 1.f)
                continue;
            uint8_t &py = nv12[size_t(y) * size_t(w) + size_t(x)];
            py = mix(py, c.y, alpha);
            if ((x & 1) == 0 && (y & 1) == 0) {
                uint8_t *p = uv + size_t(y / 2) * size_t(w) + size_t(x);
                p[0] = mix(p[0], c.u, alpha);
                p[1] = mix(p[1], c.v, alpha);
            }
        }
    }
}

bool usable(const uint8_t *nv12, int w, int h)
{
    return nv12 && w >= 16 && h >= 16 && w % 2 == 0 && h % 2 == 0;
}

// A disc of the colour with a lighter spot: the sprite of the plain thumbnails.
Sprite discSprite(uint32_t rgb)
{
    Sprite s;
    s.width = s.height = 32;
    s.pixels.assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = x + 0.5f - 16.f, dy = y + 0.5f - 16.f;
            if (dx * dx + dy * dy > 15.f * 15.f)
                continue;
            const bool spot = (dx + 5) * (dx + 5) + (dy + 5) * (dy + 5) < 16.f;
            const uint32_t c = spot ? 0xFFFFFF : rgb;
            s.pixels[size_t(y) * 32 + size_t(x)] = 0xFF000000u | (c & 0xFFFFFF);
        }
    return s;
}

} // namespace

int PropCount()
{
    return 12;
}
Item PropItem(int index)
{
    return pick(kProps, index);
}

void RenderProp(int index, const Face *face, uint8_t *nv12, int w, int h, uint64_t timeMs)
{
    if (!usable(nv12, w, h) || index < 0 || index >= PropCount())
        return;
    const uint32_t c = hue(index);
    if (!kProps[index].flag) {
        // Props that need no face sit in the top corner and blink slowly.
        const int alpha = 150 + int((timeMs / 500) % 2) * 80;
        ellipse(nv12, w, h, w * 0.82f, h * 0.18f, w * 0.1f, h * 0.1f, c, alpha);
        return;
    }
    if (!face || !face->valid)
        return;
    const float d = face->eyeDistance;
    ellipse(nv12, w, h, face->x[10], face->y[10] - 0.6f * d, 0.9f * d, 0.35f * d, c, 230);
}

void PropThumb(int index, int width, int height, std::vector<uint8_t> &out)
{
    canvas::ToThumb(discSprite(hue(index + 2)), width, height, 0x2E2E2E, out);
}

void canvas::ToThumb(const Sprite &sprite, int W, int H, uint32_t colour, std::vector<uint8_t> &out)
{
    if (W < 1 || H < 1) {
        out.clear();
        return;
    }
    out.assign(size_t(W) * size_t(H) * 4, 0);
    const double r = 0.16 * std::min(W, H);
    const double bg[3] = {double(colour & 0xFF), double(colour >> 8 & 0xFF), double(colour >> 16 & 0xFF)};
    const int sw = sprite.width, sh = sprite.height;
    const bool placed = sw > 0 && sh > 0 && sprite.pixels.size() >= size_t(sw) * size_t(sh);
    double s = 1, ox = 0, oy = 0;
    if (placed) {
        s = std::min(0.78 * H / sh, 0.78 * W / sw);
        ox = (W - s * sw) / 2;
        oy = (H - s * sh) / 2;
    }
    auto lane = [&](int x, int y, int k) -> double {
        if (x < 0 || y < 0 || x >= sw || y >= sh)
            return 0;
        return double(sprite.pixels[size_t(y) * size_t(sw) + size_t(x)] >> (8 * k) & 0xFF);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double qx = std::fabs(x + 0.5 - W / 2.0) - (W / 2.0 - 0.5 - r);
            const double qy = std::fabs(y + 0.5 - H / 2.0) - (H / 2.0 - 0.5 - r);
            const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            const double cov = std::clamp(0.5 - d, 0.0, 1.0);
            if (cov <= 0)
                continue;
            double px[4] = {bg[0], bg[1], bg[2], 255};
            if (placed) {
                const double u = (x + 0.5 - ox) / s - 0.5, v = (y + 0.5 - oy) / s - 0.5;
                if (u > -1 && v > -1 && u < sw && v < sh) {
                    const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
                    const double fu = u - u0, fv = v - v0;
                    double sm[4];
                    for (int k = 0; k < 4; ++k)
                        sm[k] = (lane(u0, v0, k) * (1 - fu) + lane(u0 + 1, v0, k) * fu) * (1 - fv) +
                                (lane(u0, v0 + 1, k) * (1 - fu) + lane(u0 + 1, v0 + 1, k) * fu) * fv;
                    for (int k = 0; k < 3; ++k)
                        px[k] = px[k] * (1 - sm[3] / 255.0) + sm[k];
                }
            }
            uint8_t *o = out.data() + (size_t(y) * size_t(W) + size_t(x)) * 4;
            for (int k = 0; k < 4; ++k)
                o[k] = uint8_t(std::clamp(std::trunc(px[k] * cov + 0.5), 0.0, 255.0));
        }
}

} // namespace tandro::fx
