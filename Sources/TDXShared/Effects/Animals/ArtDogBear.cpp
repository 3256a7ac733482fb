// The dog's floppy ear and nose, the bear's round ear and muzzle.
#include "Painters.h"

#include <algorithm>

namespace tandro::fx::animals {

namespace {

// Outlines are x, y pairs in part units. They must stay inside the part's box in kAnimals with
// room for shadow and fur, because the sprite canvas ends at that box: this one spans -0.55 to
// 0.22 in x within -0.66 to 0.32.
const float kDogEarOuter[] = {0.22f,  -0.04f, 0.04f,  -0.2f, -0.26f, -0.2f, -0.47f, 0.06f, -0.55f, 0.44f,
                              -0.46f, 0.8f,   -0.28f, 0.88f, -0.14f, 0.7f,  -0.06f, 0.36f, 0.08f,  0.12f};
const float kDogEarInner[] = {0.06f,  -0.06f, -0.2f, -0.08f, -0.36f, 0.12f, -0.4f,  0.46f,
                              -0.32f, 0.7f,   -0.2f, 0.62f,  -0.14f, 0.32f, -0.04f, 0.08f};
const float kDogNose[] = {-0.21f, -0.075f, 0, -0.115f, 0.21f, -0.075f, 0.17f, 0.06f, 0, 0.135f, -0.17f, 0.06f};
const float kBearNose[] = {-0.13f, -0.06f, 0, -0.085f, 0.13f, -0.06f, 0.09f, 0.035f, 0, 0.075f, -0.09f, 0.035f};

// Flat, unlit-looking fills: no rim, no noise, no fur.
Mat plain(uint32_t top, uint32_t bottom, float g0, float g1, float bevel, float spec, float power, float soft,
          float opacity)
{
    // graded fills in the colours, gradient range and bevel first; the assignments after it
    // replace its lighting values, so they must come second.
    Mat m = graded(top, bottom, g0, g1, bevel);
    m.ambient = 0.56f;
    m.diffuse = 0.68f;
    m.spec = spec;
    m.power = power;
    m.soft = soft;
    m.opacity = opacity;
    return m;
}

} // namespace

void DogEar(Img &img, const Xf &xf)
{
    // Static, so the splines are computed once, on the first call. C++ makes that initialisation
    // thread-safe, which matters because thumbnails and sprite builds may paint at the same time.
    static const Poly outer = Spline(kDogEarOuter, 10), inner = Spline(kDogEarInner, 8);
    Mat out = outerEar(0xC08A5C, 0x7C4C2C, -0.2f, 0.85f, 0.14f);
    out.noiseAmp = 0.011f;
    out.noiseFreq = 32;
    out.furAmp = 0.06f;
    out.furAngle = 1.75f;
    Mat in = plain(0x6A3E22, 0x8E5A36, -0.1f, 0.7f, 0.14f, 0.03f, 10, 6, 0.45f);
    in.ambient = 0.68f;
    in.diffuse = 0.48f;
    in.rimWidth = 0.07f;
    in.noiseAmp = 0.008f;
    in.noiseFreq = 32;
    in.furAmp = 0.05f;
    in.furAngle = 1.75f;
    EarShape(img, xf, outer, inner, out, in, 0.36f);
    // A soft light patch near the ear's root, added last so that it lies over both the outer and
    // the inner ear.
    Blob(img, xf, -0.18f, -0.06f, 0.2f, 0.07f, hex(0xF2D0A8), 0.35f, 2.4f);
}

// Layers go from back to front: shadow, body, nostrils, highlights. Moving one earlier would let
// the body cover it.
void DogNose(Img &img, const Xf &xf)
{
    static const Poly outline = Spline(kDogNose, 6);
    const auto shape = [](float x, float y) {
        return outline.Sd(x, y);
    };
    // The shadow spreads beyond the outline, so its box is grown by the same 0.035 as its
    // softness; the body's own box needs no margin.
    const float g = 0.035f;
    SoftShadow(img, xf, outline.minX - g, outline.minY - g, outline.maxX + g, outline.maxY + g, shape, 0.01f, 0.03f,
               shadowSoft(img, xf, 0.035f), 0.4f);
    Fill(img, xf, outline.minX, outline.minY, outline.maxX, outline.maxY, shape,
         noseMat(0x3A3434, 0x121010, -0.12f, 0.12f, 0.09f, 0.054f, 0.55f));
    Mat nostril = innerEar(0x050404, 0x050404, 0, 0, 0.02f);
    nostril.rimDark = 0;
    nostril.opacity = 0.92f;
    // Each nostril gets its own small box to limit the pixels visited. The right ellipse spans
    // 0.025 to 0.125 in x and fits in 0.02 to 0.14, so a larger radius needs a larger box too.
    for (const float cx : {-0.075f, 0.075f})
        Fill(
            img, xf, cx < 0 ? -0.14f : 0.02f, 0, cx < 0 ? -0.02f : 0.14f, 0.07f,
            [cx](float x, float y) { return ellipseSd(x, y, cx, 0.035f, 0.05f, 0.028f); }, nostril);
    Blob(img, xf, -0.06f, -0.07f, 0.075f, 0.026f, {1, 1, 1}, 0.75f, 3);
    Blob(img, xf, 0.1f, -0.06f, 0.03f, 0.016f, {1, 1, 1}, 0.55f, 3);
}

// The circle spans -0.3 to 0.3 in x and -0.47 to 0.13 in y. The fill box adds 0.03 and the shadow
// box 0.05, both within the part's box in kAnimals.
void BearEar(Img &img, const Xf &xf)
{
    const auto outer = [](float x, float y) {
        return circleSd(x, y, 0, -0.17f, 0.3f);
    };
    SoftShadow(img, xf, -0.35f, -0.52f, 0.35f, 0.18f, outer, 0.02f, 0.05f, shadowSoft(img, xf, 0.05f), 0.34f);
    Fill(img, xf, -0.33f, -0.5f, 0.33f, 0.16f, outer, outerEar(0x9A6440, 0x6B4024, -0.45f, 0.1f, 0.2f));
    // The inner ear sits 0.03 off centre in x, so the left and right ears differ once mirrored.
    Fill(
        img, xf, -0.16f, -0.33f, 0.22f, 0.05f, [](float x, float y) { return circleSd(x, y, 0.03f, -0.14f, 0.165f); },
        innerEar(0xC99266, 0xE2B387, -0.3f, 0, 0.12f));
}

void BearNose(Img &img, const Xf &xf)
{
    const auto muzzle = [](float x, float y) {
        return ellipseSd(x, y, 0, 0.06f, 0.29f, 0.21f);
    };
    SoftShadow(img, xf, -0.34f, -0.2f, 0.34f, 0.32f, muzzle, 0, 0.03f, shadowSoft(img, xf, 0.05f), 0.25f);
    Mat fur = outerEar(0xE2BC92, 0xC9976A, -0.1f, 0.27f, 0.16f);
    fur.noiseAmp = 0.004f;
    Fill(img, xf, -0.32f, -0.18f, 0.32f, 0.3f, muzzle, fur);
    // Taking the smallest distance joins a short vertical line and two arcs into one shape of
    // half-width 0.011. The 0.105 - y term cuts the circles 0.02 below their centres, leaving
    // shallow curves that meet at x = 0.
    const auto mouth = [](float x, float y) {
        float d = segmentSd(x, y, 0, 0.03f, 0, 0.12f) - 0.011f;
        for (const float cx : {-0.055f, 0.055f})
            d = std::min(d, std::max(std::fabs(circleSd(x, y, cx, 0.085f, 0.055f)) - 0.011f, 0.105f - y));
        return d;
    };
    Fill(img, xf, -0.13f, 0, 0.13f, 0.17f, mouth, plain(0x4A2C1C, 0x4A2C1C, 0, 0, 0, 0.1f, 18, 0.4f, 0.85f));
    static const Poly outline = Spline(kBearNose, 6);
    const auto nose = [](float x, float y) {
        return outline.Sd(x, y);
    };
    const float g = 0.02f;
    SoftShadow(img, xf, outline.minX - g, outline.minY - g, outline.maxX + g, outline.maxY + g, nose, 0, 0.02f,
               shadowSoft(img, xf, 0.02f), 0.35f);
    // Painted after the mouth so that the nose, which reaches down to about 0.075, covers the
    // upper end of the line starting at 0.03.
    Fill(img, xf, outline.minX, outline.minY, outline.maxX, outline.maxY, nose,
         noseMat(0x4A2E22, 0x1E120C, -0.08f, 0.07f, 0.06f, 0.036f, 0.55f));
    Blob(img, xf, -0.035f, -0.05f, 0.045f, 0.017f, {1, 1, 1}, 0.7f, 3);
}

} // namespace tandro::fx::animals
