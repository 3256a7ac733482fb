// The five built-in background pictures, drawn by code at any size: the same index and size
// always give the same bytes.
#include "FxArt.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>

namespace tandro::fxbg {

namespace {

// Paints one of five scenes into a byte buffer, keeping no state between calls. builtinImage lists
// the light discs, works out the hill lines once per pixel column, then asks sceneSample for one
// or four samples per pixel, averages them and rounds with a small dither. Scenes measure in
// picture heights: y runs from 0 at the top to 1, x from 0 to the aspect ratio. Randomness comes
// from hashed grid positions or from nextDraw with a fixed start, so changing a seed or the order
// of draws changes the picture.
struct Rgb
{
    double r = 0, g = 0, b = 0;
};

struct Bokeh
{
    double x, y, radius, strength, r, g, b;
};

struct SceneCol
{
    // Heights of up to three hill or shore edges in one pixel column; a smaller value is higher
    // up. Scenes without such edges leave them at 0 and do not read them.
    double line[3] = {};
};

const wchar_t *const kNames[] = {L"Blue", L"Sunset", L"Studio", L"Meadow", L"Night sky"};

// Stops must rise strictly, since gradient divides by the gap between neighbours. Each list pairs
// with the colours after it, and callers pass the length as a plain number.
const double kBlueStops[] = {0, 0.45, 1.0};
const unsigned kBlueCols[] = {0x0B1F4A, 0x16437F, 0x1F5C9C};
const double kSunsetStops[] = {0, 0.22, 0.42, 0.56, 0.64, 0.7};
const unsigned kSunsetCols[] = {0x191340, 0x3E2068, 0x9A3A70, 0xE46E52, 0xFFA864, 0xFFD08A};
const double kMeadowStops[] = {0, 0.62};
const unsigned kMeadowCols[] = {0x4F8FDA, 0xD4E9F8};
const double kNightStops[] = {0, 0.55, 0.82};
const unsigned kNightCols[] = {0x03081A, 0x0A1736, 0x1E3462};

constexpr uint32_t kHx = 0x8DA6B343u, kHy = 0xD8163841u, kSeed = 0xCB1AB31Fu;


// Mixes the bits of v down to 24: v >> 15 has 17 bits, so the xor stays below 16777216, and
// callers that divide by that number get a value from 0 up to but not including 1.
uint32_t H(uint32_t v)
{
    v ^= v >> 13;
    v *= 0x5BD1E995u;
    return (v >> 15) ^ (v & 0xFFFFFFu);
}

double lattice(int32_t i, int32_t j, uint32_t z)
{
    return double(H(z ^ (uint32_t(i) * kHx) ^ (uint32_t(j) * kHy))) / 16777216.0;
}

// Blends the random values of the four surrounding grid corners, so neighbouring cells join
// without a step. floor rather than a plain cast keeps the fraction right below zero: -0.3 gives
// cell -1 and fraction 0.7.
double noise(double x, double y, uint32_t z)
{
    const double fi = std::floor(x), fj = std::floor(y);
    const auto i = int32_t(fi), j = int32_t(fj);
    const double fx = tandro::smoothstep(x - fi), fy = tandro::smoothstep(y - fj);
    const double a = lattice(i, j, z), b = lattice(i + 1, j, z), c = lattice(i, j + 1, z), d = lattice(i + 1, j + 1, z);
    const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Sums octaves of noise, each with half the weight of the one before, and divides by the total
// weight to stay within 0 to 1: two octaves weigh 2/3 and 1/3. octaves must be at least 1, or this
// divides zero by zero.
double fbm(double x, double y, int octaves, unsigned seed)
{
    uint32_t z = seed * kSeed;
    double amp = 0.5, sum = 0, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(x, y, z);
        total += amp;
        x = 2.03 * x + 17.1;
        y = 2.03 * y + 9.7;
        z += 0x2188AB3Bu;
        amp *= 0.5;
    }
    return sum / total;
}

Rgb rgbOf(unsigned c)
{
    return {double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)};
}

Rgb gradient(const double *stops, const unsigned *colours, int count, double t)
{
    if (t <= stops[0])
        return rgbOf(colours[0]);
    // The first stop at or above t is taken, so the one before it is below t and the divisor is
    // above zero. With kBlueStops, t = 0.225 gives i = 1 and 0.225 / 0.45 = 0.5, halfway between
    // the first two colours.
    for (int i = 1; i < count; ++i)
        if (stops[i] >= t) {
            const Rgb a = rgbOf(colours[i - 1]), b = rgbOf(colours[i]);
            const double k = tandro::smoothstep((t - stops[i - 1]) / (stops[i] - stops[i - 1]));
            return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
        }
    return rgbOf(colours[count - 1]);
}

Rgb mix(Rgb c, Rgb t, double k)
{
    return {c.r + (t.r - c.r) * k, c.g + (t.g - c.g) * k, c.b + (t.b - c.b) * k};
}

// Adds light without passing 255, because each channel covers a share of its remaining distance to
// white. A channel at 100 lit by 255 with k = 0.5 becomes 177.5; a black t changes nothing.
Rgb screen(Rgb c, Rgb t, double k)
{
    return {c.r + (255 - c.r) * (t.r / 255) * k, c.g + (255 - c.g) * (t.g / 255) * k,
            c.b + (255 - c.b) * (t.b / 255) * k};
}

Rgb addBokeh(Rgb c, const Bokeh *discs, int count, double x, double y, double px)
{
    for (int i = 0; i < count; ++i) {
        const Bokeh &d = discs[i];
        const double q = (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y);
        if (q > 1.3 * d.radius * d.radius)
            continue;
        // The rim fades over a band 2e wide centred on the radius, and px keeps that band at least
        // two rows wide. Radius 0.1 with px 0.001 gives e = 0.013 and a fade from 0.087 to 0.113.
        const double dist = std::sqrt(q), e = 0.12 * d.radius + px;
        const double edge = 1 - tandro::smoothstep((dist - (d.radius - e)) / (2 * e));
        if (edge <= 0)
            continue;
        const double rim = 0.72 + 0.28 * tandro::smoothstep((dist - 0.55 * d.radius) / (0.42 * d.radius));
        c = screen(c, {d.r, d.g, d.b}, rim * edge * d.strength);
    }
    return c;
}

// Splits the plane into square cells with at most one star each. Place, size and tint are hashed
// from the cell, so a sample looks at nearby cells and needs no list of stars.
Rgb addStars(Rgb c, double x, double y, double cell, double density, double px, unsigned seed, double brightness)
{
    const auto i = int32_t(std::floor(x / cell)), j = int32_t(std::floor(y / cell));
    const double rmin = 0.7 * px;
    // A star's centre keeps 0.15 of a cell from the border and its own size reaches at most 3 *
    // 0.042 = 0.126 of a cell, so one cell suffices unless rmin widens the star. With cell 0.02
    // the neighbours are needed below 700 rows.
    const int reach = 3 * rmin > 0.15 * cell ? 1 : 0;
    const uint32_t z = seed * kSeed;
    for (int32_t jj = j - reach; jj <= j + reach; ++jj)
        for (int32_t ii = i - reach; ii <= i + reach; ++ii) {
            const uint32_t g = (uint32_t(ii) * kHx) ^ (uint32_t(jj) * kHy);
            auto r = [&](uint32_t o) {
                return double(H(g ^ (z + o))) / 16777216.0;
            };
            if (r(0) > density)
                continue;
            const double rx = r(0xCB1AB31Fu), ry = r(0x9635663Eu), rs = r(0x6150195Du), rc = r(0x2C6ACC7Cu);
            const double cx = (ii + 0.15 + 0.7 * rx) * cell, cy = (jj + 0.15 + 0.7 * ry) * cell;
            const double rho = (0.012 + 0.03 * rs * rs) * cell, R = std::max(rho, rmin);
            const double q = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (R * R);
            if (q > 9)
                continue;
            const Rgb star = rc < 0.2 ? Rgb{255, 226, 190} : rc > 0.8 ? Rgb{200, 220, 255} : Rgb{245, 248, 255};
            // A star widened to rmin is dimmed in return, by up to a factor of four, so small
            // pictures do not fill up with bright dots.
            const double k = std::min(1.0, std::exp(-q) * brightness * (0.35 + 0.65 * rs) *
                                               std::min(1.0, 0.25 + 3 * rho * rho / (R * R)));
            c = screen(c, star, k);
        }
    return c;
}

// The state wraps at 32 bits. The top 24 are used because the low bits of such a generator repeat
// after few steps.
double nextDraw(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / 16777216.0;
}

int makeDiscs(int index, double aspect, Bokeh *out)
{
    if (index == 0) {
        uint32_t st = 0x00C0FFEEu;
        for (int i = 0; i < 34; ++i) {
            // Separate declarators run from left to right, so each disc takes its five draws in a
            // fixed order.
            const double a = nextDraw(st), b = nextDraw(st), c = nextDraw(st), d = nextDraw(st), e = nextDraw(st);
            const Rgb col = e < 0.15 ? Rgb{255, 214, 160} : e < 0.45 ? Rgb{150, 230, 240} : Rgb{175, 210, 255};
            out[i] = {aspect * b, 0.05 + 0.9 * c, 0.025 + 0.085 * a * a, 0.1 + 0.22 * (1 - a) + 0.08 * d, col.r,
                      col.g,      col.b};
        }
        return 34;
    }
    if (index == 3) {
        uint32_t st = 0x5EED1234u;
        for (int i = 0; i < 40; ++i) {
            const double a = nextDraw(st), b = nextDraw(st), c = nextDraw(st), d = nextDraw(st), e = nextDraw(st);
            const double y = 0.78 + 0.22 * a;
            const Rgb col = e < 0.5 ? Rgb{255, 226, 90} : e < 0.8 ? Rgb{255, 255, 245} : Rgb{230, 150, 210};
            out[i] = {aspect * b, y,    0.004 + (y - 0.76) * 0.022 / 0.24 * (c + 0.5), 0.35 + 0.35 * d, col.r,
                      col.g,      col.b};
        }
        return 40;
    }
    return 0;
}

// Keeps slow noise sums out of the per-sample work, since these edges depend on x alone. The noise
// is subtracted and so lifts an edge: line[0] of case 1 lies between 0.543 and 0.618.
SceneCol column(int index, double X)
{
    SceneCol c;
    switch (index) {
    case 1:
        c.line[0] = 0.618 - 0.075 * fbm(2.6 * X, 3, 5, 21);
        c.line[1] = 0.672 - 0.085 * fbm(1.7 * X + 4, 7, 5, 31) * tandro::smoothstep(2 * (fbm(0.6 * X, 1, 2, 32) + 0.1));
        c.line[2] = 0.93 - 0.045 * fbm(2 * X, 1, 4, 61);
        break;
    case 3:
        c.line[0] = 0.585 - 0.09 * fbm(1.5 * X, 2, 5, 91);
        c.line[1] = 0.648 - 0.08 * fbm(1.1 * X + 3, 5, 5, 92);
        // This edge stays at y = 0.678 or lower in the picture, which keeps the division by y -
        // 0.6 in sceneSample away from zero.
        c.line[2] = 0.718 - 0.04 * fbm(0.8 * X + 9, 8, 4, 93);
        break;
    case 4:
        c.line[0] = 0.845 - 0.075 * fbm(1.5 * X, 4, 5, 141) - 0.025 * fbm(9 * X, 2, 3, 142);
        break;
    default:
        break;
    }
    return c;
}

// Returns the colour at one point, painting from the farthest layer to the nearest so that later
// layers cover earlier ones. The edge blends divide by one or two rows and grow far beyond 1 below
// an edge, so they need smoothstep to hold at 1 there.
Rgb sceneSample(int index, double x, double y, double aspect, double px, const Bokeh *discs, int count,
                const SceneCol &col)
{
    const double u = x / aspect;
    switch (index) {
    case 0: {
        Rgb c = gradient(kBlueStops, kBlueCols, 3, y);
        c = screen(c, {111, 182, 240}, 0.55 * std::exp(-3.2 * (u - 0.78) * (u - 0.78) - 5 * (y - 0.22) * (y - 0.22)));
        c = mix(c, {8, 22, 51}, 0.35 * tandro::smoothstep((std::hypot(u - 0.55, 0.9 * (y - 0.4)) - 0.35) / 0.95));
        return addBokeh(c, discs, count, x, y, px);
    }
    case 1: {
        const double sunX = 0.7 * aspect;
        auto sunsetSky = [&](double yy, double xx) {
            Rgb c = gradient(kSunsetStops, kSunsetCols, 6, yy);
            const double d = std::hypot(xx - sunX, yy - 0.6);
            c = screen(c, {255, 200, 144}, 0.85 * std::exp(-d / 0.1));
            c = screen(c, {255, 154, 106}, 0.35 * std::exp(-d / 0.35));
            const double h = tandro::smoothstep((yy - 0.08) / 0.14) * (1 - tandro::smoothstep((yy - 0.46) / 0.12));
            if (h > 0) {
                const double A = tandro::smoothstep(4 * (fbm(1.6 * xx, 9 * yy, 5, 11) - 0.5));
                const double g = tandro::smoothstep((yy - 0.15) / 0.4);
                c = mix(c, {90 + 165 * g, 44 + 112 * g, 98 + 22 * g}, 0.75 * h * A);
            }
            if (d < 0.05)
                c = mix(c, {255, 244, 216}, tandro::smoothstep((0.05 - d) / 0.015));
            return c;
        };
        const double f = col.line[0], m = col.line[1], w = col.line[2];
        if (y < 0.7) {
            Rgb c = sunsetSky(y, x);
            if (y > f) {
                const double g = 0.35 * std::exp(-2.5 * std::fabs(x - sunX));
                c = mix(c, {122 + 70 * g, 62 + 34 * g, 110 + 12 * g}, 0.9 * tandro::smoothstep((y - f) / (1.5 * px)));
            }
            if (y > m)
                c = mix(c, {58, 32, 72}, tandro::smoothstep((y - m) / (1.5 * px)));
            return c;
        }
        const double t = (y - 0.7) / 0.3;
        const double r = (t + 0.3) * 0.02 * (fbm(3 * x, 60 * y, 3, 41) - 0.5);
        // The sky is mirrored at 0.7 and squeezed by 1.6: without ripples, y = 1 shows the sky at
        // 0.7 - 0.48 = 0.22.
        Rgb c = sunsetSky(0.7 - 1.6 * (y - 0.7) + r, x + 2 * r);
        c = mix(c, {42, 22, 64}, 0.3 + 0.35 * t);
        const double bw = (x - sunX) / (0.03 + 0.12 * t);
        const double b = std::exp(-bw * bw);
        const double g = tandro::smoothstep(4 * (fbm(8 * x, 90 * y, 2, 51) - 0.55));
        c = screen(c, {255, 212, 154}, 0.8 * b * (0.35 + 0.65 * g));
        if (y > w)
            c = mix(c, {22, 12, 34}, tandro::smoothstep((y - w) / (1.5 * px)));
        return c;
    }
    case 2: {
        const double o = 0.62 * std::exp(-2.6 * (u - 0.46) * (u - 0.46) - 3.4 * (y - 0.4) * (y - 0.4));
        Rgb c = screen({124, 132, 142}, {232, 236, 240}, o);
        c = mix(c, {90, 94, 100}, 0.45 * tandro::smoothstep((y - 0.7) / 0.35));
        c = mix(c, {46, 50, 55}, 0.7 * tandro::smoothstep((std::hypot(1.15 * (u - 0.5), 1.25 * (y - 0.45)) - 0.35) / 0.6));
        const double grain =
            2.5 * (noise(220 * x, 220 * y, 71u * kSeed) - 0.5) + 3 * (noise(9 * x, 9 * y, 72u * kSeed) - 0.5);
        return {c.r + grain, c.g + grain, c.b + grain};
    }
    case 3: {
        const double f = col.line[0], m = col.line[1], n = col.line[2];
        Rgb c = gradient(kMeadowStops, kMeadowCols, 2, y);
        c = screen(c, {255, 246, 218}, 0.45 * std::exp(-std::hypot(u - 0.12, y - 0.05) / 0.35));
        if (y < 0.58) {
            const double cl = tandro::smoothstep((fbm(2.2 * x, 4.5 * y, 6, 81) + 0.12 * (y - 0.62) - 0.48) / 0.18);
            // The last factor has already reached 0 at y = 0.58, so stopping the clouds there
            // leaves no visible line.
            const double W = 0.92 * cl * (1 - tandro::smoothstep((y - 0.42) / 0.16));
            if (W > 0) {
                // Reads the same noise slightly lower down. Where it is thin, the sample lies near
                // a cloud's underside and is shaded.
                const double shade = 0.55 * (1 - tandro::smoothstep((fbm(2.2 * x, 4.5 * y + 0.12, 4, 81) - 0.55) / 0.2));
                c = mix(c, {255 - 70 * shade, 255 - 54 * shade, 255 - 35 * shade}, W);
            }
        }
        if (y > f) {
            const double S = tandro::smoothstep((y - f) / 0.08);
            c = mix(c, {143 - 16 * S, 176 - 12 * S, 184 - 28 * S}, tandro::smoothstep((y - f) / (2 * px)));
        }
        if (y > m) {
            const double a = tandro::smoothstep((y - m) / 0.1);
            const double p = 0.7 * (1 - a) * tandro::smoothstep((fbm(14 * x, 14 * y, 3, 94) - 0.55) / 0.2);
            const Rgb T = mix({125 - 40 * a, 170 - 36 * a, 88 - 30 * a}, {63, 107, 50}, p);
            c = mix(c, T, tandro::smoothstep((y - m) / (2 * px)));
        }
        if (y > n) {
            // q acts as distance, 10 at y = 0.7 and 2.5 at y = 1, so patches shrink towards the
            // far edge of the meadow.
            const double q = 1 / (y - 0.6);
            const double Xp = q * (x - aspect / 2);
            const double U = tandro::smoothstep((y - n) / (1 - n));
            Rgb T{134 - 73 * U, 185 - 69 * U, 78 - 40 * U};
            T = mix(T, {47, 96, 32}, 0.4 * tandro::smoothstep((fbm(0.9 * Xp, 2.2 * q, 4, 95) - 0.42) / 0.36));
            T = screen(T, {239, 246, 176}, 0.2 * tandro::smoothstep((fbm(0.7 * Xp + 7, 1.8 * q, 3, 96) - 0.55) / 0.27));
            c = mix(c, T, tandro::smoothstep((y - n) / (2 * px)));
            c = addBokeh(c, discs, count, x, y, px);
        }
        return c;
    }
    default: {
        const double r = col.line[0];
        // The edge blend further down is complete 1.5 rows below r, so returning flat ground after
        // 2 rows saves the star work without a seam.
        if (y > r + 2 * px)
            return {3, 5, 12};
        Rgb c = gradient(kNightStops, kNightCols, 3, y);
        const double ax = 0.85 * aspect;
        const double D = (-0.93 * (x - 0.1 * aspect) - ax * (y - 0.95)) / std::sqrt(ax * ax + 0.93 * 0.93);
        const double Y = std::exp(-D * D / 0.0169);
        if (Y > 0.02) {
            const double b = fbm(3 * x, 3 * y, 5, 101);
            const double V = std::exp(-D * D / 0.0025);
            const double U = V * tandro::smoothstep((fbm(5 * x + 3, 5 * y, 5, 102) - 0.52) / 0.2);
            c = screen(c, {184, 200, 240}, Y * (0.18 + 0.3 * b) * (1 - 0.75 * U));
            c = screen(c, {255, 216, 176}, 0.1 * V * b * (1 - U));
        }
        c = addStars(c, x, y, 0.045, 0.55, px, 111, 0.55);
        c = addStars(c, x, y, 0.11, 0.45, px, 121, 0.9);
        c = addStars(c, x, y, 0.02, 0.35 + 0.4 * Y, px, 131, 0.35);
        c = screen(c, {74, 94, 154}, 0.35 * tandro::smoothstep((y - 0.62) / 0.24));
        if (y > r)
            c = mix(c, {3, 5, 12}, tandro::smoothstep((y - r) / (1.5 * px)));
        return c;
    }
    }
}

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
    // No picture for an index the catalogue does not hold: callers see the wrong size.
    if (index < 0 || index >= 5) {
        out.clear();
        return;
    }
    // A size of zero or less is drawn as one pixel, which keeps the divisions by h valid.
    const int w = std::max(width, 1), h = std::max(height, 1);
    out.assign(size_t(w) * size_t(h) * 4, 255);
    const double aspect = double(w) / double(h), px = 1.0 / double(h);
    Bokeh discs[40];
    const int count = makeDiscs(index, aspect, discs);
    const int n = w <= 400 ? 2 : 1;
    std::vector<SceneCol> cols(static_cast<size_t>(w));
    for (int c = 0; c < w; ++c)
        cols[size_t(c)] = column(index, (c + 0.5) / h);
    for (int k = 0; k < h; ++k) {
        uint8_t *row = out.data() + size_t(k) * size_t(w) * 4;
        for (int c = 0; c < w; ++c) {
            Rgb sum;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    const double y = (k + (a + 0.5) / n) / h, x = (c + (b + 0.5) / n) / h;
                    const Rgb v = sceneSample(index, x, y, aspect, px, discs, count, cols[size_t(c)]);
                    sum.r += v.r;
                    sum.g += v.g;
                    sum.b += v.b;
                }
            // A hashed offset from -0.5 up to 0.5 breaks up the steps in smooth gradients. An
            // average of 100.25 becomes 101 where d is at least 0.25, about a quarter of the
            // pixels, so the overall brightness is kept.
            const double d = double(H((uint32_t(c) * kHx) ^ (uint32_t(k) * kHy) ^ 0x8DBAE5D9u)) / 16777216.0 - 0.5;
            const double nn = double(n * n);
            auto to = [&](double v) {
                return uint8_t(std::clamp(std::floor(v / nn + 0.5 + d), 0.0, 255.0));
            };
            row[size_t(c) * 4 + 0] = to(sum.b);
            row[size_t(c) * 4 + 1] = to(sum.g);
            row[size_t(c) * 4 + 2] = to(sum.r);
            row[size_t(c) * 4 + 3] = 255;
        }
    }
}

} // namespace tandro::fxbg
