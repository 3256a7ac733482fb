// The small painters several animals share: pink nose, whiskers, sparkle, fur tufts, blush and tongue.
#include "Painters.h"

#include <algorithm>

namespace tandro::fx::animals {

namespace {

// rootY, tipX, tipY, sag of the three whiskers; each runs left from (0, rootY).
const float kWhiskers[3][4] = {
    {-0.03f, -0.62f, -0.12f, -0.04f}, {0.01f, -0.66f, 0.02f, -0.03f}, {0.05f, -0.6f, 0.15f, -0.02f}};

// Approximates a curved whisker by three straight segments through four points and returns the
// distance to the nearest, less its local half width. As y points down, a negative sag bows the
// hair upwards.
float whiskerSd(const float *w, float x, float y)
{
    const float rootY = w[0], tipX = w[1], tipY = w[2], sag = w[3];
    const float mx = tipX / 2, my = (rootY + tipY) / 2 + sag;
    // For the first whisker the bowed middle is (-0.31, -0.115), giving the points (0, -0.03),
    // (-0.17, -0.09), (-0.42, -0.117) and (-0.62, -0.12).
    const float p[4][2] = {
        {0, rootY}, {0.55f * mx, rootY + 0.7f * (my - rootY)}, {1.35f * mx, my + 0.4f * (tipY - my)}, {tipX, tipY}};
    // Half widths at a segment's start and their loss along it. They join without a step: 0.01 to
    // 0.0085, on to 0.006, then 0.0025 at the tip.
    const float base[3] = {0.01f, 0.0085f, 0.006f}, taper[3] = {0.0015f, 0.0025f, 0.0035f};
    float d = 1e9f;
    for (int k = 0; k < 3; ++k) {
        float h = 0;
        const float dist = segmentSd(x, y, p[k][0], p[k][1], p[k + 1][0], p[k + 1][1], &h);
        d = std::min(d, dist - (base[k] - taper[k] * h));
    }
    return d;
}

} // namespace

// S scales the outline, shading and highlight together. The outline depends on S, so it is rebuilt
// on each call rather than kept in a static.
void PinkNose(Img &img, const Xf &xf, uint32_t top, uint32_t bottom, float S)
{
    const float pts[8] = {-0.085f * S, -0.045f * S, 0, -0.058f * S, 0.085f * S, -0.045f * S, 0, 0.062f * S};
    const Poly outline = Spline(pts, 4);
    const auto shape = [&outline](float x, float y) {
        return outline.Sd(x, y);
    };
    const float g = 0.02f * S;
    SoftShadow(img, xf, outline.minX - g, outline.minY - g, outline.maxX + g, outline.maxY + g, shape, 0, 0.02f * S,
               shadowSoft(img, xf, 0.02f * S), 0.35f);
    Mat m = noseMat(top, bottom, -0.05f * S, 0.06f * S, 0.05f * S, 0.03f * S, 0.45f);
    Fill(img, xf, outline.minX - 0.02f, outline.minY - 0.02f, outline.maxX + 0.02f, outline.maxY + 0.02f, shape, m);
    Blob(img, xf, -0.02f * S, -0.03f * S, 0.035f * S, 0.014f * S, {1, 1, 1}, 0.8f, 3);
}

// Draws the left-hand whiskers; a flipped transform gives the right-hand ones. Each hair gets a
// halo first, grown by 0.008 and softer, so that the line stands out from what lies beneath.
void WhiskersPart(Img &img, const Xf &xf, uint32_t colour, uint32_t halo)
{
    Mat haloMat = stroke(halo, 0.1f, 1.5f, 0.5f);
    Mat line = stroke(colour, 0.2f, 0.3f, 0.92f);
    // stroke leaves the bevel at 0, which shades flat; this small bevel rounds the hair.
    line.bevel = 0.008f;
    for (const auto &w : kWhiskers) {
        Fill(
            img, xf, w[1] - 0.04f, -0.2f, 0.04f, 0.2f, [&w](float x, float y) { return whiskerSd(w, x, y) - 0.008f; },
            haloMat);
        Fill(
            img, xf, w[1] - 0.04f, -0.2f, 0.04f, 0.2f, [&w](float x, float y) { return whiskerSd(w, x, y); }, line);
    }
}

void Sparkle(Img &img, const Xf &xf, float cx, float cy, float size, uint32_t colour)
{
    Blob(img, xf, cx, cy, 1.1f * size, 1.1f * size, hex(colour), 0.45f, 2.4f);
    // The star is the union of two thin diamonds, one lying and one standing, with half axes of
    // size and 0.22 size. Their sums are unitless; size * 0.2 turns them into lengths with a slope
    // of about 0.93, near a true distance.
    const auto star = [=](float x, float y) {
        const float ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        const float d1 = ay / (0.22f * size) + ax / size - 1, d2 = ay / size + ax / (0.22f * size) - 1;
        return std::min(d1, d2) * size * 0.2f;
    };
    Fill(img, xf, cx - size, cy - size, cx + size, cy + size, star, stroke(colour, 0.1f, 0, 0.95f));
}

// Paints count tapering strands with roots spread between the two points and tips leaning right
// and up. A count of 0 paints nothing.
void Tufts(Img &img, const Xf &xf, float x0, float y0, float x1, float y1, int count, Col col, float alpha)
{
    Mat m;
    m.top = m.bottom = col;
    m.bevel = 0.012f;
    m.ambient = 0.56f;
    m.diffuse = 0.68f;
    m.spec = 0.05f;
    m.power = 18;
    m.soft = 0.5f;
    m.opacity = alpha;
    for (int i = 0; i < count; ++i) {
        // Roots sit in the middle of equal steps, not on the end points: with 5 strands from x
        // -0.18 to 0.05 the first is at -0.157.
        const float t = (float(i) + 0.5f) / float(count);
        const float bx = x0 + (x1 - x0) * t, by = y0 + (y1 - y0) * t;
        // The scatter comes from the strand's index alone, so repeated drawing gives the same
        // tufts and nothing flickers. Hash yields 24 bits, so the quotient lies in 0 to 1.
        const float r1 = float(Hash(uint32_t(i) * 374761393u + 382889545u)) / 16777215.f;
        const float r2 = float(Hash(uint32_t(i) * 374761393u + 2004795789u)) / 16777215.f;
        // The tip lies 0.05 to 0.08 right of the root and 0.13 to 0.19 above it.
        const float tx = bx + 0.05f + 0.03f * r1, ty = by - 0.13f - 0.06f * r2;
        const auto strand = [=](float x, float y) {
            float h = 0;
            const float d = segmentSd(x, y, bx, by, tx, ty, &h);
            return d - (0.008f - 0.0065f * h);
        };
        Fill(img, xf, std::min(bx, tx) - 0.03f, std::min(by, ty) - 0.03f, std::max(bx, tx) + 0.03f,
             std::max(by, ty) + 0.03f, strand, m);
    }
}

void BlushPart(Img &img, const Xf &xf)
{
    Blob(img, xf, 0, 0, 0.2f, 0.12f, hex(0xFF7B98), 0.55f, 2.2f);
}

void Tongue(Img &img, const Xf &xf)
{
    const auto shape = [](float x, float y) {
        // An ellipse centred on (0, 0.22), reaching from y -0.02 to 0.46.
        const float u = x / 0.16f, v = (y - 0.22f) / 0.24f;
        const float k1 = std::sqrt(u * u + v * v),
                    k2 = std::sqrt((u / 0.16f) * (u / 0.16f) + (v / 0.24f) * (v / 0.24f));
        // At the centre both lengths vanish; the guard returns minus the smaller radius instead of
        // dividing zero by zero.
        const float e = k2 < 1e-6f ? -0.16f : k1 * (k1 - 1) / k2;
        return std::max(e, -0.02f - y);
    };
    SoftShadow(img, xf, -0.21f, -0.06f, 0.21f, 0.51f, shape, 0, 0.03f, shadowSoft(img, xf, 0.04f), 0.3f);
    Mat body = noseMat(0xE04A6A, 0xF7889E, 0, 0.4f, 0.12f, 0.072f, 0.3f);
    body.power = 24;
    Fill(img, xf, -0.17f, -0.02f, 0.17f, 0.47f, shape, body);
    // h runs from 0 at the upper end to 1 at the lower, narrowing the half width from 0.012 to
    // 0.004.
    const auto groove = [](float x, float y) {
        float h = 0;
        const float d = segmentSd(x, y, 0, 0.03f, 0, 0.28f, &h);
        return d - (0.012f - 0.008f * h);
    };
    Fill(img, xf, -0.03f, 0, 0.03f, 0.3f, groove, stroke(0xB8304E, 0.1f, 0.8f, 0.55f));
    // Darkens the root. Blob is not clipped to the tongue, so this also tints the canvas up to
    // 0.224 units to either side.
    Blob(img, xf, 0, 0, 0.16f, 0.06f, hex(0x7A1830), 0.45f, 2.4f);
    Blob(img, xf, -0.07f, 0.24f, 0.04f, 0.08f, {1, 1, 1}, 0.35f, 2.4f);
}

// The halo contrasts with the hair, light around dark here and dark around light in WhiskersLight,
// so the whiskers show on either kind of background.
void WhiskersDark(Img &img, const Xf &xf)
{
    WhiskersPart(img, xf, 0x3A3A42, 0xFFFFFF);
}

void WhiskersLight(Img &img, const Xf &xf)
{
    WhiskersPart(img, xf, 0xFAFAFC, 0x202024);
}

void BunnyNose(Img &img, const Xf &xf)
{
    PinkNose(img, xf, 0xFFA6BC, 0xEE7896, 1.0f);
}

void CatNose(Img &img, const Xf &xf)
{
    PinkNose(img, xf, 0xFFA2B6, 0xEC7090, 1.1f);
}

} // namespace tandro::fx::animals
