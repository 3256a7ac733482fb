// The halo, the face mask, the crown, the heart of the heart eyes and the cat ears.
#include "PropArt.h"
#include "SmoothStep.h"

#include <array>

namespace tandro::fx::props {

namespace {

// The outline runs from the lower left over three tips with two valleys between them. Its base at
// y 86 ends up under the band, which starts at y 79, so the join does not show.
constexpr std::array<P2, 7> kSpikes{P2{20, 86},  P2{14, 28},  P2{56, 60}, P2{95, 12},
                                    P2{134, 60}, P2{176, 28}, P2{170, 86}};
// Points are relative to the ear's anchor in kEars, before it is turned. Y grows downwards, so the
// tip is at -62 and the base at 6.
constexpr std::array<P2, 4> kEar{P2{-28, 6}, P2{28, 6}, P2{6, -62}, P2{-2, -62}};
constexpr std::array<P2, 4> kEarInside{P2{-15, 0}, P2{15, 0}, P2{3, -42}, P2{-1, -42}};
// These repeat the three tips of kSpikes: a tip that moves needs its pearl moved too.
constexpr P2 kPearls[3] = {{14, 28}, {95, 12}, {176, 28}};

struct Jewel
{
    float x, y, rx, ry;
    uint32_t rgb;
};
// ArtCrown gives each jewel a box 14 units either side of its centre, so a radius above 14 would
// be cut off.
constexpr Jewel kJewels[3] = {{95, 94, 12, 10, 0xE8304E}, {50, 94, 8, 8, 0x2F6BFF}, {140, 94, 8, 8, 0x17B865}};

struct EarAt
{
    float x, y, angle;
};
// The angles are radians, mirrored about x 125, the middle of the headband. A negative one leans
// the left ear outwards: the middle of its tip, (2, -62), lands near (36.5, 24.6) on the sheet.
constexpr EarAt kEars[2] = {{60, 82, -0.42f}, {190, 82, 0.42f}};

float Ring(float x, float y, float cx, float cy, float radius, float half)
{
    // The first difference is signed about the ring's centre line; the absolute value folds both
    // sides together. With radius 88 and half 7.5, a point 95.5 from the centre gives 0 and one at
    // 88 gives -7.5.
    return std::fabs(Len(x - cx, y - cy) - radius) - half;
}

float SpikesSdf(float x, float y)
{
    // Taking 2.5 off moves the outline outwards by that much and rounds its corners.
    return SdPoly(kSpikes.data(), kSpikes.size(), x, y) - 2.5f;
}

float BandSdf(float x, float y)
{
    return BoxDist(x, y, 95, 94, 80, 15, 7);
}

float HeadbandSdf(float x, float y)
{
    // The absolute value turns the ellipse's outline into a band 5 to either side of it, and the
    // maximum cuts off whatever lies below y 152, leaving an open arch with its top near y 55.
    return std::max(std::fabs(EllipseDist(x, y, 125, 190, 113, 135)) - 5, y - 152);
}

// The index is built on the first call and reused, because a fill asks for this distance at a
// great many points.
float MaskSdf(float x, float y)
{
    // Kept like the outline itself.
    static const PolyIndex &index = *new PolyIndex(IndexPoly(MaskPoly(), 6));
    return SdPoly(index, x, y);
}

} // namespace

const std::vector<P2> &MaskPoly()
{
    // Kept for the life of the process: a mip build may still be drawing while it exits.
    static const std::vector<P2> &v = *[] {
        auto *p = new std::vector<P2>;
        Cubic(*p, {30, 26}, {70, 10}, {100, 8}, {120, 8}, 10);
        Cubic(*p, {120, 8}, {140, 8}, {170, 10}, {210, 26}, 10);
        Cubic(*p, {210, 26}, {217, 60}, {215, 100}, {203, 124}, 10);
        Cubic(*p, {203, 124}, {180, 160}, {150, 172}, {120, 172}, 10);
        Cubic(*p, {120, 172}, {90, 172}, {60, 160}, {37, 124}, 10);
        Cubic(*p, {37, 124}, {25, 100}, {23, 60}, {30, 26}, 10);
        // The last curve ends where the first began, so the repeated point comes off; the polygon
        // closes by itself.
        p->pop_back();
        return p;
    }();
    return v;
}

// The wide additive glow goes down first and the solid ring covers its middle. Ring half-width and
// softness reach 88 + 4 + 22 = 114 from the centre, just inside the 118 available.
void ArtHalo(Pen &pen)
{
    Fill(
        pen, 0, 0, 236, 236, [](float x, float y) { return Ring(x, y, 118, 118, 88, 4); }, Solid(Rgb(0xFFD860)), 0.55f,
        Mode::Add, 22);
    const C4 gold = Rgb(0xFFC93C);
    Fill(
        pen, 0, 0, 236, 236, [](float x, float y) { return Ring(x, y, 118, 118, 88, 7.5f); },
        [&](const Q &q) { return Puff(gold, q, 7.5f, 1, 36, 0.55f); });
}

// Straps come first so that the mask hides their inner ends. On each side the upper and lower
// strap meet at the same outer point, (5, 76) or (235, 76), and must keep sharing it.
void ArtMask(Pen &pen)
{
    const P2 straps[4][4] = {{{32, 32}, {16, 34}, {6, 52}, {5, 76}},
                             {{38, 118}, {18, 112}, {6, 98}, {5, 76}},
                             {{208, 32}, {224, 34}, {234, 52}, {235, 76}},
                             {{202, 118}, {222, 112}, {234, 98}, {235, 76}}};
    const C4 strap = Rgb(0xF2F6F6);
    for (const auto &s : straps) {
        std::vector<P2> line;
        Cubic(line, s[0], s[1], s[2], s[3], 10);
        const LineRuns runs = IndexLine(line, 4);
        // The strap lies within 2.4 of its line: the line's bounds are its box.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const P2 &p : line) {
            x0 = std::min(x0, p.x - 2.4f);
            y0 = std::min(y0, p.y - 2.4f);
            x1 = std::max(x1, p.x + 2.4f);
            y1 = std::max(y1, p.y + 2.4f);
        }
        // Keeps the box on the 240-wide sheet and inside the rows the straps use.
        x0 = std::max(x0, 0.f), y0 = std::max(y0, 20.f), x1 = std::min(x1, 240.f), y1 = std::min(y1, 130.f);
        Memo shape(pen, [&](float x, float y) { return LineDist(runs, x, y) - 2.4f; }, false, x0 - 8, y0 - 8, x1 + 8,
                   y1 + 8);
        // The shadow reads the distance out to 3.5, the fill to its edge; a line's distance is a true one.
        shape.Band(-1e30f, 3.5f);
        Shadow(pen, x0, y0, x1, y1, shape, 1, 2.5f, 2.5f, 0.25f);
        Fill(pen, x0, y0, x1, y1, shape,
             Within(2.4f, [&](const Q &q) { return Puff(strap, q, 2.4f, 0.3f, 14, 0.6f); }));
    }
    // The shadow reads the distance from 8 outside to 7 inside, the fill from its edge to the
    // bevel 28 inside; the outline's distance is a true one.
    Memo mask(pen, MaskSdf, true);
    // The 28 here, in Within and in Puff is one bevel depth. Deepening the bevel alone would make
    // Puff ask for distances outside the declared band.
    mask.Band(-28, 8);
    Shadow(pen, 20, 0, 220, 182, mask, 0, 5, 7, 0.32f);
    const C4 top = Rgb(0xBDEFEB), low = Rgb(0x6CCAC6), fold = Rgb(0x3C9FA0), shine = Rgb(0xF2FFFE);
    const C4 white = Rgb(0xFFFFFF);
    Fill(pen, 20, 0, 220, 182, mask, Within(28, [&](const Q &q) {
        C4 c = Mix(top, low, tandro::smoothstep((q.y - 10) / 160));
        // Half a sine wave across x 30 to 210 makes the pleats sag: the one at y 66 stays there at
        // the sides and drops to 73 in the middle.
        const float w = std::sin((q.x - 30) / 180 * 3.14159265f);
        // Each pleat is a dark line with a highlight centred 5 units above it, both fading as a
        // bell curve.
        for (const float pleat : {66.f, 96.f, 126.f}) {
            // Past e^-20 a fold's share is below half a step of any of these colours: no change.
            const float yk = pleat + 7 * w, f = (q.y - yk) * (q.y - yk) / 3, g = (q.y - yk + 5) * (q.y - yk + 5) / 8;
            if (f < 20)
                c = Mix(c, fold, 0.55f * std::exp(-f));
            if (g < 20)
                c = Mix(c, shine, 0.35f * std::exp(-g));
        }
        // A pale bar near the top edge: full strength up to 1.5 from the segment, gone at 3.
        const float d = SegDist(q.x, q.y, 92, 16, 148, 16);
        c = Mix(c, white, 0.6f * (1 - tandro::smoothstep((d - 1.5f) / 1.5f)));
        return Puff(c, q, 28, 0.12f, 10, 0.62f);
    }));
}

