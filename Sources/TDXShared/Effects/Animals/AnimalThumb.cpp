// The catalogue thumbnail of an animal: its parts on a plain, glossy white head with eyes and a
// mouth, on the light rounded square of the effects gallery. Any thread; local canvases only.
#include "AnimalSprites.h"
#include "FxArt.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tandro::fx {

using namespace animals;

namespace {

// Approximate signed distance to an ellipse centred at (0, 0.12) with radii 1 and 0.95, negative
// inside; 0.9025 is 0.95 squared. At (2, 0.12) both k0 and k1 are 2, giving 1. At the centre k1 is
// zero, so the shorter radius is returned instead of dividing by it.
float headSd(float x, float y)
{
    const float qy = y - 0.12f;
    const float k0 = std::hypot(x, qy / 0.95f), k1 = std::hypot(x, qy / 0.9025f);
    return k1 < 0.000001f ? -0.95f : k0 * (k0 - 1) / k1;
}

// A dome over a shape: the normal from the distance's gradient, steepest at the outline.
void domeNormal(float d, float gx, float gy, float depth, float &nx, float &ny, float &nz)
{
    // t runs from 0 at the outline to 1 at depth, beyond which the dome is flat. Halfway in, e is
    // 0.5 and the slope 0.5 / sqrt(0.75), about 0.58; at the outline it would reach 100 and is
    // capped at 1.8.
    const float t = -d / depth;
    const float e = t < 0 ? 1.f : 1.f - std::min(t, 1.f);
    const float slope = std::min(e / std::sqrt(std::max(1 - e * e, 0.0001f)), 1.8f);
    const float g = std::hypot(gx, gy);
    // The gradient is normalised here, so callers can pass raw differences. Where it vanishes, as
    // at a centre, the normal points straight at the viewer.
    nx = g > 1e-9f ? slope * gx / g : 0.f;
    ny = g > 1e-9f ? slope * gy / g : 0.f;
    const float inv = 1 / std::sqrt(nx * nx + ny * ny + 1);
    nx *= inv;
    ny *= inv;
    nz = inv;
}

// Calls f for every pixel with the pixel centre in part units and a pointer to its four floats, so
// f has to reject pixels outside its shape itself.
template <class F> void eachPixel(Img &img, F &&f)
{
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i)
            f(img.ox + (float(i) + 0.5f) / img.scale, img.oy + (float(j) + 0.5f) / img.scale,
              &img.px[(size_t(j) * size_t(img.width) + size_t(i)) * 4]);
}

void paintHead(Img &img)
{
    // The shadow's edge is at least 0.6 pixels wide, which keeps it soft on very small thumbnails.
    const float s = img.scale, soft = std::max(0.6f / s, 0.08f);
    eachPixel(img, [&](float x, float y, float *p) {
        const float d = headSd(x, y - 0.03f);
        if (d < soft)
            blend(p, {0.05f, 0.03f, 0.03f}, 0.1f * tandro::smoothstep((soft - d) / (2 * soft)));
    });
    const float h = 0.5f / s;
    eachPixel(img, [&](float x, float y, float *p) {
        const float d = headSd(x, y);
        // d * s is the distance in pixels, so coverage is 0.5 on the outline and full 0.8 pixels
        // inside it.
        const float c = clamp01(0.5f - d * s / 1.6f);
        if (!(c > 0))
            return;
        float nx, ny, nz;
        domeNormal(d, headSd(x + h, y) - headSd(x - h, y), headSd(x, y + h) - headSd(x, y - h), 0.45f, nx, ny, nz);
        const float shade = 0.86f + 0.22f * std::max(0.f, nx * Light::Lx + ny * Light::Ly + nz * Light::Lz);
        // Top to bottom tint, from y = -0.4 to 1.1. Red and green lose more than blue, so the
        // lower part of the head turns slightly cool.
        const float t = tandro::smoothstep((y + 0.4f) / 1.5f);
        const float rg = std::min(1.f, (1 - 0.0471f * t) * shade), b = std::min(1.f, (1 - 0.0314f * t) * shade);
        blend(p, {rg, rg, b}, c);
    });
}

