// Frame art: a camera viewfinder in white ink, and a wooden retro television cabinet.

#include "FramesFx.h"
#include "SmoothStep.h"

namespace tandro::fx::frm {

namespace {

// Draws two frames from signed distances in pixels, negative inside a shape. DrawFocus describes
// brackets, crosshair and battery as distance functions, which Paint evaluates per pixel and Ink
// turns into white strokes with a shadow. DrawTv builds a cabinet from the outside in: wood,
// bezel, screen shading and glare, then the side panel with knobs, grille, lamp and name plate.
// Its passes share the opening O, the screen Sc and the panel P, and they must run in that order
// because later ones blend over earlier ones.
constexpr float kPi = 3.14159265358979f;

Rgb Chrome(float v)
{
    v = Clamp(v, 0.f, 1.f);
    if (v < 0.45f)
        return Mix(Bytes(60, 62, 68), Bytes(156, 160, 168), v / 0.45f);
    if (v < 0.55f)
        return Mix(Bytes(156, 160, 168), Bytes(94, 97, 104), (v - 0.45f) / 0.1f);
    return Mix(Bytes(94, 97, 104), Bytes(244, 246, 250), (v - 0.55f) / 0.45f);
}

// White ink with a soft dark shadow around it.
void Ink(float *p, float d, float U)
{
    // The shadow is at full strength up to d = -1.3U and gone at d = 1.9U, so a shape needs about
    // 2U of free room around it.
    const float aS = 0.4f * (1 - tandro::smoothstep((d - 0.3f * U + 1.6f * U) / (3.2f * U)));
    const float aI = 0.97f * Cov(d);
    // E is the joint alpha of ink over shadow. The shadow is black and adds no light, so the grey
    // to blend is the ink's share of E: aI = 0.485 and aS = 0.2 give E = 0.588 and g = 0.825.
    const float E = aI + aS * (1 - aI);
    // Skips invisible pixels and also keeps the division below away from zero.
    if (E <= 0.0008f)
        return;
    const float g = aI / E;
    Over(p, g, g, g, E);
}

// The rectangle must include the shadow's margin as well as the shape, or the shadow ends in a
// straight cut.
template <typename F> void Paint(Img &img, float x0, float y0, float x1, float y1, float U, F &&dist)
{
    ForRect(img, x0, y0, x1, y1, [&](float x, float y, float *p) { Ink(p, dist(x, y), U); });
}

// A rounded rectangle stored by its edges and callable as its own distance function, so it can be
// handed straight to Normal. It uses r as given; Rounded is the way to build one whose radius may
// be too large for its sides.
struct Box
{
    float x0, y0, x1, y1, r;
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    float hx() const { return (x1 - x0) / 2; }
    float hy() const { return (y1 - y0) / 2; }
    float operator()(float x, float y) const { return BoxDist(x, y, cx(), cy(), hx(), hy(), r); }
};

// Limits the radius to half the shorter side: a box 18U high asked for 10.6U gets 9U.
Box Rounded(float x0, float y0, float x1, float y1, float r)
{
    return {x0, y0, x1, y1, std::min({(x1 - x0) / 2, (y1 - y0) / 2, r})};
}

// Zero degrees points up and positive angles turn clockwise, since y grows downwards: -40 gives ux
// = -0.64, uy = -0.77, which is up and to the left. The scale marks lie under the knob's shadow,
// and the knob itself goes on top.
void Knob(Img &img, float cx, float cy, float R, float degrees)
{
    const float th = degrees * kPi / 180.f, ux = std::sin(th), uy = -std::cos(th);
    ForRect(img, cx - 1.6f * R, cy - 1.6f * R, cx + 1.7f * R, cy + 1.8f * R, [&](float x, float y, float *p) {
        const float K = Len(x - cx, y - cy);
        Pair acc{};
        // Measured from the top like `degrees`, so the scale is symmetrical about the vertical and
        // leaves a gap of about 79 degrees at the bottom.
        const float a = std::atan2(x - cx, -(y - cy));
        if (K > 1.15f * R && K < 1.38f * R && std::fabs(a) < 2.4504423f) {
            const float step = 0.6126106f;
            // The Frac term is the offset from the nearest mark in steps; times K and step it
            // becomes an arc length in pixels, so the marks have parallel sides instead of
            // widening outwards.
            const float t = Cov(std::fabs(K - 1.265f * R) - 0.11f * R) * 0.75f *
                            Clamp(std::max(0.06f * R, 0.5f) - K * std::fabs(Frac(a / step + 0.5f) - 0.5f) * step + 0.5f,
                                  0.f, 1.f);
            acc = {Bytes(201, 183, 154), t};
        }
        acc = Above({{0, 0, 0}, 0.6f * (1 - tandro::smoothstep((Len(x - cx - 0.1f * R, y - cy - 0.2f * R) - R + 0.25f * R) / (0.5f * R)))},
                    acc);
        if (K < R + 1) {
            Rgb c;
            if (K < 0.72f * R) {
                const float t = Clamp(Len(x - cx + 0.22f * R, y - cy + 0.28f * R) / (0.9f * R), 0.f, 1.f);
                c = {(106 - 84 * t) / 255.f, (108 - 85 * t) / 255.f, (114 - 88 * t) / 255.f};
                const float e = K - 0.72f * R;
                if (e >= -0.12f * R && e <= 0 && K > 1e-5f) {
                    const float nx = (x - cx) / K, ny = (y - cy) / K;
                    c = Shade(c, 0.4f * (1 + e / (0.12f * R)) * (-0.55f * nx - 0.83f * ny));
                }
                const float s = SegDist(x, y, cx + 0.18f * R * ux, cy + 0.18f * R * uy, cx + 0.6f * R * ux,
                                        cy + 0.6f * R * uy);
                // The pointer's half-width never falls below 0.6 pixel, so it stays visible on a
                // small knob.
                c = Mix(c, Bytes(242, 238, 228), Clamp(std::max(0.07f * R, 0.6f) - s + 0.5f, 0.f, 1.f));
            } else {
                // The chrome runs along the diagonal, from 0.95 at the upper left rim to 0.05 at
                // the lower right.
                const float S = Clamp(0.5f - 0.45f * ((x - cx) + (y - cy)) / (1.414f * R), 0.f, 1.f);
                // The cosine makes 36 light and dark ridges round the ring, growing from nothing
                // at 0.75R to full strength at the rim.
                c = Shade(Chrome(S),
                          tandro::smoothstep((K - 0.75f * R) / (0.25f * R)) * 0.09f * std::cos(36 * std::atan2(y - cy, x - cx)));
            }
            acc = Above({c, Clamp(R - K + 0.5f, 0.f, 1.f)}, acc);
        }
        Over(p, acc.c, acc.a);
    });
}

} // namespace

void DrawFocus(Img &img, float W, float H, float U)
{
    const float r = 3 * U, L = 12 * U, s = std::max(1.15f * U, 1.4f), in = 6.5f * U;
    // Folds the four corners onto one: sx and sy flip the axes so that a and b grow towards the
    // middle of the picture. With W = 300 and U = 1, px = 290 gives cx = 293.5 and a = 3.5, the
    // same as px = 10 on the left.
    auto bracket = [&](float px, float py) {
        const float sx = px < W / 2 ? 1.f : -1.f, sy = py < H / 2 ? 1.f : -1.f;
        const float cx = sx > 0 ? in : W - in, cy = sy > 0 ? in : H - in;
        const float a = (px - cx) * sx, b = (py - cy) * sy;
        float d = std::min(SegDist(a, b, 0, r, 0, L), SegDist(a, b, r, 0, L, 0));
        // The arc counts only inside the corner square, where it joins the two straight arms;
        // elsewhere the rest of its circle would show.
        if (a < r && b < r)
            d = std::min(d, std::fabs(Len(a - r, b - r) - r));
        return d - s / 2;
    };
    // The arms end 6.5U + 12U = 18.5U from the border; the remaining 4U hold half the stroke and
    // the shadow.
    const float S = 22.5f * U;
    Paint(img, 0, 0, S, S, U, bracket);
    Paint(img, W - S, 0, W, S, U, bracket);
    Paint(img, 0, H - S, S, H, U, bracket);
    Paint(img, W - S, H - S, W, H, U, bracket);

    Paint(img, W / 2 - 6 * U, H / 2 - 6 * U, W / 2 + 6 * U, H / 2 + 6 * U, U, [&](float x, float y) {
        return std::min(SegDist(x, y, W / 2 - 3.2f * U, H / 2, W / 2 + 3.2f * U, H / 2),
                        SegDist(x, y, W / 2, H / 2 - 3.2f * U, W / 2, H / 2 + 3.2f * U)) -
               std::max(0.38f * U, 1.f) / 2;
    });

    // A full battery at the top right.
    const float top = 9.1f * U, bottom = 11.6f * U, right = W - 9.7f * U, left = W - 15.1f * U;
    // Outline, terminal and three cells are joined by min into one distance, so Ink lays a single
    // shadow instead of darkening where the parts' shadows meet. The half sizes 2.7U and 1.25U are
    // tied to left, right, top and bottom and must change with them.
    Paint(img, left - 3 * U, top - 3 * U, right + 3 * U, bottom + 3 * U, U, [&](float x, float y) {
        // The absolute value turns the filled box into a line along its edge.
        float d = std::fabs(BoxDist(x, y, (left + right) / 2, (top + bottom) / 2, 2.7f * U, 1.25f * U, 0.55f * U)) -
                  std::max(0.17f * U, 0.5f);
        d = std::min(d, Box{right + 0.15f * U, top + 0.75f * U, right + 0.65f * U, top + 1.75f * U, 0.15f * U}(x, y));
        for (int k = 0; k < 3; ++k) {
            const float bx = left + 0.5f * U + float(k) * 1.55f * U;
            d = std::min(d, Box{bx, top + 0.5f * U, bx + 1.3f * U, bottom - 0.5f * U, 0.12f * U}(x, y));
        }
        return d;
    });
}

void DrawTv(Img &img, float W, float H, float U, bool thumb)
{
    const float A = 5.5f * U, xr = W - (thumb ? 27 : 23) * U, yb = H - 6.5f * U;
    const Box O = Rounded(A, A, xr, yb, 10.6f * U);
    // Inset by 2.6U from the opening on each side, with a radius smaller by the same 2.6U, so the
    // bezel keeps its width round the corners.
    const Box Sc = Rounded(8.1f * U, 8.1f * U, xr - 2.6f * U, yb - 2.6f * U, 8 * U);
    const float Ws = Sc.x1 - Sc.x0, Hs = Sc.y1 - Sc.y0, scx = Sc.cx(), scy = Sc.cy(), hw = Ws / 2, hh = Hs / 2;
    const float px0 = xr + 1.8f * U, px1 = W - 3.2f * U;
    const Box P = Rounded(px0, A, px1, yb, 2.2f * U);
    const float Wp = px1 - px0, Hp = yb - A;
    // The block these bounds enclose lies 10.6U inside the opening, where neither the wood nor the
    // bezel has anything to paint.
    const int ix0 = int(A + 10.6f * U), ix1 = int(xr - 10.6f * U), iy0 = int(A + 10.6f * U), iy1 = int(yb - 10.6f * U);

    // Cabinet wood.
    ForRectOut(img, 0, 0, W, H, ix0, ix1, iy0, iy1, [&](float x, float y, float *p) {
        const float dO = O(x, y);
        if (dO < -1)
            return;
        // Grain lines are the steps of g: about one per 3.1U downwards and far slower sideways, so
        // the grain runs horizontally, with Fbm bending it.
        const float g = 0.32f * y / U + 7 * Fbm(0.03f * x / U, 0.22f * y / U) + 0.4f * std::sin(0.05f * x / U);
        const float f = Frac(g);
        // Rises fast, holds, then falls back to 0 as f nears 1, so there is no hard edge where f
        // wraps to 0.
        const float ring = tandro::smoothstep(f / 0.18f) * (1 - tandro::smoothstep((f - 0.45f) / 0.55f));
        const float V = 0.35f + 0.5f * ring;
        Rgb c{(64 * V + 74) / 255.f, (46 * V + 38) / 255.f, (31 * V + 17) / 255.f};
        c = Shade(c, 0.12f * (Noise(2.5f * x / U, 0.35f * y / U) - 0.5f));
        c = Shade(c, 0.1f * (1 - y / H) - 0.12f * tandro::smoothstep((y - 0.6f * H) / (0.4f * H)));
        const float e = std::min({x, W - x, y, H - y});
        if (e < 2.2f * U) {
            const float k = 1 - e / (2.2f * U);
            // The bottom strip wins at the lower left corner, so light on the left edge stops 2.2U
            // above the border.
            const bool lit = y < 2.2f * U || (x < 2.2f * U && y < H - 2.2f * U);
            c = Shade(c, lit ? 0.25f * k * k : -0.4f * k);
        }
        c = Shade(c, 0.12f * std::exp(-(y - 2.475f * U) * (y - 2.475f * U) / (1.4f * U * U)));
        float nx, ny;
        if (dO >= 0 && dO <= 1.6f * U && Normal(O, x, y, nx, ny)) {
            const float k = 1 - dO / (1.6f * U);
            // The sign is opposite to that on raised parts such as the panel, so the lip facing
            // the upper left light is the lower right one and the opening looks sunk.
            c = Shade(c, 0.45f * k * k * (0.55f * nx + 0.83f * ny));
        }
        Over(p, c, Clamp(dO + 0.5f, 0.f, 1.f));
    });

    // Bezel between the opening and the screen.
    ForRectOut(img, A - 1, A - 1, xr + 1, yb + 1, ix0, ix1, iy0, iy1, [&](float x, float y, float *p) {
        const float dO = O(x, y), dS = Sc(x, y);
        if (dO > 1 || dS < -1)
            return;
        const float t = Clamp((y - A) / (yb - A), 0.f, 1.f);
        Rgb c{(58 - 40 * t) / 255.f, (58 - 40 * t) / 255.f, (62 - 42 * t) / 255.f};
        float nx, ny;
        if (dO >= -1.56f * U && dO <= 0 && Normal(O, x, y, nx, ny))
            c = Shade(c, 0.35f * (1 + dO / (1.56f * U)) * (-0.55f * nx - 0.83f * ny));
        if (dS >= 0 && dS <= 1.56f * U && Normal(Sc, x, y, nx, ny)) {
            const float k = 1 - dS / (1.56f * U);
            c = Shade(c, 0.5f * k * k * (0.55f * nx + 0.83f * ny));
        }
        // The product of both coverages limits the bezel to the ring between opening and screen,
        // with a soft pixel at either edge.
        Over(p, c, Cov(dO) * Clamp(dS + 0.5f, 0.f, 1.f));
    });

    // The bezel's shadow falls into the screen.
    ForRectOut(img, Sc.x0 - 1, Sc.y0 - 1, Sc.x1 + 1, Sc.y1 + 1, int(Sc.x0 + 7.5f * U + 2), int(Sc.x1 - 7.5f * U - 2),
               int(Sc.y0 + 0.6f * U + 7.5f * U + 2), int(Sc.y1 - 7.5f * U - 2), [&](float x, float y, float *p) {
                   const float a = Cov(Sc(x, y));
                   if (a <= 0)
                       return;
                   // Measuring the screen shape 0.6U higher moves the shadow down, so it is deeper
                   // under the top edge; squaring gathers it near the rim.
                   const float s = 1 - tandro::smoothstep((0.9f * U - Sc(x, y - 0.6f * U)) / (7.5f * U));
                   Over(p, 0, 0, 0, 0.7f * a * s * s);
               });

    // Edge light and vignette.
    ForRectOut(img, Sc.x0, Sc.y0, Sc.x1, Sc.y1, int(std::ceil(scx - 0.5f * hw)), int(scx + 0.5f * hw),
               int(std::ceil(scy - 0.47f * hh)), int(scy + 0.47f * hh), [&](float x, float y, float *p) {
                   const float dS = Sc(x, y);
                   if (dS > 0.5f)
                       return;
                   const float rr = Len(0.92f * (x - scx) / hw, (y - scy) / hh);
                   // The vignette starts at rr = 0.7. At the corners of the skipped middle block
                   // rr is about 0.66, so leaving that block out loses none of it.
                   const float q = tandro::smoothstep((rr - 0.7f) / 0.55f);
                   // The light line sits 1.1U inside the glass and only in the upper part: its
                   // height factor is 0 from y = scy - 0.16hh downwards.
                   const float l = Cov(dS) * 0.1f * Clamp(-1.6f * (y - scy) / hh - 0.25f, 0.f, 1.f) *
                                   std::exp(-(dS + 1.1f * U) * (dS + 1.1f * U) / (0.35f * U * U));
                   const Pair pr = Above({{1, 1, 1}, l}, {{0, 0, 0}, 0.45f * q * q});
                   Over(p, pr.c, pr.a);
               });

    // Glare.
    const float ex = Sc.x0 + 0.14f * Ws, ey = Sc.y0 + 0.08f * Hs;
    ForRect(img, Sc.x0, Sc.y0, Sc.x0 + 0.45f * Ws, Sc.y0 + 0.35f * Hs, [&](float x, float y, float *p) {
        // The ellipse ends at 0.44Ws and 0.28Hs, inside the rectangle being painted, so the glare
        // has no cut edge.
        const float rr = Len((x - ex) / (0.3f * Ws), (y - ey) / (0.2f * Hs));
        Over(p, 1, 1, 1, 0.045f * Clamp(1 - rr, 0.f, 1.f) * Cov(Sc(x, y)));
    });

    // Side panel.
    ForRect(img, px0 - 3 * U, A - 3 * U, W, H, [&](float x, float y, float *p) {
        const float dP = P(x, y);
        Pair acc{};
        if (dP > 0)
            acc = {{0, 0, 0}, 0.5f * (1 - tandro::smoothstep((P(x - 0.2f * U, y - 0.6f * U) + 1.2f * U) / (2.4f * U)))};
        if (dP < 1) {
            const float t = Clamp((y - A) / Hp, 0.f, 1.f);
            Rgb c{(44 - 23 * t) / 255.f, (37 - 20 * t) / 255.f, (31 - 17 * t) / 255.f};
            c = Shade(c, 0.08f * (Noise(x / (0.25f * U), y / (6 * U)) - 0.5f));
            float nx, ny;
            if (dP >= -0.9f * U && dP <= 0 && Normal(P, x, y, nx, ny))
                c = Shade(c, 0.35f * (1 + dP / (0.9f * U)) * (-0.55f * nx - 0.83f * ny));
            acc = Above({c, Cov(dP)}, acc);
        }
        Over(p, acc.c, acc.a);
    });

    // The second limit keeps the two knob bodies apart: together they take at most 0.19Hp, and
    // their centres are 0.22Hp apart.
    const float R = std::min(0.3f * Wp, 0.095f * Hp);
    Knob(img, px0 + 0.5f * Wp, A + 0.16f * Hp, R, -40);
    Knob(img, px0 + 0.5f * Wp, A + 0.38f * Hp, R, 35);

    // Speaker grille.
    const Box G = Rounded(px0 + 0.16f * Wp, A + 0.54f * Hp, px1 - 0.16f * Wp, A + 0.84f * Hp, U);
    ForRect(img, G.x0 - 1, G.y0 - 1, G.x1 + 1, G.y1 + 1, [&](float x, float y, float *p) {
        const float dG = G(x, y);
        if (dG > 1)
            return;
        Rgb c = Bytes(42, 37, 32);
        float nx, ny;
        if (dG >= -0.8f * U && dG <= 0 && Normal(G, x, y, nx, ny)) {
            const float k = 1 + dG / (0.8f * U);
            c = Shade(c, 0.3f * k * k * (0.55f * nx + 0.83f * ny));
        }
        const float Pg = 1.25f * U;
        const float j = std::floor((y - G.y0) / Pg);
        const float hy = G.y0 + (j + 0.5f) * Pg;
        // Odd rows move by half a pitch. Testing for != 0 also suits j = -1 above the grille,
        // where the remainder is -1.
        const float off = int(j) % 2 != 0 ? Pg / 2 : 0.f;
        const float hx = G.x0 + off + (std::floor((x - G.x0 - off) / Pg) + 0.5f) * Pg;
        // A hole is drawn only if its centre lies more than 0.75U inside the grille, so holes of
        // radius 0.38U are never cut by the edge.
        if (std::max(std::fabs(hx - G.cx()) - G.hx(), std::fabs(hy - G.cy()) - G.hy()) + 0.75f * U < 0)
            c = Mix(c, Bytes(6, 5, 5), Clamp(0.38f * U - Len(x - hx, y - hy) + 0.5f, 0.f, 1.f));
        Over(p, c, Cov(dG));
    });

    // Red lamp.
    const float lx = px0 + 0.25f * Wp, ly = A + 0.925f * Hp;
    ForRect(img, lx - 4 * U, ly - 4 * U, lx + 4 * U, ly + 4 * U, [&](float x, float y, float *p) {
        const float d = Len(x - lx, y - ly) - 0.6f * U;
        // Clamping d at 0 keeps the glow even beneath the lamp; outside it fades with distance, to
        // about 1.4 % at the side of the rectangle.
        Pair acc{Bytes(255, 58, 42), 0.6f * std::exp(-std::max(d, 0.f) / (0.9f * U))};
        if (d < 1) {
            const float t = Clamp(Len(x - lx + 0.12f * U, y - ly + 0.15f * U) / (0.78f * U), 0.f, 1.f);
            acc = Above({{(255 - 55 * t) / 255.f, (194 - 174 * t) / 255.f, (184 - 176 * t) / 255.f}, Cov(d)}, acc);
        }
        Over(p, acc.c, acc.a);
    });

    // Chrome name plate.
    const float xs = px0 + 0.42f * Wp, xe = px1 - 0.12f * Wp;
    const Box N = Rounded(xs, ly - 0.9f * U, xe, ly + 0.9f * U, 0.9f * U);
    const Box I = Rounded(xs + 0.45f * U, ly - 0.45f * U, xe - 0.45f * U, ly + 0.45f * U, 0.5f * U);
    ForRect(img, N.x0 - 1, N.y0 - 1, N.x1 + 1, N.y1 + 1, [&](float x, float y, float *p) {
        // Light at the top and dark at the bottom, which places Chrome's sharp drop across the
        // middle of the plate.
        Rgb c = Chrome(Clamp(1 - (y - (ly - 0.9f * U)) / (1.8f * U), 0.f, 1.f));
        c = Mix(c, Bytes(42, 42, 46), 0.6f * Cov(std::fabs(I(x, y)) - 0.12f * U));
        Over(p, c, Cov(N(x, y)));
    });
}

} // namespace tandro::fx::frm