// Painted from back to front: shadows, spikes, the band over their base, pearls on the tips,
// jewels on the band. The minimum joins band and spikes into one shape, so they cast a single
// shadow with no doubled overlap.
void ArtCrown(Pen &pen)
{
    Shadow(
        pen, 0, 90, 190, 124, [](float x, float y) { return EllipseDist(x, y, 95, 110, 84, 7); }, 0, 0, 7, 0.35f);
    Shadow(
        pen, 0, 0, 190, 124, [](float x, float y) { return std::min(BandSdf(x, y), SpikesSdf(x, y)); }, 2, 4, 4, 0.22f);
    const C4 g0 = Rgb(0xFFE27A), g1 = Rgb(0xE9A92C), edge = Rgb(0xB97A17);
    // Distances are negative inside, so the darker edge colour is full at the outline and gone 1.6
    // units in.
    auto gold = [&](const Q &q) {
        const C4 c = Mix(g0, g1, tandro::smoothstep((q.y - 10) / 100));
        return Mix(c, edge, 1 - tandro::smoothstep(-q.d / 1.6f));
    };
    Fill(pen, 0, 0, 190, 102, SpikesSdf, [&](const Q &q) { return Puff(gold(q), q, 9, 0.85f, 28, 0.5f); });
    Fill(pen, 0, 70, 190, 115, BandSdf, [&](const Q &q) { return Puff(gold(q), q, 8, 0.85f, 28, 0.5f); });
    const C4 pearl = Rgb(0xFFF1C2);
    for (const P2 &p : kPearls)
        Fill(
            pen, p.x - 10, p.y - 10, p.x + 10, p.y + 10, [&](float x, float y) { return Len(x - p.x, y - p.y) - 8; },
            [&](const Q &q) { return Puff(pearl, q, 8, 0.9f, 30, 0.55f); });
    for (const Jewel &j : kJewels) {
        auto gem = [&](float x, float y) {
            return EllipseDist(x, y, j.x, j.y, j.rx, j.ry);
        };
        Shadow(pen, j.x - 14, j.y - 14, j.x + 14, j.y + 14, gem, 0.8f, 1.5f, 1.5f, 0.35f);
        const C4 c = Rgb(j.rgb);
        Fill(pen, j.x - 14, j.y - 14, j.x + 14, j.y + 14, gem,
             [&](const Q &q) { return Puff(c, q, 0.8f * j.rx, 1, 40, 0.45f); });
    }
}

