#include "FxArt.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx {

namespace {

const Item kBrows[] = {{L"natural", L"Natural", 1},   {L"thick", L"Thick", 1}, {L"arched", L"Arched", 1},
                       {L"straight", L"Straight", 1}, {L"thin", L"Thin", 1},   {L"bushy", L"Bushy", 1}};
const Item kMoustaches[] = {{L"chevron", L"Chevron", 1}, {L"handlebar", L"Handlebar", 1}, {L"pencil", L"Pencil", 1},
                            {L"goatee", L"Goatee", 1},   {L"beard", L"Full beard", 1},    {L"stubble", L"Stubble", 1}};

template <typename T, int N> Item pick(const T (&table)[N], int index)
{
    return index >= 0 && index < N ? table[index] : Item{};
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

int StudioEyebrowCount()
{
    return 6;
}
int StudioMoustacheCount()
{
    return 6;
}
Item StudioEyebrowItem(int index)
{
    return pick(kBrows, index);
}
Item StudioMoustacheItem(int index)
{
    return pick(kMoustaches, index);
}

void RenderStudio(const StudioLook &look, const Face &face, uint8_t *nv12, int w, int h)
{
    if (!usable(nv12, w, h) || !face.valid)
        return;
    const float d = face.eyeDistance;
    if (look.brow >= 0) {
        static const int right[] = {70, 63, 105, 66, 107}, left[] = {300, 293, 334, 296, 336};
        const float th = (0.05f + 0.02f * float(look.brow)) * d;
        for (int k = 0; k < 5; ++k) {
            ellipse(nv12, w, h, face.x[right[k]], face.y[right[k]], 0.14f * d, th, look.browRgb, 200);
            ellipse(nv12, w, h, face.x[left[k]], face.y[left[k]], 0.14f * d, th, look.browRgb, 200);
        }
    }
    if (look.moustache >= 0) {
        const float mx = (face.x[2] + face.x[13]) * 0.5f, my = (face.y[2] + face.y[13]) * 0.5f;
        ellipse(nv12, w, h, mx, my, (0.5f + 0.05f * float(look.moustache)) * d, 0.12f * d, look.moustacheRgb, 220);
    }
    if (look.lip == 0) {
        const float lx = (face.x[61] + face.x[291]) * 0.5f, ly = (face.y[13] + face.y[14]) * 0.5f;
        const float rx = std::fabs(face.x[291] - face.x[61]) * 0.5f;
        const float ry = std::max(std::fabs(face.y[17] - face.y[0]) * 0.5f, 0.08f * d);
        ellipse(nv12, w, h, lx, ly, rx, ry, look.lipRgb, int(std::clamp(look.lipAlpha, 0.f, 1.f) * 256.f));
    }
}

void StudioThumb(int part, int index, uint32_t rgb, int width, int height, std::vector<uint8_t> &out)
{
    if (part < 0 || part > 2 || (part == 0 && (index < 0 || index >= 6)) || (part == 1 && (index < 0 || index >= 6))) {
        out.clear();
        return;
    }
    canvas::ToThumb(discSprite(rgb), width, height, 0xE8D0B8, out);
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

namespace tandro::fxbg {

namespace {
const wchar_t *const kNames[] = {L"Blue", L"Sunset", L"Studio", L"Meadow", L"Night sky"};
const uint32_t kTop[] = {0x2F6FD0, 0xF08A4B, 0x6A6A70, 0x8FC3F0, 0x0B1030};
const uint32_t kBottom[] = {0x143A7A, 0x7A2E6E, 0x2A2A2E, 0x4E8A3A, 0x23204A};
} // namespace

int builtinCount()
{
    return 5;
}
const wchar_t *builtinName(int index)
{
    return index >= 0 && index < 5 ? kNames[index] : L"";
}

void builtinImage(int index, int width, int height, std::vector<uint8_t> &out)
{
    if (index < 0 || index >= 5 || width < 1 || height < 1) {
        out.clear();
        return;
    }
    out.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const float f = height > 1 ? float(y) / float(height - 1) : 0.f;
        uint8_t px[4] = {0, 0, 0, 255};
        for (int k = 0; k < 3; ++k) {
            const float a = float(kTop[index] >> (8 * k) & 0xFF), b = float(kBottom[index] >> (8 * k) & 0xFF);
            px[k] = uint8_t(a + (b - a) * f + 0.5f);
        }
        uint8_t *row = out.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x)
            std::copy(px, px + 4, row + size_t(x) * 4);
    }
}

} // namespace tandro::fxbg
