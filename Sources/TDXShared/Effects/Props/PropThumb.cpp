// Gallery cards of the props: a rounded card, for the face props a cartoon face as a hint of
// where the prop sits, and the prop's art drawn straight from its vector form (never from the
// mip cache, so a card never waits for a build). No shared state; any thread.
#include "FxArt.h"
#include "PropArt.h"
#include "PropPlace.h"

#include <cmath>
#include <numbers>

namespace tandro::fx {

namespace {

using namespace props;

// Half extents of (w - 1) / 2 put the straight edges half a pixel inside the sheet, leaving room
// for a smooth edge.
float CardSdf(float x, float y, int w, int h)
{
    const float r = 0.16f * float(std::min(w, h));
    return BoxDist(x, y, float(w) / 2, float(h) / 2, float(w - 1) / 2, float(h - 1) / 2, r);
}

// Distance to a smile: an arc of radius 11 about (0, 50) with half-width 2 and round ends.
float MouthSdf(float x, float y)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // Angle measured from the arc's start at 0.35 rad. Adding 4π before fmod keeps it
    // non-negative, as fmod keeps the sign of its input.
    float a = std::atan2(y - 50, x) - 0.35f;
    a = std::fmod(a + 4 * kPi, 2 * kPi);
    if (a <= kPi - 0.7f)
        return std::fabs(Len(x, y - 50) - 11) - 2;
    // Outside the arc the nearer end counts. The ends are 11 cos 0.35 = 10.3331 across and 11 sin
    // 0.35 = 3.7719 below the centre.
    return std::min(Len(x - 10.3331f, y - 53.7719f), Len(x + 10.3331f, y - 53.7719f)) - 2;
}

// One unit is D / 100 pixels with the origin between the eyes, the same measure as a layer of size
// 1, so the eyes at ±50 match the props' anchors.
void FaceHint(Sheet &art, float D, float mx, float my)
{
    const Pen pen = MakePen(art, D / 100, 0, 0, D / 100, mx, my);
    // A slightly larger, lower ellipse goes under the face, since white on the pale card would
    // hardly show.
    Fill(
        pen, -150, -110, 150, 210, [](float x, float y) { return EllipseDist(x, y, 0, 42, 122, 136); },
        Solid(Rgb(0x8090B0)), 0.16f, Mode::Over, 14);
    Fill(
        pen, -150, -110, 150, 210, [](float x, float y) { return EllipseDist(x, y, 0, 40, 120, 134); },
        Solid(Rgb(0xFFFFFF)));
    for (const float s : {-1.f, 1.f}) {
        Fill(
            pen, 78 * s - 26, 20, 78 * s + 26, 48,
            [=](float x, float y) { return EllipseDist(x, y, 78 * s, 34, 18, 9); }, Solid(Rgb(0xFF9DB4)), 0.55f,
            Mode::Over, 4);
        Fill(
            pen, 50 * s - 16, -16, 50 * s + 16, 16,
            [=](float x, float y) { return EllipseDist(x, y, 50 * s, 0, 11, 12.5f); }, Solid(Rgb(0x24242C)));
        // The highlight is offset by -3.5 in both eyes and not mirrored, as if lit from one side.
        Fill(
            pen, 50 * s - 10, -10, 50 * s + 6, 6,
            [=](float x, float y) { return Len(x - (50 * s - 3.5f), y + 4.5f) - 3.8f; }, Solid(Rgb(0xFFFFFF)));
    }
    Fill(pen, -20, 44, 20, 70, MouthSdf, Solid(Rgb(0x24242C)));
}

// The linear part of a layer's placement on the card, per art unit, at one eye distance.
void LayerLinear(const Layer &l, float q, float &a, float &b, float &c, float &d)
{
    // What DrawLayer's hinge looks like from straight ahead: full width, height times the sine. At
    // tilt 0.42, 118 units of height shrink to about 48.
    if (l.mode == Tilt) {
        a = q;
        b = c = 0;
        d = q * std::sin(l.tilt);
        return;
    }
    // Wrap and Upright layers are shown flat and unturned on the card.
    const float r = l.mode == Flat ? l.roll : 0.f;
    a = q * std::cos(r);
    b = -q * std::sin(r);
    c = q * std::sin(r);
    d = q * std::cos(r);
}

// Works head-on in eye distances: it measures the box around the layers, picks D so that the box
// suits the card, then draws the face and the art over it. Depth and the face-length stretch play
// no part.
void FaceProp(int prop, Sheet &art, int w, int h)
{
    Layer layers[3];
    const int n = PropLayers(prop, 0, layers);
    // Props high on the head come down towards the eyes so that card and face both show.
    const float lift = prop == 3 ? 0.8f : prop == 7 ? 0.82f : prop == 9 ? 0.72f : prop == 11 ? 0.42f : 0.f;
    // Starts inverted, so the first corner sets all four sides; with no layers the test after the
    // loop fails.
    float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
    for (int i = 0; i < n; ++i) {
        Layer &l = layers[i];
        l.y += lift;
        const ArtDef &def = kArt[l.art];
        float a, b, c, d;
        LayerLinear(l, l.size / 100, a, b, c, d);
        // A turned layer can have any corner outermost, so all four are measured.
        for (const P2 p : {P2{0, 0}, P2{def.w, 0}, P2{0, def.h}, P2{def.w, def.h}}) {
            const float x = l.x + a * (p.x - l.ax) + b * (p.y - l.ay), y = l.y + c * (p.x - l.ax) + d * (p.y - l.ay);
            lx = std::min(lx, x);
            hx = std::max(hx, x);
            ly = std::min(ly, y);
            hy = std::max(hy, y);
        }
    }
    if (n < 1 || !(hx > lx) || !(hy > ly))
        return;
    // D is pixels per eye distance. On a 200 x 200 card a box 2 wide and 1.5 high would allow 88
    // and 117, so the cap of 68 wins.
    float D = std::min({0.88f * float(w) / (hx - lx), 0.88f * float(h) / (hy - ly), 0.34f * float(w)});
    float mx, my;
    if (D >= 0.3f * float(w)) {
        mx = float(w) / 2 - D * (lx + hx) / 2;
        my = float(h) / 2 - D * (ly + hy) / 2;
    } else {
        // A box too large to fit keeps the face at 30% of the width and starts 6% from the top, so
        // its lower part may leave the card. On 200 x 200, a height of 3.2 allows just 55, so D
        // becomes 60 and the top sits at 12 pixels.
        D = 0.3f * float(w);
        mx = float(w) / 2 - D * (lx + hx) / 2;
        my = 0.06f * float(h) - D * ly;
    }
    FaceHint(art, D, mx, my);
    for (int i = 0; i < n; ++i) {
        const Layer &l = layers[i];
        float a, b, c, d;
        LayerLinear(l, D * l.size / 100, a, b, c, d);
        const float px = mx + D * l.x, py = my + D * l.y;
        // The offset is chosen so that art point (ax, ay) lands on (px, py).
        Pen pen = MakePen(art, a, b, c, d, px - (a * l.ax + b * l.ay), py - (c * l.ax + d * l.ay));
        kArt[l.art].draw(pen);
    }
}

} // namespace