void paintEyes(Img &img)
{
    const float s = img.scale, h = 0.5f / s;
    for (const float ex : {-0.36f, 0.36f}) {
        const auto eye = [ex](float x, float y) {
            return ellipseSd(x, y, ex, 0.1f, 0.105f, 0.125f);
        };
        eachPixel(img, [&](float x, float y, float *p) {
            const float d = eye(x, y);
            const float c = clamp01(0.5f - d * s);
            if (!(c > 0))
                return;
            float nx, ny, nz;
            domeNormal(d, eye(x + h, y) - eye(x - h, y), eye(x, y + h) - eye(x, y - h), 0.1f, nx, ny, nz);
            float shade = 0.56f + 0.68f * std::max(0.f, nx * Light::Lx + ny * Light::Ly + nz * Light::Lz);
            // Darkens the outer 0.06 units of the eye by up to 12 percent.
            shade *= 1 - 0.12f * (1 - tandro::smoothstep(-d / 0.06f));
            const float t = tandro::smoothstep((y + 0.02f) / 0.25f);
            const float sp = 0.2f * std::pow(std::max(0.f, nx * Light::Hx + ny * Light::Hy + nz * Light::Hz), 40.f);
            blend(p,
                  {clamp01((0.1804f - 0.1412f * t) * shade + sp), clamp01((0.1647f - 0.1333f * t) * shade + sp),
                   clamp01((0.1725f - 0.1373f * t) * shade + sp)},
                  c);
        });
        // Two highlights per eye, the larger at upper left and the smaller at lower right. The
        // offsets are not mirrored, so both eyes seem lit from the same side.
        for (const auto &[cx, cy, r] : {std::tuple{ex - 0.03f, 0.055f, 0.04f}, std::tuple{ex + 0.04f, 0.15f, 0.019f}})
            eachPixel(img, [&](float x, float y, float *p) {
                const float c = clamp01(0.5f - circleSd(x, y, cx, cy, r) * s);
                if (c > 0)
                    blend(p, {1, 1, 1}, c);
            });
    }
}

void paintMouth(Img &img, float m)
{
    const float s = img.scale;
    // The mouth is too thin for a dome normal, so its light is constant: the eyes' ambient and
    // diffuse factors with a fixed 0.66 give about 1.009, plus a highlight of about 0.019.
    const float lit = 0.56f + 0.68f * 0.66f, sp = 0.1f * std::pow(0.9115f, 18.f);
    const Col c{clamp01(0.2275f * lit + sp), clamp01(0.1725f * lit + sp), clamp01(0.1725f * lit + sp)};
    eachPixel(img, [&](float x, float y, float *p) {
        float d = 1e9f;
        for (const float cx : {-0.045f, 0.045f})
            d = std::min(d, std::max(std::fabs(circleSd(x, y, cx, m, 0.045f)) - 0.011f, m - y));
        const float cov = clamp01(0.5f - d * s);
        if (cov > 0)
            blend(p, c, cov * 0.9f);
    });
}

struct Box
{
    float x0, y0, x1, y1;
    // Extends the box by a part scaled by k and anchored at (ax, ay), with the x bounds negated
    // and swapped for a mirrored part.
    void grow(const PartDef &d, float ax, float ay, float k, bool mirror)
    {
        const float l = mirror ? -d.x1 : d.x0, r = mirror ? -d.x0 : d.x1;
        x0 = std::min(x0, ax + l * k);
        x1 = std::max(x1, ax + r * k);
        y0 = std::min(y0, ay + d.y0 * k);
        y1 = std::max(y1, ay + d.y1 * k);
    }
};

} // namespace