// Works in a unit heart with its point at the origin and v upwards, folded about x 55 so that one
// half serves both. The result is scaled back by 78 to sheet units.
float HeartSdf(float x, float y)
{
    const float u = std::fabs(x - 55) / 78, v = (93 - y) / 78;
    float d;
    // Above the line u + v = 1 the outline is a circle about (0.25, 0.75) with radius 0.35355, a
    // quarter of the square root of 2.
    if (u + v > 1) {
        d = Len(u - 0.25f, v - 0.75f) - 0.35355f;
    } else {
        // Below it the nearest outline is the straight side u = v or the notch at (0, 1). Holding
        // m at zero makes points under the heart measure to its tip. At (55, 54), u is 0 and v
        // 0.5: the side is nearer, giving 0.354, so -27.6 in sheet units.
        const float m = std::max(u + v, 0.f) / 2;
        d = std::sqrt(std::min((u - m) * (u - m) + (v - m) * (v - m), u * u + (v - 1) * (v - 1)));
        if (u <= v)
            d = -d;
    }
    return 78 * d;
}

void ArtHeart(Pen &pen)
{
    Shadow(pen, 0, 0, 110, 104, HeartSdf, 2, 5, 5, 0.3f);
    const C4 h0 = Rgb(0xFF5C7A), h1 = Rgb(0xE0123F), edge = Rgb(0xB30D33);
    Fill(pen, 0, 0, 110, 104, HeartSdf, [&](const Q &q) {
        C4 c = Mix(h0, h1, tandro::smoothstep((0.3f * q.x + q.y - 10) / 85));
        c = Mix(c, edge, 1 - tandro::smoothstep(-q.d / 1.5f));
        return Puff(c, q, 16, 0.75f, 30, 0.55f);
    });
    Fill(
        pen, 15, 10, 60, 50,
        [](float x, float y) {
            // The factors are the cosine and sine of 0.75 radians: the highlight's long axis rises
            // to the right.
            const float dx = x - 33, dy = y - 31;
            return EllipseDist(0.7316889f * dx - 0.6816388f * dy, 0.6816388f * dx + 0.7316889f * dy, 0, 0, 11, 5.5f);
        },
        Solid(Rgb(0xFFFFFF)), 0.75f, Mode::Over, 1.5f);
}