// A refused request leaves out empty; otherwise it holds width * height * 4 bytes.
void PropThumb(int prop, int width, int height, std::vector<uint8_t> &out)
{
    out.clear();
    if (prop < 0 || prop > 11 || width < 1 || height < 1)
        return;
    const int w = width, h = height;
    // Art has its own sheet so the mask can clip it to the card before the two are joined.
    Sheet card(w, h), art(w, h), mask(w, h);
    auto shape = [=](float x, float y) {
        return CardSdf(x, y, w, h);
    };
    const Pen onCard = MakePen(card, 1, 0, 0, 1, 0, 0);
    Fill(onCard, 0, 0, float(w), float(h), shape, Solid(Rgb(prop == 1 ? 0x15275C : 0xF3F4F7)));
    if (prop == 0) {
        const float k = 0.9f * float(w) / 300;
        // Puts art point (148, 112) at the centre of the card.
        Pen pen = MakePen(art, k, 0, 0, k, float(w) / 2 - 148 * k, float(h) / 2 - 112 * k);
        ArtBubble(pen);
    } else if (prop == 1) {
        const C4 star = Rgb(0xBFD2FF);
        for (int i = 0; i < 26; ++i) {
            // Fixed multiples taken modulo 100 scatter the stars with the same layout on each
            // call: star 0 is at 11% and 23%, star 1 at 48.7% and 84.3%.
            const float cx = std::fmod(37.7f * float(i) + 11, 100.f) / 100 * float(w);
            const float cy = std::fmod(61.3f * float(i) + 23, 100.f) / 100 * float(h);
            const float r = 0.004f * float(w) * float(i % 3 + 1);
            Fill(
                onCard, cx - 3, cy - 3, cx + 3, cy + 3, [=](float x, float y) { return Len(x - cx, y - cy) - r; },
                Solid(star), 0.35f + 0.1f * float(i % 4));
        }
        Pen pen = MakePen(art, float(w) / 100, 0, 0, float(w) / 100, 0, 0.17f * float(h));
        ArtLights(pen, kThumbGeo);
    } else {
        FaceProp(prop, art, w, h);
    }
    // The same outline as the card, so clipped art ends exactly at the rounded corners.
    Fill(MakePen(mask, 1, 0, 0, 1, 0, 0), 0, 0, float(w), float(h), shape, Solid(Rgb(0xFFFFFF)));
    out.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        const float m = mask.px[i * 4 + 3], *s = &art.px[i * 4];
        float *c = &card.px[i * 4];
        // Premultiplied "over": the art's colour is added without another multiplication by its
        // alpha, and the card keeps the rest. Alpha 0.5 under a full mask keeps half the card.
        const float keep = 1 - std::clamp(s[3] * m, 0.f, 1.f);
        for (int k = 0; k < 4; ++k)
            c[k] = s[k] * m + c[k] * keep;
        auto byte = [](float v) {
            return uint8_t(std::clamp(v, 0.f, 1.f) * 255 + 0.5f);
        };
        // Channels 0 and 2 trade places on the way out; the colours stay premultiplied.
        out[i * 4 + 0] = byte(c[2]);
        out[i * 4 + 1] = byte(c[1]);
        out[i * 4 + 2] = byte(c[0]);
        out[i * 4 + 3] = byte(c[3]);
    }
}

} // namespace tandro::fx