// Fits head, ears and top into the canvas, paints back to front, then blends the result over the
// gallery tile in out. An empty size clears out.
void AnimalThumb(int index, int width, int height, std::vector<uint8_t> &out)
{
    if (width < 1 || height < 1) {
        out.clear();
        return;
    }
    canvas::ToThumb(Sprite{}, width, height, 0xF4F4F7, out);
    // The cast turns negative numbers into large ones, so one comparison covers both ends. An
    // unknown animal leaves just the plain tile.
    if (unsigned(index) >= unsigned(kAnimalCount))
        return;
    const AnimalDef &d = kAnimals[index];
    const float g = std::min(0.8f * d.earX, 0.92f);
    // Puts the ear on the head's upper curve and 0.12 units inside it, so its base overlaps the
    // head. For the dog g is 0.688 and ey about -0.45.
    const float ey = 0.24f - 0.95f * std::sqrt(std::max(1 - g * g, 0.f));
    // Starts from the head's own bounds: 0.12 - 0.95 = -0.83 and 0.12 + 0.95 = 1.07.
    Box ext{-1, -0.83f, 1, 1.07f};
    ext.grow(d.ear, -g, ey, 0.92f, false);
    ext.grow(d.ear, g, ey, 0.92f, true);
    if (d.top.draw)
        ext.grow(d.top, 0, -0.67f, 0.95f, false);
    // The longer side of the box takes 86 percent of the shorter canvas side; the origin below
    // centres it.
    const float s = 0.86f * float(std::min(width, height)) / std::max(ext.x1 - ext.x0, ext.y1 - ext.y0);
    const float cx = (ext.x0 + ext.x1) / 2, cy = (ext.y0 + ext.y1) / 2;
    Img img(width, height, cx - float(width) / (2 * s), cy - float(height) / (2 * s), s);
    const auto part = [&img](Painter p, float x, float y, float k, bool mirror) {
        if (p)
            p(img, Xf{x, y, k, 0, mirror});
    };
    // An ear reaching below 0.5, which in the table is only the dog's, is painted after the head
    // and hangs over it. The others go first and are partly hidden.
    const bool hanging = d.ear.y1 > 0.5f;
    if (!hanging) {
        part(d.ear.draw, -g, ey, 0.92f, false);
        part(d.ear.draw, g, ey, 0.92f, true);
    }
    paintHead(img);
    if (hanging) {
        part(d.ear.draw, -g, ey, 0.92f, false);
        part(d.ear.draw, g, ey, 0.92f, true);
    }
    part(d.top.draw, 0, -0.67f, 0.95f, false);
    paintEyes(img);
    if (d.blush) {
        part(BlushPart, -0.6f, 0.4f, 0.85f, false);
        part(BlushPart, 0.6f, 0.4f, 0.85f, true);
    }
    part(d.whiskers.draw, -0.1f, 0.52f, 0.9f, false);
    part(d.whiskers.draw, 0.1f, 0.52f, 0.9f, true);
    // The bear's muzzle has its own mouth line.
    if (d.nose.draw != BearNose)
        paintMouth(img, d.nose.y1 > 0.15f ? 0.8f * d.nose.y1 + 0.46f : 0.57f);
    if (d.tongue)
        part(Tongue, 0, 0.63f, 0.45f, false);
    // Painted last so that it lies over the whisker roots, the mouth and the tongue.
    part(d.nose.draw, 0, d.noseY + 0.46f, 0.85f, false);

    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const float *c = &img.px[i * 4];
        const float a = clamp01(c[3]);
        if (!(a > 0))
            continue;
        uint8_t *o = &out[i * 4];
        for (int k = 0; k < 3; ++k) {
            // c is premultiplied RGBA while out is stored blue first, hence 2 - k. The colour is
            // capped at alpha, as in the sprites, before it is laid over the tile.
            const float v = std::min(c[2 - k], a) * 255 + (1 - a) * float(o[k]) + 0.5f;
            o[k] = uint8_t(std::clamp(v, 0.f, 255.f));
        }
        o[3] = uint8_t(std::clamp(a * 255 + (1 - a) * float(o[3]) + 0.5f, 0.f, 255.f));
    }
}

} // namespace tandro::fx
