// The sprout, the rainbow headband, the pizza slice and the three pictures of the cap.
#include "PropArt.h"
#include "SmoothStep.h"

#include <array>

namespace tandro::fx::props {

namespace {

// A centre, half length, half width and turn in radians, as the leaf's ellipse uses them.
struct Leaf
{
    float cx, cy, a, w, angle;
};
constexpr Leaf kLeaves[2] = {{45, 70, 34, 18.5f, 0.6f}, {108, 56, 41, 22, -0.72f}};

constexpr uint32_t kRainbow[6] = {0xFF7A8C, 0xFFB15E, 0xFFE15C, 0x7BE08D, 0x63B8FF, 0xA98BFF};

struct Topping
{
    // The meaning of k depends on the table: how far a drip hangs down, the radius of a pepperoni
    // disc, or the turn of a basil leaf in radians.
    float x, y, k;
};
constexpr Topping kDrips[2] = {{64, 100, 6}, {100, 117, 9}};
constexpr Topping kPepperoni[4] = {{108, 50, 14}, {120, 100, 13}, {72, 78, 11}, {148, 76, 9}};
constexpr Topping kBasil[2] = {{88, 58, -0.5f}, {98, 88, 0.6f}};

// The cheese wedge: the tip, then the slice's curved side.
const std::array<P2, 12> &Slice()
{
    static const std::array<P2, 12> slice = [] {
        std::vector<P2> v{{14, 76}, {150, 20}};
        // The controls make this equal to a quadratic curve with its control point at (180, 76).
        Cubic(v, {150, 20}, {170, 172.f / 3}, {170, 284.f / 3}, {150, 132}, 10);
        std::array<P2, 12> a{};
        // Twelve is the tip, the start of the side and ten curve steps. The copy reads that many
        // whatever the vector holds, so the step count and the array size must change together.
        std::copy_n(v.begin(), 12, a.begin());
        return a;
    }();
    return slice;
}

float DomeSdf(float x, float y)
{
    // The maximum keeps the part of the ellipse above its centre line at y 140, which gives the
    // dome a flat hem.
    return std::max(EllipseDist(x, y, 125, 140, 118, 126), y - 140);
}

float BrimSdf(float x, float y)
{
    // A crescent: inside the first ellipse, outside the second and below y 8. The negated distance
    // does the cutting. Along x 125 it runs from y 26 to y 102.
    return std::max({EllipseDist(x, y, 125, 16, 100, 86), -EllipseDist(x, y, 125, -28, 112, 54), 8 - y});
}

float MarkSdf(float x, float y)
{
    // The minimum joins the shapes: one upright with a dot above it, then four strokes that share
    // end points. Each stroke is 8 wide.
    float d = SegDist(x, y, 106, 72, 106, 100);
    d = std::min(d, SegDist(x, y, 118, 100, 118, 64));
    d = std::min(d, SegDist(x, y, 118, 64, 131, 86));
    d = std::min(d, SegDist(x, y, 131, 86, 144, 64));
    d = std::min(d, SegDist(x, y, 144, 64, 144, 100));
    return std::min(d - 4, Len(x - 106, y - 61) - 4.6f);
}

} // namespace

void ArtSprout(Pen &pen)
{
    std::vector<P2> stem;
    // Equal to a quadratic curve with its control point at (72, 112), hence the thirds.
    Cubic(stem, {75, 134}, {73, 358.f / 3}, {220.f / 3, 104}, {76, 88}, 10);
    auto stalk = [&](float x, float y) {
        return LineDist(stem, x, y) - 3.6f;
    };
    Shadow(pen, 50, 80, 100, 140, stalk, 2, 3, 3, 0.25f);
    const C4 green = Rgb(0x58B947);
    Fill(pen, 50, 80, 100, 140, stalk, [&](const Q &q) { return Puff(green, q, 3.6f, 0.4f, 16, 0.55f); });
    const C4 light = Rgb(0x9BE275), dark = Rgb(0x55AE3E), vein = Rgb(0xD9F7C6);
    // Leaves go over the stem in table order, so each one's shadow can fall on what is already
    // drawn.
    for (const Leaf &l : kLeaves) {
        // Tells which end is the tip: the leaf left of the stem points along its negative axis,
        // the other along its positive one.
        const float ca = std::cos(l.angle), sa = std::sin(l.angle), side = l.cx < 75 ? -1.f : 1.f;
        auto along = [=](float x, float y) {
            return ca * (x - l.cx) + sa * (y - l.cy);
        };
        auto across = [=](float x, float y) {
            return -sa * (x - l.cx) + ca * (y - l.cy);
        };
        // The outer half narrows towards the tip to 65 % of the width.
        auto leaf = [=](float x, float y) {
            // The inner half holds t at 0 and keeps the full width. On the right leaf, 20.5 along
            // its 41, t is 0.5 and the half width drops from 22 to about 20.1; at the tip it is
            // 14.3.
            const float u = along(x, y), t = std::clamp(side * u / l.a, 0.f, 1.f);
            return EllipseDist(u, across(x, y), 0, 0, l.a, l.w * (1 - 0.35f * t * t));
        };
        // The half length is the longest reach of a leaf, so this box holds it at whatever angle
        // it is turned.
        const float x0 = l.cx - l.a - 4, y0 = l.cy - l.a - 4, x1 = l.cx + l.a + 4, y1 = l.cy + l.a + 4;
        Shadow(pen, x0, y0, x1, y1, leaf, 3, 5, 5, 0.28f);
        Fill(pen, x0, y0, x1, y1, leaf, [=](const Q &q) {
            const float u = along(q.x, q.y), v = across(q.x, q.y);
            const C4 base = Mix(light, dark, std::clamp(v / (2 * l.w) + 0.5f, 0.f, 1.f));
            // The first factor fades the vein over the last 40 % towards either end. The second
            // draws it along v = -0.08 u, full within 0.6 of that line and gone at 2.
            const float m = 0.55f * tandro::smoothstep((l.a - std::fabs(u)) / (0.4f * l.a)) *
                            (1 - tandro::smoothstep((std::fabs(0.08f * u + v) - 0.6f) / 1.4f));
            return Puff(Mix(base, vein, m), q, 13, 0.55f, 22, 0.55f);
        });
    }
}

void ArtRainbow(Pen &pen)
{
    auto band = [](float x, float y) {
        return BoxDist(x, y, 122, 31, 110, 17, 6);
    };
    // The band fades out over its ends, where it goes round the head.
    auto ends = [](float x) {
        // Zero at x 12, full from 52 to 192 and zero again at 232, which are the band's own ends.
        return tandro::smoothstep((x - 12) / 40) * tandro::smoothstep((232 - x) / 40);
    };
    // The shadow is the band's shape moved 5 down. It takes ends() as its alpha as well; otherwise
    // it would stay visible where the band has faded.
    Fill(
        pen, 0, 0, 244, 62, [&](float x, float y) { return band(x, y - 5); },
        [&](const Q &q) {
            return C4{0, 0, 0, ends(q.x)};
        },
        0.22f, Mode::Over, 5);
    Fill(
        pen, 0, 0, 244, 62, band,
        [&](const Q &q) {
            // Whole values of s are stripe centres. At y 31, s is 2.5: k is 2 and g is 0.5, an
            // even mix of the third and fourth colours. Above the first centre s is negative and g
            // is held at 0; below the last both colours are the same.
            const float s = 6 * std::clamp((q.y - 14) / 34, 0.f, 1.f) - 0.5f;
            const int k = std::clamp(int(std::floor(s)), 0, 5);
            const float g = s < 0 ? 0.f : tandro::smoothstep((s - float(k) - 0.25f) * 2);
            const C4 stripe = Mix(Rgb(kRainbow[k]), Rgb(kRainbow[std::min(k + 1, 5)]), g);
            // With n from -1 at the top to 1 at the bottom, the light is 0.94 at the top, 1.08 in
            // the middle and 0.74 at the bottom. Going past 1, with the gloss added, is why the
            // channels are capped.
            const float n = (q.y - 31) / 17, lit = 0.84f + 0.24f * (1 - n * n) - 0.1f * n;
            const float gloss = 0.55f * std::exp(-(q.y - 20.5f) * (q.y - 20.5f) / 5);
            return C4{std::min(stripe.r * lit + gloss, 1.f), std::min(stripe.g * lit + gloss, 1.f),
                      std::min(stripe.b * lit + gloss, 1.f), ends(q.x)};
        },
        0.96f);
}

// The order makes the overlaps: a common shadow, drips, cheese over the tops of the drips, crust
// over the cheese's curved side, then the toppings.
void ArtPizza(Pen &pen)
{
    const auto &slice = Slice();
    // Both the common shadow and the cheese fill read this, as they do the crust's Memo below.
    Memo cheese(pen, [&](float x, float y) { return SdPoly(slice.data(), slice.size(), x, y) - 2; });
    std::vector<P2> rim;
    Cubic(rim, {146, 16}, {170, 56}, {170, 96}, {146, 136}, 10);
    const LineRuns rimRuns = IndexLine(rim, 4);
    Memo crust(pen, [&](float x, float y) { return LineDist(rimRuns, x, y) - 10; });
    Shadow(
        pen, 0, 0, 190, 150, Distance([&](float x, float y) { return std::min(cheese(x, y), crust(x, y)); }), 3, 6,
        6, 0.3f);
    const C4 drip = Rgb(0xFFC93A);
    // Each drip starts at the slice's lower edge and hangs down by k; the box grows with k to
    // match.
    for (const Topping &t : kDrips)
        Fill(
            pen, t.x - 8, t.y - 8, t.x + 8, t.y + t.k + 8,
            [&](float x, float y) { return SegDist(x, y, t.x, t.y, t.x, t.y + t.k) - 5; },
            [&](const Q &q) { return Puff(drip, q, 5, 0.6f, 24, 0.6f); });
    const C4 c0 = Rgb(0xFFD84D), c1 = Rgb(0xF6A623);
    Fill(pen, 0, 0, 190, 150, Distance([&](float x, float y) { return cheese(x, y); }),
         Within(7, [&](const Q &q) { return Puff(Mix(c0, c1, tandro::smoothstep((q.x - 20) / 130)), q, 7, 0.45f, 22, 0.6f); }));
    const C4 k0 = Rgb(0xE7A04E), k1 = Rgb(0xB86A24);
    Fill(pen, 120, 0, 190, 150, Distance([&](float x, float y) { return crust(x, y); }),
         Within(10, [&](const Q &q) { return Puff(Mix(k0, k1, tandro::smoothstep((q.x - 150) / 28)), q, 10, 0.35f, 18, 0.5f); }));
    const C4 red = Rgb(0xD8432C), burnt = Rgb(0x8E1B12);
    for (const Topping &t : kPepperoni) {
        const float r = t.k;
        auto disc = [&](float x, float y) {
            return Len(x - t.x, y - t.y) - r;
        };
        // These boxes have no margin: they touch the disc's edge on all four sides.
        Shadow(pen, t.x - r, t.y - r, t.x + r, t.y + r, disc, 1, 2, 2, 0.3f);
        Fill(pen, t.x - r, t.y - r, t.x + r, t.y + r, disc, [&](const Q &q) {
            // Two burnt spots, placed and sized in proportion to the disc. The minimum takes the
            // nearer, and the colour fades out from 0.5 inside a spot to 0.8 outside it.
            const float s = std::min(Len(q.x - (t.x + 0.35f * r), q.y - (t.y - 0.2f * r)) - 0.16f * r,
                                     Len(q.x - (t.x - 0.3f * r), q.y - (t.y + 0.35f * r)) - 0.13f * r);
            const float k = 0.6f * (1 - tandro::smoothstep((s + 0.5f) / 1.3f));
            return Puff(Mix(red, burnt, k), q, 0.55f * r, 0.6f, 26, 0.55f);
        });
    }
    const C4 basil = Rgb(0x3E9E3A);
    for (const Topping &t : kBasil) {
        const float ca = std::cos(t.k), sa = std::sin(t.k);
        Fill(
            pen, t.x - 10, t.y - 10, t.x + 10, t.y + 10,
            [&](float x, float y) {
                // Turns the point into the leaf's own axes. The half length of 8.5 fits the box of
                // 10 at whatever turn.
                const float dx = x - t.x, dy = y - t.y;
                return EllipseDist(ca * dx + sa * dy, -sa * dx + ca * dy, 0, 0, 8.5f, 4.5f);
            },
            [&](const Q &q) { return Puff(basil, q, 4, 0.5f, 20, 0.55f); });
    }
}

void ArtCapCrown(Pen &pen)
{
    // A soft dark ellipse laid before the dome, so that what remains visible is the part below the
    // hem.
    Fill(
        pen, 0, 120, 250, 182, [](float x, float y) { return EllipseDist(x, y, 125, 146, 104, 18); },
        Solid({0, 0, 0, 1}), 0.38f, Mode::Over, 13);
    const C4 hi = Rgb(0x3274F4), lo = Rgb(0x123FA6);
    // The dome's distance is an estimate, a little steeper than a true one in places.
    Fill(pen, 0, 0, 250, 145, Distance(DomeSdf, 1.5f), Within(80, [&](const Q &q) {
             // The halving stops the gradient midway between the two blues; Puff adds the rest of
             // the shading over a bevel nearly as deep as the dome.
             return Puff(Mix(hi, lo, 0.5f * tandro::smoothstep((q.y - 30) / 115)), q, 80, 0.16f, 8, 0.42f);
         }));
    std::vector<P2> left, right;
    // The two lines are mirror images about x 125 and run from the top, under the button, to the
    // hem.
    Cubic(left, {125, 15}, {281.f / 3, 107.f / 3}, {220.f / 3, 232.f / 3}, {64, 140}, 10);
    Cubic(right, {125, 15}, {469.f / 3, 107.f / 3}, {530.f / 3, 232.f / 3}, {186, 140}, 10);
    // A seam is a line moved dx to the side and cut off at the dome's outline; it lies within h
    // of the moved line, so the line's bounds are the fill's box.
    auto seam = [&](const std::vector<P2> &line, float dx, float h, C4 colour) {
        const LineRuns runs = IndexLine(line, 4);
        // The bounds start inside out, so the first point sets all four.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const P2 &p : line) {
            x0 = std::min(x0, p.x + dx - h);
            y0 = std::min(y0, p.y - h);
            x1 = std::max(x1, p.x + dx + h);
            y1 = std::max(y1, p.y + h);
        }
        Fill(
            pen, std::max(x0, 0.f), std::max(y0, 0.f), std::min(x1, 250.f), std::min(y1, 142.f),
            Distance([&](float x, float y) { return std::max(LineDist(runs, x - dx, y) - h, DomeSdf(x, y)); }, 1.5f),
            Solid(colour));
    };
    // Each seam is a dark line with a thinner light one 2.4 units towards the middle of the cap.
    // That is why the offset changes sign on the right.
    seam(left, 0, 1.3f, Rgb(0x06266E, 0.75f));
    seam(left, 2.4f, 0.8f, Rgb(0x8FB4FF, 0.35f));
    seam(right, 0, 1.3f, Rgb(0x06266E, 0.75f));
    seam(right, -2.4f, 0.8f, Rgb(0x8FB4FF, 0.25f));
    const C4 eyelet = Rgb(0x0A2A75);
    for (const float ex : {74.f, 176.f})
        Fill(
            pen, ex - 6, 52, ex + 6, 64, [=](float x, float y) { return Len(x - ex, y - 58) - 3.4f; },
            [&](const Q &q) { return Puff(eyelet, q, 2, 0.3f, 10, 0.4f); });
    const C4 button = Rgb(0x2563E8);
    // Drawn last, because it covers the place where the seams meet.
    Fill(
        pen, 112, 6, 138, 26, [](float x, float y) { return EllipseDist(x, y, 125, 16, 9, 5.5f); },
        [&](const Q &q) { return Puff(button, q, 5, 0.4f, 14, 0.5f); });
}

