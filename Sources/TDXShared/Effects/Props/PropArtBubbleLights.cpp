// The props placed by the frame, the speech bubble and the string of lights, and the pixel
// sunglasses.
#include "PropArt.h"
#include "SmoothStep.h"

#include <array>
#include <numbers>

namespace tandro::fx::props {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Distance to the half circle of (cx, cy, r) below its centre (`lower`, y down) or above it,
// with its ends on the centre's row; beside it the distance to the nearer end point.
float ArcDist(float x, float y, float cx, float cy, float r, bool lower, P2 e0, P2 e1)
{
    if (lower ? y >= cy : y <= cy)
        return std::fabs(Len(x - cx, y - cy) - r);
    return std::min(Len(x - e0.x, y - e0.y), Len(x - e1.x, y - e1.y));
}

float TextSdf(float x, float y)
{
    float d = SegDist(x, y, 74, 64, 74, 120);
    d = std::min(d, SegDist(x, y, 108, 64, 108, 120));
    d = std::min(d, SegDist(x, y, 74, 92, 108, 92));
    d = std::min(d, SegDist(x, y, 124, 82, 124, 106));
    d = std::min(d, SegDist(x, y, 148, 82, 148, 120));
    d = std::min(d, ArcDist(x, y, 136, 106, 12, true, {124, 106}, {148, 106}));
    d = std::min(d, SegDist(x, y, 164, 64, 164, 120));
    d = std::min(d, SegDist(x, y, 188, 96, 188, 120));
    d = std::min(d, ArcDist(x, y, 176, 96, 12, false, {164, 96}, {188, 96}));
    // The hook runs from the left point over the top and down the right side (270 degrees): all
    // of the circle but its lower left quarter.
    const bool open = x < 217 && y > 78;
    const float hook = !open ? std::fabs(Len(x - 217, y - 78) - 13)
                             : std::min(Len(x - 204, y - 78), Len(x - 217, y - 91));
    d = std::min(d, hook);
    d = std::min(d, SegDist(x, y, 217, 91, 217, 101));
    d = std::min(d, Len(x - 217, y - 117) - 1);
    return d - 6;
}

// The sine arch of span j under which every point of the string hangs.
float WireY(const LightsGeo &g, float x)
{
    const float L = g.length / float(g.spans);
    const int j = std::min(int(std::floor(x / L)), g.spans - 1);
    const float f = std::clamp((x - float(j) * L) / L, 0.f, 1.f);
    return g.top + g.sag * std::sin(kPi * f);
}

// The glass of a bulb: an uneven capsule down the bulb's axis, widest near the socket.
float GlassSdf(float xb, float yb, float e)
{
    const float qx = std::fabs(xb), qy = yb - 0.62f * e;
    const float r1 = 0.34f * e, r2 = 0.1f * e, h = 0.82f * e;
    const float be = (r1 - r2) / h, al = std::sqrt(1 - be * be);
    const float k = -be * qx + al * qy;
    if (k < 0)
        return Len(qx, qy) - r1;
    if (k > al * h)
        return Len(qx, qy - h) - r2;
    return al * qx + be * qy - r1;
}

float SocketSdf(float xb, float yb, float e)
{
    const float dx = std::fabs(xb) - 0.14f * e, dy = std::fabs(yb - 0.2f * e) - 0.15f * e;
    return std::min(std::max(dx, dy), 0.f) + Len(std::max(dx, 0.f), std::max(dy, 0.f)) - 0.06f * e;
}

// The sunglasses' cells; per row and column the nearest drawn cell at or left of it, and at or
// right of it, so that a distance looks at two cells a row.
const char *const kGlassRows[5] = {"################################", "  ############    ############  ",
                                   "  #w#w########    #w#w########  ", "   #w#w######      #w#w######   ",
                                   "    ########        ########    "};

struct CellSet
{
    std::array<std::array<int8_t, 32>, 5> left{}, right{};
};

CellSet MakeCells(bool glintsOnly)
{
    CellSet s;
    for (int k = 0; k < 5; ++k) {
        int last = -1;
        for (int l = 0; l < 32; ++l) {
            const char ch = kGlassRows[k][l];
            if (glintsOnly ? ch == 'w' : ch != ' ')
                last = l;
            s.left[size_t(k)][size_t(l)] = int8_t(last);
        }
        last = -1;
        for (int l = 31; l >= 0; --l) {
            const char ch = kGlassRows[k][l];
            if (glintsOnly ? ch == 'w' : ch != ' ')
                last = l;
            s.right[size_t(k)][size_t(l)] = int8_t(last);
        }
    }
    return s;
}

float CellDist(float x, float y, int l, int k)
{
    return BoxDist(x, y, 10 + 7 * (float(l) + 0.5f), 10 + 7 * (float(k) + 0.5f), 3.5f, 3.5f, 0);
}

float CellsSdf(const CellSet &s, float x, float y)
{
    const int lc = std::clamp(int(std::floor((x - 10) / 7)), 0, 31);
    float best = 1e9f;
    for (int k = 0; k < 5; ++k) {
        if (std::fabs(y - (10 + 7 * (float(k) + 0.5f))) > best + 7)
            continue;
        const int a = s.left[size_t(k)][size_t(lc)];
        const int b = lc < 31 ? s.right[size_t(k)][size_t(lc + 1)] : -1;
        if (a >= 0)
            best = std::min(best, CellDist(x, y, a, k));
        if (b >= 0)
            best = std::min(best, CellDist(x, y, b, k));
    }
    return best;
}

} // namespace

