// Frame art: a theatre stage with velvet curtains, a scalloped valance and seat backs.

#include "FramesFx.h"
#include "SmoothStep.h"

namespace tandro::fx::frm {

namespace {

// Paints a stage from back to front, so the order of the passes decides what covers what.
// DrawCurtains hangs a curtain on both sides through DrawCurtainSide, then adds the valance with
// its shadow and fringe, the tassels, the gold rail, the floor shade and two rows of seats. A pass
// with several layers gathers them in a Pair with Above and blends the result into the picture
// with one Over call. Sizes are mostly multiples of U, so the art scales as a whole.
constexpr float kPi = 3.14159265358979f;

// Two linear ramps that meet at k = 0.55: red ends the first at 0.1804 + 0.4235 = 0.6039, which is
// where the second starts, and green and blue match in the same way. Changing one ramp's end
// without the other's start puts a visible step into the folds.
Rgb Velvet(float k)
{
    k = Clamp(k, 0.f, 1.f);
    Rgb c;
    if (k < 0.55f) {
        const float s = k / 0.55f;
        c = {0.1804f + 0.4235f * s, 0.0078f + 0.0510f * s, 0.0235f + 0.0902f * s};
    } else {
        const float s = (k - 0.55f) / 0.45f;
        c = {0.6039f + 0.2431f * s, 0.0588f + 0.1294f * s, 0.1137f + 0.1333f * s};
    }
    // The seventh power keeps the pink sheen on the crests: at k = 0.5 its weight is about 0.0025,
    // at k = 1 it is 0.32.
    return Mix(c, {1.0f, 0.5490f, 0.5882f}, 0.32f * std::pow(k, 7.f));
}

// Both sides share one set of formulas: the right curtain passes W - x as xr, so xr counts inwards
// from the curtain's own border.
void DrawCurtainSide(Img &img, float W, float H, float U, bool right)
{
    const float l = 0.6f * H;
    // The shares of W take over on narrow pictures and hold each curtain to 18 % of the width at
    // its widest.
    const float A = std::min(34 * U, 0.18f * W), B = std::min(24 * U, 0.13f * W);
    const float m = std::min(0.065f * W, 12 * U), mx = std::max(A, B);
    // Gives the curtain's width at height y: A at the top, m at the tie (y = l), B at the bottom.
    // Both branches yield m at l, so the outline has no jump there. The exponent 0.55 makes the
    // cloth flare quickly below the tie: a tenth of the way down it has already regained 28 % of
    // the widening.
    auto edge = [&](float y) {
        if (y <= l)
            return A + (m - A) * std::pow(Clamp(y / l, 0.f, 1.f), 1.7f);
        return m + (B - m) * std::pow(Clamp((y - l) / (H - l), 0.f, 1.f), 0.55f);
    };
    // Columns within reach of the curtain's own side, measured from that side.
    auto side = [&](float reach, auto &&f) {
        const float x0 = right ? W - reach : 0.f, x1 = right ? W : reach;
        ForRect(img, x0, 0, x1, H, [&](float x, float y, float *p) { f(right ? W - x : x, y, p); });
    };

    // The shadow goes down before the cloth, which then covers its inner end. Its fade is complete
    // at 4.5U + 2.3U = 6.8U, just inside the 7U of reach.
    side(mx + 7 * U, [&](float xr, float y, float *p) {
        const float F = xr - edge(y);
        if (F > 0)
            Over(p, 0, 0, 0, 0.5f * std::exp(-F / (2.2f * U)) * (1 - tandro::smoothstep((F - 4.5f * U) / (2.3f * U))));
    });

    side(mx + 2, [&](float xr, float y, float *p) {
        const float E = edge(y);
        const float cov = Clamp(E - xr + 0.5f, 0.f, 1.f);
        if (cov <= 0)
            return;
        // Dividing by the local width keeps 4.5 folds across the cloth at every height, so they
        // bunch at the tie: about 7.6U apart where the width is 34U, 2.7U where it is 12U.
        const float j = Clamp(xr / E, 0.f, 1.f);
        const float w = 0.18f * std::sin(y / (17 * U) + 1.3f) + 0.08f * std::sin(y / (6.1f * U));
        // The cosine is lifted to 0..1 before the power, because a negative base with a fractional
        // exponent gives NaN.
        const float k = std::pow(0.5f + 0.5f * std::cos(2 * kPi * (4.5f * j + w)), 0.8f);
        const float G = -0.25f * (1 - tandro::smoothstep(y / (16 * U))) - 0.35f * tandro::smoothstep((y - (H - 14 * U)) / (14 * U));
        Rgb c = Shade(Velvet(k), G + 0.12f * (1 - j) - 0.05f - 0.3f * std::exp(-(y - l) * (y - l) / (4 * U * U)));
        const float e = Clamp(1 - (E - xr) / (1.6f * U), 0.f, 1.f);
        c = Mix(c, {0.9098f, 0.3137f, 0.3686f}, 0.45f * e * e);
        Over(p, c, cov);
    });

    const float mp = m + 1.4f * U, u = 3.2f * U, Bc = l + 0.4f * U, av = mp - 0.6f * U;
    // The tie band spans -U to mp, so its outer rounded end lies beyond the picture's border and
    // the band seems to wrap round the cloth.
    auto band = [&](float xr, float y) {
        const float hx = mp / 2 + U / 2;
        return BoxDist(xr, y, mp / 2 - U / 2, l, hx, 1.35f * U, std::min(1.35f * U, hx));
    };
    const float x0 = right ? W - (mp + 6 * U) : 0.f, x1 = right ? W : mp + 6 * U;
    ForRect(img, x0, l - 4 * U, x1, l + 10.24f * U, [&](float x, float y, float *p) {
        const float xr = right ? W - x : x;
        const float sd = band(xr - 0.3f * U, y - 0.6f * U);
        // The shadow starts the stack; skirt, cord, knob and band follow, and the band must come
        // last to hide the top of the cord.
        Pair acc{{0, 0, 0}, 0.45f * (1 - tandro::smoothstep((sd + 0.9f * U) / (1.8f * U)))};
        const float t = Clamp((y - Bc - 0.95f * u) / (1.45f * u), 0.f, 1.f);
        const float hw = u * (0.28f + 0.27f * t), ax = std::fabs(xr - av);
        // The largest of the three distances is the intersection of a widening strip with a top
        // and a bottom limit.
        const float skirt = std::max({ax - hw, (Bc + 0.95f * u) - y, y - (Bc + 2.4f * u)});
        const float sc = Cov(skirt);
        if (sc > 0)
            acc = Above({Gold(0.2f * (1 - ax / hw) - 0.25f * t + 0.25f +
                              0.5f * (0.5f + 0.5f * std::cos(kPi * (xr - av) / (0.32f * U * (1 + 0.9f * t))))),
                         sc},
                        acc);
        const float cord = Cov(SegDist(xr, y, av, Bc, av, Bc + 0.9f * u) - 0.2f * U);
        if (cord > 0)
            acc = Above({{0.8936f, 0.7210f, 0.3440f}, cord}, acc);
        const float knob = Cov(Len(xr - av, y - (Bc + 0.75f * u)) - 0.33f * u);
        if (knob > 0)
            acc = Above({Gold(1 - Len(xr - (av - 0.12f * u), y - (Bc + 0.62f * u)) / (0.45f * u)), knob}, acc);
        const float bc = Cov(band(xr, y));
        if (bc > 0) {
            const Rgb c = Shade(Gold(0.95f - 0.75f * (y - l + 1.35f * U) / (2.7f * U)),
                                0.175f * std::sin(((y - l) * 1.6f + xr) / (0.55f * U)));
            acc = Above({c, bc}, acc);
        }
        Over(p, acc.c, acc.a);
    });
}

} // namespace

void DrawCurtains(Img &img, float U)
{
    const float W = float(img.W), H = float(img.H);
    DrawCurtainSide(img, W, H, U, false);
    DrawCurtainSide(img, W, H, U, true);

    // Rounding to a whole number of swags and dividing W by it makes them end exactly at the
    // border: W = 100U gives n = 3 and swags of 33.3U.
    const int n = std::max(3, int(std::lround(W / (32 * U))));
    const float sw = W / float(n);
    // Runs from -1 at one joint through 0 in mid-swag to 1 at the next, so yb hangs 7.44U deep at
    // the joints and 14.04U in the middle.
    auto qOf = [&](float x) { return 2 * Frac(x / sw) - 1; };
    auto yb = [&](float q) { return 7.44f * U + 6.6f * U * (1 - q * q); };

    ForRect(img, 0, 0, W, 23 * U, [&](float x, float y, float *p) {
        const float F = y - (yb(qOf(x)) + 1.5f * U);
        if (F > 0)
            Over(p, 0, 0, 0, 0.55f * std::exp(-F / (2.6f * U)) * (1 - tandro::smoothstep((F - 5 * U) / (2.5f * U))));
    });

    ForRect(img, 0, 0, W, 18 * U, [&](float x, float y, float *p) {
        const float q = qOf(x), bottom = yb(q), o = y - bottom;
        Pair acc{};
        if (o > -0.5f && o < 2.6f * U) {
            const float c = 0.5f + 0.5f * std::cos(kPi * x / (0.38f * U));
            const float len = 2.1f * U + 0.4f * U * Lattice(int(std::trunc(x / (0.76f * U))), 3);
            acc = {Gold(0.55f * c + 0.3f - 0.3f * Clamp(o / len, 0.f, 1.f)),
                   (0.55f + 0.45f * c) * Clamp(o + 0.5f, 0.f, 1.f) * Clamp(len - o + 0.5f, 0.f, 1.f)};
        }
        const float b = Cov(o);
        if (b > 0) {
            const float r = Clamp(y / bottom, 0.f, 1.f);
            const float k = std::pow(0.5f + 0.5f * std::cos(2 * kPi * (3.2f * r + 0.15f * q * q)), 0.8f);
            Rgb c = Shade(Velvet(k), -0.15f * std::fabs(q) - 0.25f * (1 - r));
            const float g = std::fabs(o + 0.55f * U) - 0.5f * U;
            if (g < 1)
                c = Mix(c, Gold(0.7f - 0.4f * (o + 1.05f * U) / (1.1f * U)), Cov(g));
            // This is twice the distance to the nearest joint, so the dark seam reaches 0.7U to
            // either side.
            const float dj = sw * (1 - std::fabs(q));
            if (dj < 1.4f * U)
                c = Shade(c, -0.35f * (1 - dj / (1.4f * U)));
            acc = Above({c, b}, acc);
        }
        Over(p, acc.c, acc.a);
    });

    const float f = 2.4f * U, dg = 7.84f * U;
    // Tassels hang at the inner joints, not at the picture's borders; n >= 3 guarantees two of
    // them.
    for (int i = 1; i < n; ++i) {
        const float S = float(i) * sw;
        ForRect(img, S - 2 * f, dg - f, S + 2 * f, dg + 3 * f, [&](float x, float y, float *p) {
            const float sd = BoxDist(x, y, S + 0.3f * U, dg + 1.7f * f, 0.5f * f, f, 0.4f * f);
            Pair acc{{0, 0, 0}, 0.35f * (1 - tandro::smoothstep((sd + 0.8f * U) / (1.6f * U)))};
            const float t = Clamp((y - dg - 0.7f * f) / (1.9f * f), 0.f, 1.f);
            const float hw = (0.25f + 0.3f * t) * f;
            const float skirt = Cov(std::max({std::fabs(x - S) - hw, (dg + 0.7f * f) - y, y - (dg + 2.6f * f)}));
            if (skirt > 0)
                acc = Above(
                    {Gold(0.5f * (0.5f + 0.5f * std::cos(kPi * (x - S) / (0.3f * U))) + 0.3f - 0.2f * t), skirt}, acc);
            const float knot = Cov(Len(x - S, y - (dg + 0.35f * f)) - 0.42f * f);
            if (knot > 0)
                acc = Above({Gold(1 - Len(x - (S - 0.12f * f), y - (dg + 0.2f * f)) / (0.6f * f)), knot}, acc);
            Over(p, acc.c, acc.a);
        });
    }

    ForRect(img, 0, 0, W, 2.2f * U + 1, [&](float, float y, float *p) {
        Over(p, Gold(0.95f - 1.28f * std::fabs(y / (2 * U) - 0.3f)), Cov(y - 2 * U));
    });

    ForRect(img, 0, H - 14 * U, W, H,
            [&](float, float y, float *p) { Over(p, 0, 0, 0, 0.6f * tandro::smoothstep((y - (H - 14 * U)) / (14 * U))); });

    struct Seats
    {
        float T, h, V, pitch, offset, extra;
    };
    // The rear row comes first, smaller and darker, and the front row overlaps it. The front
    // offset of 5.35U is half its pitch, which sets those seats between the rear ones.
    const Seats rows[2] = {{H - 8.6f * U, 5.5f * U, 7.2f * U, 8.1f * U, 0.f, -0.35f},
                           {H - 5.4f * U, 7 * U, 9.6f * U, 10.7f * U, 5.35f * U, 0.f}};
    for (const Seats &s : rows) {
        const float rad = std::min({s.V / 2, s.h / 2, 0.32f * s.V});
        ForRect(img, 0, s.T - 2 * U, W, H, [&](float x, float y, float *p) {
            // Snaps x to the centre of its own seat, so one box serves the whole row: in the front
            // row with U = 1, x = 20 falls in cell 1 and gives 1.5 x 10.7 + 5.35 = 21.4.
            const float cx = (std::floor((x - s.offset) / s.pitch) + 0.5f) * s.pitch + s.offset;
            auto back = [&](float px, float py) { return BoxDist(px, py, cx, s.T + s.h / 2, s.V / 2, s.h / 2, rad); };
            Pair acc{{0, 0, 0}, 0.6f * (1 - tandro::smoothstep((back(x, y + 0.8f * U) + 1.2f * U) / (2.4f * U)))};
            const float sd = back(x, y);
            if (sd < 1) {
                const float v = Clamp((y - s.T) / s.h, 0.f, 1.f), e = tandro::smoothstep(v);
                Rgb c{0.7843f - 0.5490f * e, 0.1412f - 0.1255f * e, 0.2275f - 0.1843f * e};
                float g = 0, nx, ny;
                // nx and ny are unset until Normal has filled them, so they are read only after it
                // succeeds.
                if (sd >= -1.2f * U && sd <= 0 && Normal(back, x, y, nx, ny))
                    g = (sd / (1.2f * U) + 1) * (-0.55f * nx - 0.83f * ny);
                c = Shade(c, 0.35f * g + s.extra);
                if (v > 0.18f && std::fabs(std::fabs(x - cx) - 0.18f * s.V) < 0.25f * U)
                    c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f};
                acc = Above({c, Cov(sd)}, acc);
            }
            Over(p, acc.c, acc.a);
        });
    }
}

} // namespace tandro::fx::frm
