// The unicorn's ear, mane and horn, the cat's, panda's, fox's and koala's ears and noses.
#include "Painters.h"

#include <algorithm>
#include <numbers>

namespace tandro::fx::animals {

namespace {

// Each outline is a run of x, y pairs, so the count a painter passes to Spline must be half the
// array's length: these 10 floats make 5 points. A larger count would read past the end of the
// array.
const float kUnicornOuter[] = {0.18f, 0.06f, -0.02f, -0.22f, -0.2f, -0.46f, -0.26f, -0.16f, -0.2f, 0.08f};
const float kUnicornInner[] = {0.07f, 0.01f, -0.05f, -0.17f, -0.17f, -0.34f, -0.2f, -0.12f, -0.14f, 0.03f};
const float kCatOuter[] = {0.24f, 0.05f, 0.04f, -0.2f, -0.2f, -0.46f, -0.27f, -0.5f, -0.32f, -0.18f, -0.3f, 0.08f};
const float kCatInner[] = {0.11f, 0.01f, -0.04f, -0.16f, -0.2f, -0.36f, -0.24f, -0.16f, -0.22f, 0.03f};
const float kFoxOuter[] = {0.24f, 0.07f, 0.03f, -0.26f, -0.19f, -0.6f, -0.25f, -0.64f, -0.31f, -0.26f, -0.3f, 0.1f};
const float kFoxInner[] = {0.11f, 0.03f, -0.04f, -0.22f, -0.19f, -0.46f, -0.23f, -0.22f, -0.21f, 0.05f};
const float kFoxNose[] = {-0.12f, -0.045f, 0, -0.07f, 0.12f, -0.045f, 0.08f, 0.04f, 0, 0.075f, -0.08f, 0.04f};

// A ball of the mane, with centre and radius in part units and the colour as 0xRRGGBB.
struct Puff
{
    float cx, cy, r;
    uint32_t colour;
};
// Outer pair first, inner pair last.
const Puff kMane[6] = {{-0.44f, 0.1f, 0.14f, 0xFFE9A0},  {0.44f, 0.1f, 0.14f, 0xA8EED8},
                       {-0.3f, -0.02f, 0.17f, 0xC9B3FF}, {0.3f, -0.02f, 0.17f, 0xFFB3D1},
                       {-0.12f, 0.04f, 0.16f, 0xFF9EC4}, {0.12f, 0.04f, 0.16f, 0xB9A6FF}};

// The horn is a tapering band around a slightly bowed axis, capped at y 0.04 and y -0.88 by taking
// the maximum of the three distances. Shadow, fill and grooves all use it, so a change of shape
// moves them together.
float hornSd(float x, float y)
{
    // t runs from 0 at y 0.02 to 1 at y -0.86. At y -0.42 it is 0.5, which puts the axis at x 0.02
    // and the half width at 0.008 + 0.0725 = 0.0805. The clamp stops the width from turning
    // negative past the tip.
    const float t = clamp01((0.02f - y) / 0.88f);
    // The sideways gap overstates the true distance to a slanted side; the factor 0.95 keeps the
    // slope of the field just under one, so soft edges keep about their intended width.
    const float side =
        0.95f * (std::fabs(x + 0.02f * std::sin(-std::numbers::pi_v<float> * t)) - (0.008f + 0.145f * (1 - t)));
    return std::max(side, std::max(y - 0.04f, -0.88f - y));
}

} // namespace

void UnicornEar(Img &img, const Xf &xf)
{
    // Function statics: the splines are built on the first call and reused by later ones.
    static const Poly outer = Spline(kUnicornOuter, 5), inner = Spline(kUnicornInner, 5);
    Mat out = outerEar(0xFFFFFF, 0xECEAF4, -0.4f, 0.05f, 0.12f);
    out.ambient = 0.62f;
    out.diffuse = 0.55f;
    EarShape(img, xf, outer, inner, out, innerEar(0xFFC2DA, 0xF7A0C2, -0.3f, 0, 0.06f), 0.28f);
}

// Paint order is the layering here: each puff casts its shadow on the puffs before it, the horn
// covers the mane, and the sparkles go on last.
void UnicornTop(Img &img, const Xf &xf)
{
    for (const Puff &p : kMane) {
        const auto ball = [p](float x, float y) {
            return circleSd(x, y, p.cx, p.cy, p.r);
        };
        // The box margin of 0.04 matches the minimum softness, since SoftShadow darkens pixels up
        // to that far outside the shape.
        SoftShadow(img, xf, p.cx - p.r - 0.04f, p.cy - p.r - 0.04f, p.cx + p.r + 0.04f, p.cy + p.r + 0.04f, ball, 0.01f,
                   0.03f, shadowSoft(img, xf, 0.04f), 0.22f);
        // The top colour 0 is a placeholder; it is replaced below by the puff's colour mixed a
        // quarter of the way to white, so a green of 0.70 becomes about 0.78.
        Mat m = outerEar(0, p.colour, p.cy - p.r, p.cy + p.r, 0.9f * p.r);
        const Col c = m.bottom;
        m.top = {c.r + (1 - c.r) * 0.25f, c.g + (1 - c.g) * 0.25f, c.b + (1 - c.b) * 0.25f};
        m.spec = 0.25f;
        m.noiseAmp = 0.004f;
        m.furAmp = 0.06f;
        // LitFill's fur noise changes slowly along this angle and fast across it, so the strands
        // run along the line from the part's origin through the puff. For the puff at (0.44, 0.1)
        // that is about 0.22 radians.
        m.furAngle = std::atan2(p.cy, p.cx);
        Fill(img, xf, p.cx - p.r - 0.02f, p.cy - p.r - 0.02f, p.cx + p.r + 0.02f, p.cy + p.r + 0.02f, ball, m);
        // A ring of radius 0.55 r and thickness 0.12 r, intersected with the half plane above a
        // slanted line through the puff's centre, which leaves an arc.
        const auto curl = [p](float x, float y) {
            const float band =
                std::fabs(circleSd(x, y, p.cx + 0.1f * p.r, p.cy + 0.1f * p.r, 0.55f * p.r)) - 0.06f * p.r;
            return std::max(band, 0.4f * (x - p.cx) + (y - p.cy));
        };
        Fill(img, xf, p.cx - p.r, p.cy - p.r, p.cx + p.r, p.cy + p.r, curl, stroke(0xFFFFFF, 0.1f, 1.2f, 0.35f));
    }
    SoftShadow(img, xf, -0.19f, -0.93f, 0.19f, 0.09f, hornSd, 0.02f, 0.03f, shadowSoft(img, xf, 0.03f), 0.28f);
    Mat horn = noseMat(0xFFF4C8, 0xF2BC52, -0.85f, 0, 0.1f, 0.06f, 0.45f);
    // Lower than the 40 that noseMat sets, which spreads the highlight over more of the horn.
    horn.power = 22;
    Fill(img, xf, -0.17f, -0.92f, 0.17f, 0.07f, hornSd, horn);
    // Stripes lie where 5.8y + 3.2x + 10 has the fraction 0.5. At x 0 they fall at y -0.086,
    // -0.259 and so on, 1/5.8 = 0.172 apart, climbing to the right. The sum stays positive across
    // the horn, so fabs and trunc do not mirror the pattern. Adding 0.004 to the horn's distance
    // holds the grooves just inside its edge.
    const auto grooves = [](float x, float y) {
        const float s = std::fabs(5.8f * y + 3.2f * x + 10);
        const float g = std::fabs((s - std::trunc(s)) - 0.5f) / 5.8f - 0.012f;
        return std::max(g, hornSd(x, y) + 0.004f);
    };
    Fill(img, xf, -0.17f, -0.92f, 0.17f, 0.07f, grooves, stroke(0xC98A2A, 0.1f, 0.8f, 0.55f));
    Blob(img, xf, -0.045f, -0.42f, 0.03f, 0.22f, {1, 1, 1}, 0.55f, 2.6f);
    Sparkle(img, xf, -0.52f, -0.44f, 0.085f, 0xFFD84D);
    Sparkle(img, xf, 0.5f, -0.6f, 0.07f, 0xFFFFFF);
    Sparkle(img, xf, 0.36f, -0.3f, 0.05f, 0xFFB3D1);
}

void CatEar(Img &img, const Xf &xf)
{
    static const Poly outer = Spline(kCatOuter, 6), inner = Spline(kCatInner, 5);
    Mat out = outerEar(0xA3A0AA, 0x77737E, -0.45f, 0.1f, 0.12f);
    out.furAmp = 0.06f;
    out.furAngle = 1.2f;
    EarShape(img, xf, outer, inner, out, innerEar(0xF7B4C3, 0xFBCBD5, -0.3f, 0, 0.07f), 0.32f);
    // Painted after EarShape so that the strands lie over the inner ear.
    Tufts(img, xf, -0.18f, 0.02f, 0.05f, 0.02f, 5, hex(0xF4F2F6), 0.45f);
}

void PandaEar(Img &img, const Xf &xf)
{
    const auto ear = [](float x, float y) {
        return circleSd(x, y, 0, -0.16f, 0.28f);
    };
    // This box reaches 0.05 past the circle, the shadow's minimum softness; the fill below needs
    // less.
    SoftShadow(img, xf, -0.33f, -0.49f, 0.33f, 0.17f, ear, 0.02f, 0.05f, shadowSoft(img, xf, 0.05f), 0.35f);
    Mat m = outerEar(0x45454C, 0x1C1C20, -0.44f, 0.1f, 0.2f);
    m.ambient = 0.7f;
    m.diffuse = 0.6f;
    m.spec = 0.06f;
    Fill(img, xf, -0.31f, -0.47f, 0.31f, 0.15f, ear, m);
}

void PandaNose(Img &img, const Xf &xf)
{
    // The added term grows with y below the centre and pulls the lower edge in: on the axis the
    // nose ends at y 0.064 instead of 0.08, while the top stays at -0.08. NoseRecipe is filled by
    // position, so the values must follow its field order: shadow, fill box, colours, shading,
    // highlight.
    NoseFamily(
        img, xf, [](float x, float y) { return ellipseSd(x, y, 0, 0, 0.12f, 0.08f) + 0.25f * std::max(0.f, y); },
        NoseRecipe{0.025f,   -0.15f, -0.11f, 0.15f, 0.11f,  0.35f, 0.03f,   -0.14f, -0.1f,  0.14f,  0.1f, 0x3C3C42,
                   0x111114, -0.07f, 0.07f,  0.07f, 0.042f, 0.55f, -0.035f, -0.04f, 0.045f, 0.018f, 0.75f});
}

void FoxEar(Img &img, const Xf &xf)
{
    static const Poly outer = Spline(kFoxOuter, 6), inner = Spline(kFoxInner, 5);
    // An empty inner outline makes EarShape skip its inner fill. The inner ear has to wait until
    // the dark tip is painted, or the tip would cover it.
    const Poly none;
    Mat out = outerEar(0xFF9A48, 0xDE601C, -0.5f, 0.1f, 0.13f);
    out.furAmp = 0.05f;
    out.furAngle = 1.3f;
    EarShape(img, xf, outer, none, out, out, 0.32f);
    // The dark tip is cut at y -0.3 and fades out above it, so it never reaches the ear's base.
    Mat tip = outerEar(0x40261A, 0x2A1810, -0.6f, -0.4f, 0.13f);
    tip.furAmp = 0.05f;
    tip.furAngle = 1.3f;
    // Opacity falls between these two heights and is half at y -0.43. The fade ends above the
    // box's lower edge at -0.3, so the cut leaves no hard line.
    tip.fadeY0 = -0.5f;
    tip.fadeY1 = -0.36f;
    Fill(
        img, xf, outer.minX - 0.03f, outer.minY - 0.03f, outer.maxX + 0.03f, -0.3f,
        [](float x, float y) { return outer.Sd(x, y); }, tip);
    Fill(
        img, xf, inner.minX - 0.03f, inner.minY - 0.03f, inner.maxX + 0.03f, inner.maxY + 0.03f,
        [](float x, float y) { return inner.Sd(x, y); }, innerEar(0xFFF4E4, 0xFFE2C6, -0.4f, 0, 0.06f));
    Tufts(img, xf, -0.19f, 0.03f, 0.05f, 0.03f, 6, {1, 1, 1}, 0.55f);
}

void FoxNose(Img &img, const Xf &xf)
{
    static const Poly outline = Spline(kFoxNose, 6);
    // The margin equals the shadow's minimum softness. The box is taken from the outline's own
    // bounds, so it follows changes to the points.
    const float g = 0.02f;
    NoseFamily(
        img, xf, [](float x, float y) { return outline.Sd(x, y); },
        NoseRecipe{0.02f,
                   outline.minX - g,
                   outline.minY - g,
                   outline.maxX + g,
                   outline.maxY + g,
                   0.38f,
                   0.02f,
                   outline.minX - g,
                   outline.minY - g,
                   outline.maxX + g,
                   outline.maxY + g,
                   0x3A3434,
                   0x0E0C0C,
                   -0.07f,
                   0.07f,
                   0.06f,
                   0.036f,
                   0.55f,
                   -0.035f,
                   -0.04f,
                   0.045f,
                   0.016f,
                   0.75f});
}

void KoalaEar(Img &img, const Xf &xf)
{
    const auto outer = [](float x, float y) {
        return ellipseSd(x, y, 0, -0.18f, 0.39f, 0.37f);
    };
    SoftShadow(img, xf, -0.48f, -0.64f, 0.48f, 0.28f, outer, 0.02f, 0.05f, shadowSoft(img, xf, 0.06f), 0.3f);
    Mat out = outerEar(0xA8A8B2, 0x767680, -0.6f, 0.2f, 0.16f);
    // Near the edge LitFill shifts the distance by up to this amount either way, which makes the
    // rim ragged by 0.022 units; Fill widens its box to match.
    out.noiseAmp = 0.022f;
    out.noiseFreq = 16;
    out.furAmp = 0.07f;
    out.furAngle = 0.8f;
    out.soft = 1;
    Fill(img, xf, -0.5f, -0.66f, 0.5f, 0.3f, outer, out);
    // Starts from outerEar, not innerEar, so the pale patch bulges out instead of looking hollow.
    Mat in = outerEar(0xFAF9FC, 0xDCDAE2, -0.4f, 0.05f, 0.1f);
    in.spec = 0;
    in.noiseAmp = 0.022f;
    in.noiseFreq = 20;
    in.furAmp = 0.08f;
    in.furAngle = 2.0f;
    in.soft = 2;
    in.opacity = 0.95f;
    // The ellipse sits 0.04 off centre, so the ear is not symmetric; a flipped transform gives its
    // mirror image. The box leaves 0.12 on each side.
    Fill(
        img, xf, -0.3f, -0.48f, 0.38f, 0.18f,
        [](float x, float y) { return ellipseSd(x, y, 0.04f, -0.15f, 0.22f, 0.21f); }, in);
}

void KoalaNose(Img &img, const Xf &xf)
{
    // The extra term starts at y -0.05 and shortens the lower half: on the axis the nose runs from
    // y -0.18 to about 0.133.
    NoseFamily(
        img, xf,
        [](float x, float y) { return ellipseSd(x, y, 0, -0.01f, 0.115f, 0.17f) + 0.15f * std::max(0.f, y + 0.05f); },
        NoseRecipe{0.03f,    -0.16f, -0.22f, 0.16f, 0.2f,  0.35f, 0.04f,  -0.14f, -0.2f,  0.14f, 0.18f, 0x4A4448,
                   0x1A1618, -0.15f, 0.15f,  0.1f,  0.06f, 0.55f, -0.04f, -0.09f, 0.035f, 0.06f, 0.6f});
}

} // namespace tandro::fx::animals
