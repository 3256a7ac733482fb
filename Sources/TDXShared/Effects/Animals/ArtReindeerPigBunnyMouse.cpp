// The reindeer's antlers, ear and glowing nose, the pig's ear and snout, the bunny's long ear and
// the mouse's round ear and nose.
#include "Painters.h"

#include <algorithm>

namespace tandro::fx::animals {

namespace {

// As x, y pairs in part units, these ear outlines are much smaller than the reindeer's box in
// kAnimals, whose height is there for the antler.
const float kReindeerOuter[] = {0.06f,  0.02f, -0.12f, -0.12f, -0.36f, -0.1f,
                                -0.52f, 0.02f, -0.36f, 0.12f,  -0.1f,  0.13f};
const float kReindeerInner[] = {-0.04f, 0.03f, -0.17f, -0.05f, -0.36f, -0.02f,
                                -0.42f, 0.03f, -0.3f,  0.08f,  -0.12f, 0.08f};
const float kPigOuter[] = {0.22f,  0.08f, 0.02f,  -0.16f, -0.3f, -0.4f,  -0.48f,
                           -0.46f, -0.4f, -0.18f, -0.26f, 0.06f, -0.04f, 0.16f};
const float kPigInner[] = {0.08f, 0.03f, -0.06f, -0.12f, -0.32f, -0.33f, -0.38f, -0.18f, -0.24f, 0, -0.06f, 0.08f};
const float kBunnyOuter[] = {0, 0.06f, -0.17f, -0.22f, -0.2f, -0.66f, -0.12f, -1,
                             0, -1.1f, 0.11f,  -0.98f, 0.18f, -0.64f, 0.16f,  -0.22f};
const float kBunnyInner[] = {0,      -0.08f, -0.085f, -0.3f, -0.1f,  -0.66f, -0.05f,
                             -0.93f, 0.02f,  -0.96f,  0.08f, -0.68f, 0.08f,  -0.3f};

// start x, y, end x, y, start radius, end radius: main beam, lower, middle and top tines.
const float kAntler[8][6] = {
    {0.02f, 0, -0.08f, -0.4f, 0.06f, 0.05f},         {-0.08f, -0.4f, -0.22f, -0.78f, 0.05f, 0.04f},
    {-0.22f, -0.78f, -0.26f, -1.12f, 0.04f, 0.022f}, {-0.1f, -0.42f, -0.3f, -0.52f, 0.036f, 0.026f},
    {-0.3f, -0.52f, -0.46f, -0.74f, 0.026f, 0.016f}, {-0.18f, -0.7f, -0.04f, -0.86f, 0.032f, 0.022f},
    {-0.04f, -0.86f, 0, -1.02f, 0.022f, 0.014f},     {-0.24f, -0.98f, -0.4f, -1.1f, 0.026f, 0.014f}};

// Signed distance to the whole antler: eight tapered capsules merged one by one with a smooth
// minimum, so that the tines grow out of the beam without creases.
float antlerSd(float x, float y)
{
    float u = 1e9f;
    for (const auto &c : kAntler) {
        float t = 0;
        const float d0 = segmentSd(x, y, c[0], c[1], c[2], c[3], &t);
        // segmentSd also reports how far along the segment the nearest point lies, and the radius
        // follows it: the first piece goes from 0.06 to 0.05 and is 0.055 halfway.
        const float d = d0 - (c[4] + t * (c[5] - c[4]));
        // With the huge starting value h is 0, so the first capsule is taken as it is. Where two
        // distances are equal h is 0.5 and the result drops by 0.025 * 0.25 = 0.00625, which fills
        // the joint. Beyond a difference of 0.025 this is a plain minimum.
        const float h = clamp01(0.5f + (d - u) / (2 * 0.025f));
        u = d + h * (u - d) - 0.025f * h * (1 - h);
    }
    return u;
}

} // namespace

void ReindeerEar(Img &img, const Xf &xf)
{
    // The antler is painted before the ear so that the ear covers its foot. These boxes are fixed
    // numbers: the fill box ends just outside the highest tip, at -1.12 - 0.022 = -1.142, so
    // moving a tine in kAntler may mean enlarging them and the part's box.
    SoftShadow(img, xf, -0.555f, -1.195f, 0.135f, 0.095f, antlerSd, 0.025f, 0.04f, shadowSoft(img, xf, 0.035f), 0.3f);
    Mat horn = noseMat(0xC28C55, 0x7A4A28, -1.1f, 0, 0.05f, 0.03f, 0.18f);
    horn.power = 16;
    horn.furAmp = 0.1f;
    horn.furAngle = 0.3f;
    Fill(img, xf, -0.52f, -1.16f, 0.1f, 0.06f, antlerSd, horn);
    static const Poly outer = Spline(kReindeerOuter, 6), inner = Spline(kReindeerInner, 6);
    EarShape(img, xf, outer, inner, outerEar(0xB07E52, 0x8A5A34, -0.12f, 0.12f, 0.12f),
             innerEar(0xF0D2B0, 0xE2B890, -0.05f, 0.08f, 0.06f), 0.32f);
}

void ReindeerNose(Img &img, const Xf &xf)
{
    // The glow goes first, under the nose. With radii of 0.3 and 0.26 against the nose's 0.135 and
    // 0.12, it is what sets the size of this part's box in kAnimals.
    Blob(img, xf, 0, 0, 0.3f, 0.26f, hex(0xFF2A3A), 0.45f, 2.2f);
    NoseFamily(
        img, xf, [](float x, float y) { return ellipseSd(x, y, 0, 0, 0.135f, 0.12f); },
        NoseRecipe{0.03f,    -0.17f, -0.16f, 0.17f, 0.16f,  0.35f, 0.03f,   -0.16f, -0.15f, 0.16f, 0.15f, 0xF2404A,
                   0xA80F1C, -0.12f, 0.12f,  0.13f, 0.078f, 0.7f,  -0.045f, -0.06f, 0.05f,  0.03f, 0.85f});
}

void PigEar(Img &img, const Xf &xf)
{
    static const Poly outer = Spline(kPigOuter, 7), inner = Spline(kPigInner, 6);
    EarShape(img, xf, outer, inner, outerEar(0xFBC4CF, 0xF2A1B4, -0.4f, 0.1f, 0.12f),
             innerEar(0xEC8FA6, 0xF4AABB, -0.3f, 0.05f, 0.08f), 0.32f);
    // A highlight near the tip, painted after the ear so that it stays visible.
    Blob(img, xf, -0.3f, -0.36f, 0.08f, 0.05f, {1, 1, 1}, 0.35f, 2.4f);
}

// Built up as shadow, snout disc, front plate, nostrils and highlight. The order matters because
// each layer partly covers the one before.
void PigNose(Img &img, const Xf &xf)
{
    const auto disc = [](float x, float y) {
        return ellipseSd(x, y, 0, 0, 0.23f, 0.165f);
    };
    SoftShadow(img, xf, -0.28f, -0.22f, 0.28f, 0.22f, disc, 0, 0.035f, shadowSoft(img, xf, 0.05f), 0.35f);
    Mat snout = noseMat(0xFDC3D0, 0xEE95AA, -0.16f, 0.16f, 0.12f, 0.072f, 0.25f);
    snout.power = 14;
    Fill(img, xf, -0.26f, -0.2f, 0.26f, 0.2f, disc, snout);
    Mat plate = noseMat(0xFBB3C3, 0xF7A6B9, -0.12f, 0.12f, 0.03f, 0.018f, 0.08f);
    // Slightly transparent, so the snout's shading still shows through the plate.
    plate.opacity = 0.8f;
    Fill(
        img, xf, -0.2f, -0.13f, 0.2f, 0.15f, [](float x, float y) { return ellipseSd(x, y, 0, 0.01f, 0.19f, 0.13f); },
        plate);
    const Mat hole = innerEar(0x8C3550, 0x5E1E34, -0.05f, 0.06f, 0.03f);
    // Left and right nostrils use separate boxes. The right ellipse spans 0.036 to 0.104 in x,
    // inside 0.02 to 0.12, and cx is captured by value for each turn of the loop.
    for (const float cx : {-0.07f, 0.07f})
        Fill(
            img, xf, cx < 0 ? -0.12f : 0.02f, -0.06f, cx < 0 ? -0.02f : 0.12f, 0.08f,
            [cx](float x, float y) { return ellipseSd(x, y, cx, 0.01f, 0.034f, 0.058f); }, hole);
    Blob(img, xf, -0.09f, -0.1f, 0.07f, 0.025f, {1, 1, 1}, 0.6f, 3);
}

void BunnyEar(Img &img, const Xf &xf)
{
    // Both ears lean outward: the tilt turns with the mirror.
    Xf tilted = xf;
    // Tilting by 0.2 radians moves the tip of the 1.1 unit ear sideways by about 1.1 * sin(0.2) =
    // 0.22. That is why the bunny's box in kAnimals is much wider than the outline itself, and a
    // larger tilt would need a wider box.
    tilted.angle += xf.flip ? 0.2f : -0.2f;
    static const Poly outer = Spline(kBunnyOuter, 8), inner = Spline(kBunnyInner, 7);
    Mat fur = outerEar(0xFFFFFF, 0xE9E9F0, -1.0f, 0, 0.15f);
    fur.ambient = 0.62f;
    fur.diffuse = 0.55f;
    fur.furAmp = 0.05f;
    fur.furAngle = 1.5707964f;
    EarShape(img, tilted, outer, inner, fur, innerEar(0xF9B9CA, 0xF39AB2, -0.9f, -0.1f, 0.07f), 0.3f);
    // The absolute distance minus 0.006 turns the outline into a band 0.012 wide, half of it
    // outside the ear. The box is grown by 0.02 so that this outer half is not cut off.
    Fill(
        img, tilted, outer.minX - 0.02f, outer.minY - 0.02f, outer.maxX + 0.02f, outer.maxY + 0.02f,
        [](float x, float y) { return std::fabs(outer.Sd(x, y)) - 0.006f; }, stroke(0x9A9AAE, 0.1f, 0.8f, 0.22f));
}

// The circle spans -0.38 to 0.38 in x and -0.6 to 0.16 in y; the fill box leaves 0.04 around it
// and the shadow box 0.05.
void MouseEar(Img &img, const Xf &xf)
{
    const auto outer = [](float x, float y) {
        return circleSd(x, y, 0, -0.22f, 0.38f);
    };
    SoftShadow(img, xf, -0.43f, -0.65f, 0.43f, 0.21f, outer, 0.02f, 0.05f, shadowSoft(img, xf, 0.05f), 0.32f);
    Fill(img, xf, -0.42f, -0.64f, 0.42f, 0.2f, outer, outerEar(0xB8B0B8, 0x8C8490, -0.6f, 0.15f, 0.16f));
    // Shifted 0.04 in x against the outer circle, so the rim is thicker on one side and swaps
    // sides when mirrored.
    Fill(
        img, xf, -0.24f, -0.47f, 0.32f, 0.1f, [](float x, float y) { return circleSd(x, y, 0.04f, -0.19f, 0.25f); },
        innerEar(0xF6B3C4, 0xF9C7D3, -0.4f, 0, 0.14f));
}

void MouseNose(Img &img, const Xf &xf)
{
    // The nose ellipse has radii 0.07 and 0.058. The recipe's largest bounds, 0.09 and 0.08, stay
    // inside the part's box of 0.1 and 0.09 in kAnimals.
    NoseFamily(
        img, xf, [](float x, float y) { return ellipseSd(x, y, 0, 0, 0.07f, 0.058f); },
        NoseRecipe{0.02f,    -0.09f, -0.08f, 0.09f, 0.08f,  0.35f, 0.02f,  -0.09f,  -0.08f, 0.09f,  0.08f, 0xFF9CB4,
                   0xE5668A, -0.06f, 0.06f,  0.06f, 0.036f, 0.5f,  -0.02f, -0.025f, 0.025f, 0.015f, 0.85f});
}

} // namespace tandro::fx::animals