float BubbleSdf(float x, float y)
{
    static const std::array<P2, 3> tail{P2{190, 140}, P2{262, 208}, P2{232, 128}};
    return Smin(EllipseDist(x, y, 150, 92, 128, 76), SdPoly(tail.data(), tail.size(), x, y), 10);
}

void ArtBubble(Pen &pen)
{
    const C4 ink = Rgb(0x1E1F26);
    // The ellipse's distance is an estimate, steeper than a true one by a few hundredths at most.
    Memo memo(pen, BubbleSdf);
    auto bubble = Distance([&](float x, float y) { return memo(x, y); }, 1.5f);
    Shadow(pen, 10, 8, 280, 215, bubble, 4, 8, 9, 0.28f);
    Fill(
        pen, 10, 8, 280, 215, Distance([&](float x, float y) { return memo(x, y) - 3.5f; }, 1.5f), Solid(ink));
    const C4 top = Rgb(0xFFFFFF), low = Rgb(0xE6E9F0);
    Fill(
        pen, 10, 8, 280, 215, Distance([&](float x, float y) { return memo(x, y) + 3.5f; }, 1.5f),
        Within(0, [&](const Q &q) { return Mix(top, low, tandro::smoothstep((q.y - 110) / 65)); }));
    Fill(pen, 60, 52, 240, 132, Distance(TextSdf), Solid(ink));
}