void ArtCapBrim(Pen &pen)
{
    const C4 under = Rgb(0x0A2463);
    // Used twice: read 9 units higher it gives the dark underside that shows below the brim, then
    // in place it gives the brim itself. The underside has to be drawn first.
    Memo brim(pen, BrimSdf);
    // The ellipses' distances are estimates, up to about twice as steep as true ones near the brim.
    Fill(
        pen, 0, 0, 250, 112, Distance([&](float x, float y) { return brim(x, y - 9); }, 2.5f),
        Within(4, [&](const Q &q) { return Puff(under, q, 4, 0.1f, 8, 0.6f); }));
    const C4 b0 = Rgb(0x1B4BB8), b1 = Rgb(0x2D68E6), stitch = Rgb(0x9DBDFF), rim = Rgb(0x0B2F86);
    Fill(pen, 0, 0, 250, 112, Distance([&](float x, float y) { return brim(x, y); }, 2.5f), Within(9, [&](const Q &q) {
        C4 c = Mix(b0, b1, tandro::smoothstep((q.y - 20) / 80));
        // Darkens the part nearest the crown: strongest down to y 10, gone by y 40.
        c = Mix(c, under, 0.55f * (1 - tandro::smoothstep((q.y - 10) / 30)));
        // Two stitch lines 7 and 13 units inside the outer edge.
        const float e = EllipseDist(q.x, q.y, 125, 16, 100, 86);
        c = Mix(c, stitch,
                0.45f * tandro::smoothstep((q.y - 14) / 16) *
                    (1 - tandro::smoothstep((std::min(std::fabs(e + 13), std::fabs(e + 7)) - 0.4f) / 0.8f)));
        // Comes after the stitches, so the dark edge, 3 units deep, lies over them.
        c = Mix(c, rim, 1 - tandro::smoothstep(-q.d / 3));
        return Puff(c, q, 9, 0.22f, 10, 0.55f);
    }));
}

// The sheet has the crown's size in kArt, and the mark's coordinates are those of the crown, so
// both can be placed by the same map.
void ArtCapLogo(Pen &pen)
{
    Shadow(pen, 96, 50, 154, 108, Distance(MarkSdf), 0.8f, 1.6f, 1.6f, 0.4f);
    const C4 white = Rgb(0xF4F7FF);
    Fill(pen, 96, 50, 154, 108, Distance(MarkSdf), Within(3, [&](const Q &q) { return Puff(white, q, 3, 0.3f, 12, 0.75f); }));
}

} // namespace tandro::fx::props
