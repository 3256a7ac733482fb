// Frame art: a studio monitor bezel with a test-pattern strip, and a strip of film.

#include "FramesFx.h"
#include "SmoothStep.h"

namespace tandro::fx::frm {

namespace {

// Both routines leave the middle of the image open and paint a border around it, sized in
// multiples of U from the image's own width and height. A rounded box distance, negative inside
// the opening, decides where border ends and picture begins; the same box moved slightly down
// gives the shadow cast onto the picture. Details such as bars, lamp, holes and lettering belong
// to the border and are painted over or mixed into it, so the order of the passes matters. The
// colours below run from left to right along the monitor's strip.
const uint32_t kBars[7] = {0xF4F4F4, 0xF7D30C, 0x16C2E6, 0x2FBF4F, 0xD23FCF, 0xE8363C, 0x2C55E2};

} // namespace

void DrawColorBars(Img &img, float U)
{
    const float W = float(img.W), H = float(img.H);
    // The bezel is 7.5 U wide. With the corner radius of up to 5.5 U this makes 13 U, the inset of
    // the block skipped by the bezel pass, so the rounded corners stay outside that block.
    const float B = 7.5f * U;
    const float Rc = std::min({(W - 15.f * U) / 2, (H - 15.f * U) / 2, 5.5f * U});
    const float hx = W / 2 - B, hy = H / 2 - B;
    auto open = [&](float x, float y) { return BoxDist(x, y, W / 2, H / 2, hx, hy, Rc); };

    // Bezel outside the opening.
    ForRectOut(img, 0, 0, W, H, int(13 * U), int(W - 13 * U), int(13 * U), int(H - 13 * U),
               [&](float x, float y, float *p) {
                   const float d = open(x, y);
                   const float cov = Clamp(d + 0.5f, 0.f, 1.f);
                   if (cov <= 0)
                       return;
                   Rgb c = Mix({0.2314f, 0.2431f, 0.2745f}, {0.0902f, 0.0941f, 0.1098f}, y / H);
                   // The noise is stretched, changing over 1.2 U across but 9 U down, which gives
                   // fine vertical streaks.
                   c = Shade(c, (Fbm(x / (1.2f * U), y / (9 * U)) - 0.5f) * 0.06f);
                   float nx, ny;
                   // Bevel on the 2 U of bezel next to the opening. The normal points away from
                   // the opening, so the bottom and right lips brighten and the top and left ones
                   // darken.
                   if (d >= 0 && d <= 2 * U && Normal(open, x, y, nx, ny)) {
                       const float k = 1 - d / (2 * U);
                       c = Shade(c, k * k * (0.55f * nx + 0.83f * ny) * 0.38f);
                   }
                   const float e = std::min({x, W - x, y, H - y});
                   // The outer rim is lit in the upper half of the image and darkened in the lower
                   // half.
                   if (e < 1.6f * U)
                       c = Shade(c, (y < H / 2 ? 0.12f : -0.25f) * (1 - e / (1.6f * U)));
                   Over(p, c, cov);
               });

    // Inner shadow, darkest along the top edge.
    ForRectOut(img, B - 1, B - 1, W - B + 1, H - B + 1, int(12 * U + 2), int(W - 12 * U - 2), int(12.5f * U + 2),
               int(H - 12 * U - 2), [&](float x, float y, float *p) {
                   const float in = Cov(open(x, y));
                   if (in <= 0)
                       return;
                   // The opening is lowered by half a U, so the shade starts at nearly full
                   // strength under the top edge. It ends 4.46 U below that edge, at 11.96 U from
                   // the image top, before the skipped block at 12.5 U.
                   const float d2 = BoxDist(x, y, W / 2, H / 2 + 0.5f * U, hx, hy, Rc);
                   const float s = 1 - tandro::smoothstep((0.54f * U - d2) / (4.5f * U));
                   Over(p, 0, 0, 0, in * 0.55f * s * s);
               });

    // A faint light line on the lower lip.
    ForRect(img, B - 2, B - 2, W - B + 2, H - B + 2, [&](float x, float y, float *p) {
        // Zero down to 35 percent of the height, then rising to 1 at the bottom, which keeps the
        // line off the top lip.
        const float v = Clamp((y - 0.35f * H) / (0.65f * H), 0.f, 1.f);
        if (v <= 0)
            return;
        const float d = open(x, y);
        Over(p, 1, 1, 1, v * 0.22f * Cov(std::fabs(d - 0.35f * U) - 0.18f * U));
    });

    // Test-pattern strip, a sheared parallelogram in the top bezel.
    const float T = 1.8f * U, h = 3.9f * U, L = 8.25f * U, cw = std::min(W / 2, 92 * U);
    const float rr = std::min({cw / 2, h / 2, 0.22f * h});
    // Adding 0.55 per row to x slants the box, its ends moving left further down. The factor 0.876
    // is 1 / sqrt(1 + 0.55 * 0.55) and turns the result into true pixel distance across the
    // slanted ends; at the level edges it reads a little short.
    auto strip = [&](float x, float y) {
        return 0.876f * BoxDist(x + 0.55f * (y - T), y, L + cw / 2, T + h / 2, cw / 2, h / 2, rr);
    };
    ForRect(img, 0, 0, B + L + cw, 9.5f * U, [&](float x, float y, float *p) {
        const float sd = strip(x - 0.25f * U, y - 0.55f * U);
        Over(p, 0, 0, 0, 0.55f * (1 - tandro::smoothstep((sd + 0.9f * U) / (1.8f * U))));
    });
    ForRect(img, 0, 0, B + L + cw, B, [&](float x, float y, float *p) {
        const float sd = strip(x, y);
        const float cov = Cov(sd);
        if (cov <= 0)
            return;
        // Undoes the slant, so that q counts bars from the strip's left end and the joints run
        // parallel to it.
        const float xs = x + 0.55f * (y - T);
        const float q = (xs - L) / (cw / 7);
        // Soft edge pixels can lie just outside the strip: q = -0.02 would give index -1 and 7.01
        // would give 7, so the clamp is needed to stay within the seven colours.
        Rgb c = Hex(kBars[int(Clamp(std::floor(q), 0.f, 6.f))]);
        const float v = (y - T) / h;
        c = Shade(c, v < 0.45f ? 0.28f * (1 - v / 0.45f) : -0.18f * (v - 0.45f) / 0.55f);
        if (std::floor(q) >= 1) {
            // Pixels to the nearest whole q, that is, to the nearest joint. The check for q of at
            // least 1 keeps the strip's left end from being darkened like a joint.
            const float g = (cw / 7) * std::fabs(Frac(q + 0.5f) - 0.5f);
            if (g < 0.45f)
                c = Shade(c, -0.25f * (1 - g / 0.45f));
        }
        float nx, ny;
        if (sd <= 0 && -sd <= 0.6f * U && Normal(strip, x, y, nx, ny))
            c = Shade(c, (1 + sd / (0.6f * U)) * (-0.55f * nx - 0.83f * ny) * 0.25f);
        Over(p, c, cov);
    });

    // Level bar in the left bezel, when there is room for it.
    if ((H - 13 * U) - H / 2 > 2.7f * U) {
        // The enclosing test means H above 31.4 U, so the bar is taller than its 2.7 U width. That
        // leaves room for the round caps of radius phx and keeps the divisor of v below above
        // zero.
        const float pcx = 3.75f * U, pcy = (H / 2 + H - 13 * U) / 2, phx = 1.35f * U, phy = (H / 2 - 13 * U) / 2;
        auto pill = [&](float x, float y) { return BoxDist(x, y, pcx, pcy, phx, phy, phx); };
        ForRect(img, 0, H / 2 - 2 * U, B, H - 10 * U, [&](float x, float y, float *p) {
            const float sd = pill(x - 0.2f * U, y - 0.5f * U);
            Over(p, 0, 0, 0, 0.5f * (1 - tandro::smoothstep((sd + 0.8f * U) / (1.6f * U))));
        });
        ForRect(img, 0, H / 2 - 2, B, H - 13 * U + 2, [&](float x, float y, float *p) {
            const float cov = Cov(pill(x, y));
            if (cov <= 0)
                return;
            const float v = Clamp((y - H / 2) / (H / 2 - 13 * U), 0.f, 1.f);
            const Rgb a{1.0f, 0.5608f, 0.7294f}, m{0.7647f, 0.6627f, 1.0f}, b{0.4980f, 0.8863f, 0.9490f};
            // Two blends meet at the middle colour, so there is no step at v = 0.5.
            Rgb c = v < 0.5f ? Mix(a, m, v / 0.5f) : Mix(m, b, (v - 0.5f) / 0.5f);
            c = Shade(c, 0.35f * (0.5f - (x - 2.4f * U) / (2.7f * U)));
            Over(p, c, cov);
        });
    }

    // Red tally lamp at the top right.
    const float cx = W - 9.375f * U, cy = 3.75f * U, r = 1.275f * U;
    ForRect(img, cx - 5 * r, 0, cx + 5 * r, cy + 5 * r, [&](float x, float y, float *p) {
        const float d = Len(x - cx, y - cy) - r;
        // Inside the lamp the distance is held at 0, so the glow stays at 0.55 there and only
        // falls off outside the rim. At the side limits of the painted area, 4 r from the rim,
        // about 0.014 is left.
        const float g = 0.55f * std::exp(-std::max(d, 0.f) / (1.1f * r));
        const Rgb glow{1.0f, 0.2314f, 0.1882f};
        const float c = Cov(d);
        if (c > 0) {
            const float m = Clamp(Len(x - (cx - 0.3f * r), y - (cy - 0.35f * r)) / (1.6f * r), 0.f, 1.f);
            const Rgb disc{1.0f - 0.1843f * m, 0.8157f - 0.7373f * m, 0.7843f - 0.7373f * m};
            // Disc and glow are joined before blending, so the lamp's soft rim fades into its own
            // glow rather than into the bezel.
            const Pair pr = Above({disc, c}, {glow, g});
            if (pr.a > 0)
                Over(p, pr.c, pr.a);
        } else {
            Over(p, glow, g);
        }
    });
}

void DrawFilm(Img &img, float U)
{
    const float W = float(img.W), H = float(img.H);
    const float hx = W / 2 - 2.2f * U, hy = H / 2 - 12 * U;
    const float r = std::min({hx, hy, 1.4f * U});
    auto open = [&](float x, float y) { return BoxDist(x, y, W / 2, H / 2, hx, hy, r); };
    const float P = 7.8f * U;
    // At least three holes are laid out even when they do not fit. x0 is the centre of the first
    // and centres the row: W = 100 U gives 12 holes over 93.6 U and x0 = 7.1 U; a row that is too
    // wide runs off both sides equally.
    const int n = std::max(3, int(std::floor(W / P)));
    const float x0 = (W - float(n) * P) / 2 + P / 2;

    ForRectOut(img, 0, 0, W, H, int(3.6f * U), int(W - 3.6f * U), int(13.4f * U), int(H - 13.4f * U),
               [&](float x, float y, float *p) {
                   const float d = open(x, y);
                   const float cov = Clamp(d + 0.5f, 0.f, 1.f);
                   if (cov <= 0)
                       return;
                   // The image is split at half height into two 12 U bands, each with its own
                   // centre line, so v goes from -1 to 1 within either band and both get the same
                   // sheen and holes.
                   const float yc = y < H / 2 ? 6 * U : H - 6 * U;
                   const float v = (y - yc) / (6 * U);
                   Rgb c = Shade(Hex(0x15120F), 0.07f * std::exp(-6 * (v + 0.55f) * (v + 0.55f)) +
                                                    0.035f * std::exp(-9 * (v - 0.6f) * (v - 0.6f)));
                   c = Shade(c, (Noise(x / (0.5f * U), y / (0.5f * U)) - 0.5f) * 0.05f);
                   float nx, ny;
                   if (d >= 0 && d <= U && Normal(open, x, y, nx, ny)) {
                       const float k = 1 - d / U;
                       c = Shade(c, k * k * (0.55f * nx + 0.83f * ny) * 0.15f);
                   }
                   // Each hole owns a cell of width P, and only that one is measured. This is
                   // enough because a hole reaches 2.3 U from its centre and the cell 3.9 U;
                   // pixels beyond the row's ends use the first or last hole.
                   const int i = int(Clamp(std::floor((x - x0 + P / 2) / P), 0.f, float(n - 1)));
                   const float hd = BoxDist(x, y, x0 + float(i) * P, yc, 2.3f * U, 1.75f * U, 0.95f * U);
                   if (hd < 1) {
                       const float s = tandro::smoothstep(Clamp(-hd / (0.9f * U), 0.f, 1.f));
                       Rgb hole{0.7882f + 0.2118f * s, 0.7059f + 0.2588f * s, 0.5569f + 0.3294f * s};
                       // 1 at the hole's top edge and 0 at 0.9 U below it; negative further down,
                       // where the shade is left out.
                       const float m = ((yc - 1.75f * U + 0.9f * U) - y) / (0.9f * U);
                       if (m >= 0)
                           hole = Shade(hole, -0.35f * std::min(m, 1.f));
                       c = Mix(c, hole, Cov(hd));
                   }
                   Over(p, c, cov);
               });

    ForRectOut(img, 2.2f * U - 1, 12 * U - 1, W - 2.2f * U + 1, H - 12 * U + 1, int(5.45f * U + 2),
               int(W - 5.45f * U - 2), int(15.55f * U + 2), int(H - 15.25f * U - 2), [&](float x, float y, float *p) {
                   const float in = Cov(open(x, y));
                   if (in <= 0)
                       return;
                   // Lowered like this, the opening's shade reaches 0.3 U deeper at the top, which
                   // matches the skipped block starting at 15.55 U there but 15.25 U from the
                   // bottom.
                   const float d2 = BoxDist(x, y, W / 2, H / 2 + 0.3f * U, hx, hy, r);
                   const float s = 1 - tandro::smoothstep((0.39f * U - d2) / (3.25f * U));
                   Over(p, 0, 0, 0, in * 0.5f * s * s);
               });

    // Lettering under 7 pixels high is left out, which happens once U drops below about 3.7.
    if (1.9f * U >= 7) {
        const Col ink{0.9569f, 0.6510f, 0.2353f, 0.9f};
        const float top = 1.05f * U, bottom = H - 1.05f * U - 1.9f * U;
        struct Print
        {
            const char *text;
            // Position as a fraction of the image width; it is multiplied by W when drawn, so the
            // spacing stretches with the image while the letter size follows U.
            float at;
            bool top;
        };
        const Print prints[] = {{"TANDRO 400", 0.07f, true}, {">14A", 0.18f, false}, {"14", 0.305f, true},
                                {"15", 0.415f, false},       {">14A", 0.54f, true},  {"TANDRO 400", 0.65f, false},
                                {"15", 0.775f, true},        {"14", 0.885f, false}};
        for (const Print &pr : prints)
            Text(img, pr.text, pr.at * W, pr.top ? top : bottom, 1.9f * U, 0.36f * U, ink);
    }
}

} // namespace tandro::fx::frm