// The headband is filled last because it has to cover the bases of both ears; its shadow is laid
// before them.
void ArtCatEars(Pen &pen)
{
    Shadow(pen, 0, 40, 250, 175, HeadbandSdf, 1.5f, 4, 4, 0.28f);
    const C4 fur = Rgb(0x3A3A46), pink0 = Rgb(0xFFB8CB), pink1 = Rgb(0xF06E95);
    for (const EarAt &e : kEars) {
        const float ca = std::cos(e.angle), sa = std::sin(e.angle);
        // Together with ly this undoes the ear's turn, so the outlines can stay in their upright
        // coordinates.
        auto lx = [=](float x, float y) {
            return ca * (x - e.x) + sa * (y - e.y);
        };
        auto ly = [=](float x, float y) {
            return -sa * (x - e.x) + ca * (y - e.y);
        };
        auto outer = [=](float x, float y) {
            return SdPoly(kEar.data(), kEar.size(), lx(x, y), ly(x, y)) - 6;
        };
        auto inner = [=](float x, float y) {
            return SdPoly(kEarInside.data(), kEarInside.size(), lx(x, y), ly(x, y)) - 4;
        };
        const float x0 = e.x - 60, y0 = e.y - 80, x1 = e.x + 60, y1 = e.y + 20;
        Shadow(pen, x0, y0, x1, y1, outer, 2, 4, 4, 0.28f);
        Fill(pen, x0, y0, x1, y1, outer, [&](const Q &q) { return Puff(fur, q, 10, 0.35f, 18, 0.5f); });
        Fill(pen, x0, y0, x1, y1, inner, [&](const Q &q) {
            // Minus ly is the height above the ear's anchor; 42 matches the top of kEarInside,
            // where the deeper pink is reached.
            const float t = std::clamp(-ly(q.x, q.y) / 42, 0.f, 1.f);
            return Puff(Mix(pink0, pink1, t), q, 7, 0.25f, 14, 0.6f);
        });
    }
    const C4 band = Rgb(0xF2669A);
    Fill(pen, 0, 40, 250, 175, HeadbandSdf, [&](const Q &q) { return Puff(band, q, 5, 0.6f, 24, 0.55f); });
}

} // namespace tandro::fx::props