void ArtLights(Pen &pen, const LightsGeo &g)
{
    if (g.spans < 1 || !(g.length > 0))
        return;
    const float e = g.bulb, L = g.length / float(g.spans);
    for (int k = 0; k < g.spans; ++k) {
        std::vector<P2> wire;
        for (int i = 0; i <= 24; ++i) {
            const float x = std::min(L * (float(k) + float(i) / 24), g.length - 0.01f);
            wire.push_back({x, WireY(g, x)});
        }
        const LineRuns runs = IndexLine(wire, 4);
        auto shape = Distance([&](float x, float y) { return LineDist(runs, x, y) - 0.085f * e; });
        const float x0 = float(k) * L - 3, x1 = float(k + 1) * L + 3, y1 = g.top + g.sag + 8;
        Shadow(pen, x0, 0, x1, y1, shape, 1.5f, 4, 3, 0.3f);
        const C4 cord = Rgb(0x24452E);
        Fill(pen, x0, 0, x1, y1, shape,
             Within(0.085f * e, [&](const Q &q) { return Puff(cord, q, 0.085f * e, 0.5f, 20, 0.55f); }));
    }
    if (g.perSpan < 1)
        return;
    const C4 socket = Rgb(0x2F6B3E);
    for (int b = 0; b < g.spans * g.perSpan; ++b) {
        const int s = b / g.perSpan, m = b % g.perSpan;
        const float bx = L * (float(s) + (float(m) + 0.5f) / float(g.perSpan)), by = WireY(g, bx);
        const float th = (b & 1) ? 0.22f : -0.2f, ct = std::cos(th), st = std::sin(th);
        const C4 rgb = Rgb(kBulbRgb[b % 6]), hot = Rgb(kBulbHot[b % 6]);
        auto xb = [=](float x, float y) {
            return ct * (x - bx) + st * (y - by);
        };
        auto yb = [=](float x, float y) {
            return -st * (x - bx) + ct * (y - by);
        };
        auto glass = [=](float x, float y) {
            return GlassSdf(xb(x, y), yb(x, y), e);
        };
        // Everything of the bulb, its glow included, lies across 1.2 e and down -0.1 e .. 1.8 e
        // of its own axis: that turned to the bulb's angle is its box.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const float u : {-0.6f * e, 0.6f * e})
            for (const float v : {-0.1f * e, 1.8f * e}) {
                const float x = bx + ct * u - st * v, y = by + st * u + ct * v;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        Fill(
            pen, x0, y0, x1, y1, [=](float x, float y) { return glass(x, y) - 0.2f * e; }, Solid(rgb), 0.6f, Mode::Add,
            0.55f * e);
        Shadow(pen, x0, y0, x1, y1, glass, 1.5f, 3, 3, 0.25f);
        Fill(pen, x0, y0, x1, y1, glass, Within(0.3f * e, [=](const Q &q) {
                 const float u = xb(q.x, q.y), v = yb(q.x, q.y);
                 const float w = 0.85f * std::clamp(1 - Len(1.6f * u, v - 0.95f * e) / (0.6f * e), 0.f, 1.f);
                 return Puff(Mix(rgb, hot, w), q, 0.3f * e, 0.9f, 30, 0.62f);
             }));
        Fill(
            pen, x0, y0, x1, y1, [=](float x, float y) { return SocketSdf(xb(x, y), yb(x, y), e); },
            Within(0.12f * e, [=](const Q &q) {
                const float v = yb(q.x, q.y);
                return Puff(socket, q, 0.12f * e, 0.35f, 16, 0.5f + 0.12f * std::cos(kPi * v / (0.1f * e)));
            }));
    }
}

void ArtLightsStrip(Pen &pen)
{
    ArtLights(pen, kStripGeo);
}

template <int N> void ArtGlow(Pen &pen)
{
    const C4 rgb = Rgb(kBulbRgb[N]), hot = Rgb(kBulbHot[N]);
    Fill(
        pen, 0, 0, 100, 100, [](float x, float y) { return Len(x - 50, y - 50) - 49; },
        [=](const Q &q) {
            const float f = 1 - std::min(Len(q.x - 50, q.y - 50) / 49, 1.f);
            C4 c = Mix(rgb, hot, f * f * f * f);
            c.a = f * f;
            return c;
        },
        1.f, Mode::Add, 0.f);
}

template void ArtGlow<0>(Pen &);
template void ArtGlow<1>(Pen &);
template void ArtGlow<2>(Pen &);
template void ArtGlow<3>(Pen &);
template void ArtGlow<4>(Pen &);
template void ArtGlow<5>(Pen &);

void ArtPixelGlasses(Pen &pen)
{
    static const CellSet all = MakeCells(false), glints = MakeCells(true);
    auto cells = [](float x, float y) {
        return CellsSdf(all, x, y);
    };
    Shadow(pen, 0, 0, 244, 55, cells, 1.5f, 4, 4, 0.3f);
    const C4 top = Rgb(0x2A2A30), low = Rgb(0x050507);
    Fill(pen, 0, 0, 244, 55, cells, [&](const Q &q) { return Mix(top, low, tandro::smoothstep((q.y - 10) / 12.25f)); });
    Fill(
        pen, 0, 0, 244, 55, [](float x, float y) { return CellsSdf(glints, x, y); }, Solid(Rgb(0xFFFFFF)));
}

} // namespace tandro::fx::props
