// Frame art: a prize rosette with ribbon tails, an instant photograph's paper border, and
// neon tubes on a brick wall.

#include "FramesFx.h"
#include "SmoothStep.h"

namespace tandro::fx::frm {

namespace {

// Each routine here paints straight onto the image in layers, back to front, so later passes cover
// earlier ones and the order of the passes is part of the picture. Shapes are given as signed
// distances, negative inside, and the same distance drives edge coverage, bevels and shadows.
// Lengths are multiples of U, which lets the art scale, while small constants such as 0.5, 1 and 2
// are whole or part pixels kept for soft edges. Rosette, photo border and tape gather a pixel's
// layers or shades first and blend the result once; the neon scene first lists its tubes and then
// lights them one after another.
constexpr float kPi = 3.14159265358979f;

// The deltas are in steps of 1/255 and t scales them, so t = 0.5 with dr = 16 raises red by 8/255.
// Nothing is clamped here; callers keep t near 0 to 1 when the end colour matters.
Rgb Add(Rgb base, float t, float dr, float dg, float db)
{
    return {base.r + t * dr / 255.f, base.g + t * dg / 255.f, base.b + t * db / 255.f};
}

// Holds one of two shapes: with rect set, the box and radius count and points stays empty;
// otherwise points is an open polyline and the box fields are ignored.
struct Tube
{
    Pts points;
    bool rect = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float radius = 0;
    uint32_t rgb = 0;
};

// Samples a cubic curve at steps of a tenth and appends the points. Passing from = 0 gives 11
// points; from = 1 leaves out the start, for a curve that continues from the last point already in
// p.
void Bezier(Pts &p, float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, int from)
{
    for (int k = from; k <= 10; ++k) {
        const float t = float(k) / 10.f, s = 1 - t;
        p.Add(s * s * s * ax + 3 * s * s * t * bx + 3 * s * t * t * cx + t * t * t * dx,
              s * s * s * ay + 3 * s * s * t * by + 3 * s * t * t * cy + t * t * t * dy);
    }
}

Tube Line(float ax, float ay, float bx, float by, uint32_t rgb)
{
    Tube t;
    t.points.Add(ax, ay);
    t.points.Add(bx, by);
    t.rgb = rgb;
    return t;
}

} // namespace

void DrawRosette(Img &img, float W, float H, float U, bool thumb)
{
    // S is the nominal outer radius of the pleats, and every other part of the rosette is a
    // fraction of it. A thumbnail sizes and centres it from the image, otherwise it sits 17 U in
    // from the top right corner.
    const float S = thumb ? 0.27f * std::min(W, H) : 12.5f * U;
    const float cx = thumb ? W / 2 : W - 17 * U, cy = thumb ? 0.4f * H : 17 * U;
    const float Q = 0.52f * S;

    // The tail is built once, hanging straight down from the origin in its own frame. The point at
    // 1.7396 S lies above the two corners at 2 S and cuts the V notch.
    Pts tail;
    tail.Add(-0.31f * S, 0);
    tail.Add(0.31f * S, 0);
    tail.Add(0.31f * S, 2 * S);
    tail.Add(0, 1.7396f * S);
    tail.Add(-0.31f * S, 2 * S);
    // The polygon is never turned; each pixel is rotated into the tail's frame instead. With y
    // growing downward, -0.38 leans to the right and is painted first, so the left-leaning tail
    // lies on top where they cross.
    for (const float a : {-0.38f, 0.38f}) {
        const float ca = std::cos(a), sa = std::sin(a);
        auto dist = [&](float px, float py) {
            const float u = (px - cx) * ca + (py - cy) * sa, v = (py - cy) * ca - (px - cx) * sa;
            return PolyDist(tail, u, v);
        };
        // The area starts at cy, which trims the tilted upper corner of each tail. The pleated
        // disc painted afterwards covers that cut, so it has to come later.
        ForRect(img, cx - 2 * S, cy, cx + 2 * S, cy + 3 * S, [&](float x, float y, float *p) {
            // Measuring from a point shifted up and left makes the shadow fall right and down. It
            // fades from 1.4 U inside the shifted shape to nothing 1.4 U outside it.
            const float dh = dist(x - 0.4f * U, y - 0.9f * U);
            Pair acc{{0, 0, 0}, 0.45f * (1 - tandro::smoothstep((dh + 1.4f * U) / (2.8f * U)))};
            const float d = dist(x, y);
            if (d < 1) {
                const float u = (x - cx) * ca + (y - cy) * sa, v = (y - cy) * ca - (x - cx) * sa;
                // This is zero at u = -0.0775 S, a little left of the middle, and grows to both
                // sides, so the ribbon looks rounded: about 0.68 at the left edge and clamped to 1
                // at the right.
                const float e = Clamp(0.9f * std::fabs(u / (0.31f * S) + 0.25f), 0.f, 1.f);
                Rgb c = Add(Bytes(232, 56, 74), e, -90, -45, -52);
                const float w = u / (0.31f * S) + 0.3f, along = Clamp(v / (2 * S), 0.f, 1.f);
                c = Shade(c, 0.18f * std::exp(-8 * w * w) - 0.15f * along);
                // The nested absolute values give two stripes from one test, centred at 0.2046 S
                // either side of the middle and each 0.0558 S wide.
                const float k = Cov(std::fabs(std::fabs(u) - 0.2046f * S) - 0.0279f * S);
                c = Mix(c, Gold(Clamp(0.75f - 0.3f * along, 0.f, 1.f)), k);
                acc = Above({c, Cov(d)}, acc);
            }
            Over(p, acc.c, acc.a);
        });
    }

    Pts star;
    // Ten corners at 36 degree steps alternate between the long and the short radius. Sine for x
    // and minus cosine for y put the first tip straight up.
    for (int k = 0; k < 10; ++k) {
        const float dist = k % 2 == 0 ? 0.62f * Q : 0.26f * Q, ang = float(k) * kPi / 5;
        star.Add(cx + dist * std::sin(ang), cy + 0.04f * Q - dist * std::cos(ang));
    }
    auto starDist = [&](float x, float y) { return PolyDist(star, x, y); };
    ForRect(img, cx - 1.45f * S, cy - 1.45f * S, cx + 1.5f * S, cy + 1.55f * S, [&](float x, float y, float *p) {
        const float dx = x - cx, dy = y - cy, r = Len(dx, dy), th = std::atan2(dy, dx);
        Pair acc{{0, 0, 0}, 0.45f * (1 - tandro::smoothstep((Len(dx - 0.06f * S, dy - 0.14f * S) - S + 0.12f * S) / (0.24f * S)))};
        // f runs from 0 to 1 across one pleat and m is the distance to its nearer fold, 0 at a
        // fold and 0.5 in the middle. The pleat count must stay whole, or the pattern would break
        // at the left side where atan2 jumps from pi to -pi.
        const float f = Frac(26 * th / (2 * kPi)), m = std::min(f, 1 - f);
        // The rim is scalloped: 0.93 S at a fold, S in the middle of a pleat.
        const float Ro = S * (0.93f + 0.07f * std::sin(kPi * f));
        if (r < Ro + 1) {
            // The cosine peaks towards the upper left, the direction from which the bevels below
            // are lit too.
            const float F = 0.35f + 0.8f * m + 0.2f * std::cos(th + 3 * kPi / 4);
            Rgb c = Add(Bytes(156, 13, 25), F, 84, 57, 65);
            c = Shade(c, -0.25f * (1 - 2 * m) * Clamp((r / S - 0.7f) / 0.3f, 0.f, 1.f));
            acc = Above({c, Clamp(Ro - r + 0.5f, 0.f, 1.f)}, acc);
        }
        // The inner ring has 22 pleats moved by half a pleat, so its radius runs from 0.69 S at a
        // fold to 0.735 S.
        const float f2 = Frac(22 * th / (2 * kPi) + 0.5f), m2 = std::min(f2, 1 - f2);
        const float Ri = S * (0.69f + 0.045f * std::sin(kPi * f2));
        if (r < Ri + 1) {
            acc = Above({{0, 0, 0}, 0.35f * (1 - tandro::smoothstep((r - Ri + 0.03f * S) / (0.12f * S)))}, acc);
            acc = Above({Gold(Clamp(0.3f + 0.9f * m2 + 0.25f * std::cos(th + 3 * kPi / 4), 0.f, 1.f)), Cov(r - Ri)},
                        acc);
        }
        if (r < Q + 1) {
            Rgb c = Gold(Clamp(0.95f - Len(dx + 0.2f * Q, dy + 0.28f * Q) / (1.9f * Q), 0.f, 1.f));
            // The outer 16 percent of the medal is a raised rim, brightest at the upper left and
            // opposite in tone at the lower right, with the contrast cut to 0.6 beyond its first
            // 0.08 Q. Inside it the face darkens over the last 0.1 Q before the rim.
            if (r > 0.84f * Q) {
                const float band = r - 0.84f * Q < 0.08f * Q ? 1.f : 0.6f;
                c = Gold(Clamp(0.5f - 0.5f * (dx + dy) / (1.414f * r + 0.001f) * band, 0.f, 1.f));
            } else {
                c = Shade(c, -0.15f * Clamp((r - 0.84f * Q) / (0.1f * Q) + 1, 0.f, 1.f));
            }
            const float ds = starDist(x, y);
            // The star's shadow ends 0.5 U outside a shape shifted by about 0.51 U, so it reaches
            // roughly 1.01 U and the 1.5 U limit does not cut it.
            if (ds < 1.5f * U) {
                const float dsh = starDist(x - 0.25f * U, y - 0.45f * U);
                // The first factor drops to zero one pixel inside the star, which keeps the shadow
                // on the medal around it.
                const float q = Clamp(ds + 1, 0.f, 1.f) * 0.5f * (1 - tandro::smoothstep((dsh + 0.5f * U) / (1.0f * U)));
                c = Mix(c, Bytes(122, 76, 6), q);
                if (ds < 1) {
                    const float g = Clamp(-(dx + dy) / (1.2f * Q) + 0.5f, 0.f, 1.f);
                    Rgb sc = Add(Bytes(168, 16, 30), g, 78, 70, 76);
                    float nx, ny;
                    // Bevel on the band just inside the star's edge: full at the edge, gone 0.07 Q
                    // deeper. Normals pointing up and left brighten, the others darken.
                    if (ds >= -0.07f * Q && ds <= 0 && Normal(starDist, x, y, nx, ny))
                        sc = Shade(sc, 0.45f * (1 + ds / (0.07f * Q)) * (-0.55f * nx - 0.83f * ny));
                    c = Mix(c, sc, Cov(ds));
                }
            }
            // An elliptical shine above and left of the centre; mixed in after the star, it lies
            // across both star and medal.
            const float h =
                0.45f * Clamp(1 - Len((x - cx + 0.25f * Q) / (0.55f * Q), (y - cy + 0.45f * Q) / (0.3f * Q)), 0.f, 1.f);
            c = Mix(c, {1, 1, 1}, h);
            acc = Above({c, Clamp(Q - r + 0.5f, 0.f, 1.f)}, acc);
        }
        Over(p, acc.c, acc.a);
    });
}

void DrawPolaroid(Img &img, float W, float H, float U, bool thumb)
{
    // The bottom border is much wider than the 5 U of the other sides, which leaves room for the
    // doodles.
    const float hb = (thumb ? 21 : 18) * U;
    const float wx0 = 5 * U, wy0 = 5 * U, wx1 = W - 5 * U, wy1 = H - hb;
    // The radius may not exceed half the window's width or height, or the rounded corners would
    // overlap.
    const float wr = std::min({(wx1 - wx0) / 2, (wy1 - wy0) / 2, 0.4f * U});
    auto window = [&](float x, float y) {
        return BoxDist(x, y, (wx0 + wx1) / 2, (wy0 + wy1) / 2, (wx1 - wx0) / 2, (wy1 - wy0) / 2, wr);
    };

    ForRectOut(img, 0, 0, W, H, int(wx0 + 2), int(wx1 - 2), int(wy0 + 2), int(wy1 - 2), [&](float x, float y, float *p) {
        const float dW = window(x, y);
        if (dW + 0.5f <= 0)
            return;
        Rgb c = Add(Bytes(253, 252, 248), Clamp(0.35f * x / W + 0.65f * y / H, 0.f, 1.f), -15, -18, -23);
        c = Shade(c, 0.07f * (Fbm(x / (0.9f * U), y / (0.9f * U)) - 0.5f));
        c = Shade(c, 0.03f * (Lattice(int(x), int(y)) - 0.5f));
        float nx, ny;
        // Only the paper next to the window is bevelled. The normal points away from the opening,
        // so the lower and right lips catch the light and the upper and left ones darken.
        if (dW >= 0 && dW <= 0.7f * U && Normal(window, x, y, nx, ny)) {
            const float k = 1 - dW / (0.7f * U);
            c = Shade(c, 0.25f * k * k * (0.55f * nx + 0.83f * ny));
        }
        const float e = std::min({x, W - x, y, H - y});
        if (e < 1.2f * U)
            c = Shade(c, -0.08f * (1 - e / (1.2f * U)));
        Over(p, c, Clamp(dW + 0.5f, 0.f, 1.f));
    });

    ForRectOut(img, wx0 - 1, wy0 - 1, wx1 + 1, wy1 + 1, int(wx0 + 3 * U + 2), int(wx1 - 3 * U - 2),
               int(wy0 + 0.35f * U + 3 * U + 2), int(wy1 - 3 * U - 2), [&](float x, float y, float *p) {
                   const float a = Cov(window(x, y));
                   if (a <= 0)
                       return;
                   // Moving the window down by 0.35 U makes the shade deepest under the top edge.
                   // There it fades out about 2.99 U in, against 2.64 U at the sides, which is why
                   // the skipped block starts 0.35 U lower at the top.
                   const float s = 1 - tandro::smoothstep((0.36f * U - window(x, y - 0.35f * U)) / (3.0f * U));
                   Over(p, 0, 0, 0, 0.45f * a * s * s);
               });

    // A heart doodle between two sparkles on the wide bottom border.
    const float fi = 0.46f * hb, yc = H - hb / 2, k = 0.95f * fi;
    ForRect(img, W / 2 - fi, yc - fi, W / 2 + fi, yc + fi, [&](float x, float y, float *p) {
        // Coordinates become heart units with y pointing up, and the absolute value folds the
        // right half onto the left, so one half of the outline is enough.
        const float hx = (x - W / 2) / k, hy = (yc - (y + 0.05f * fi)) / k + 0.5f, qx = std::fabs(hx);
        float h;
        // Above the line qx + hy = 1 the nearest outline is the round lobe around (0.25, 0.75).
        // Below it, it is the notch at (0, 1) or the slanted side qx = hy, whichever is closer; hy
        // < qx is outside. For (0, 0.5), m is 0.25 and the result is about -0.354, so inside.
        if (qx + hy > 1) {
            h = Len(qx - 0.25f, hy - 0.75f) - 0.35355f;
        } else {
            const float m = 0.5f * std::max(qx + hy, 0.f);
            h = std::sqrt(std::min(qx * qx + (hy - 1) * (hy - 1), (qx - m) * (qx - m) + (hy - m) * (hy - m))) *
                (hy < qx ? 1.f : -1.f);
        }
        // A small wave in pixels bends the line as if drawn by hand. Multiplying h by k turns it
        // back into pixels, and the absolute value leaves an outline at least 1.4 pixels wide.
        const float w = 0.12f * U * std::sin(x / (1.3f * U)) + 0.1f * U * std::cos(y / (1.7f * U));
        Over(p, Bytes(226, 59, 86), 0.9f * Clamp(std::max(0.42f * U, 0.7f) - std::fabs(w + k * h) + 0.5f, 0.f, 1.f));
    });
    const float sparkles[2][3] = {{W / 2 - 1.15f * fi, yc - 0.25f * fi, 0.3f * fi},
                                  {W / 2 + 1.05f * fi, yc + 0.15f * fi, 0.22f * fi}};
    for (const auto &s : sparkles) {
        const float sx = s[0], sy = s[1], arm = s[2];
        ForRect(img, sx - arm - 2, sy - arm - 2, sx + arm + 2, sy + arm + 2, [&](float x, float y, float *p) {
            const float d = std::min(SegDist(x, y, sx - arm, sy, sx + arm, sy), SegDist(x, y, sx, sy - arm, sx, sy + arm));
            Over(p, Bytes(242, 169, 59), 0.95f * Clamp(std::max(0.32f * U, 0.6f) - d + 0.5f, 0.f, 1.f));
        });
    }

    // Striped tape, slightly tilted, with torn ends.
    const float Lt = thumb ? 0.42f * W : std::min(26 * U, 0.3f * W);
    // Turns the pixel by about four degrees into the tape's frame, handing back u along it and v
    // across. The ends are torn by a zigzag in v plus a random step per strip, taken from a
    // different lattice column at each end.
    auto tape = [&](float px, float py, float &u, float &v) {
        const float dx = px - W / 2, dy = py - 3.75f * U;
        u = 0.997551f * dx - 0.06994285f * dy;
        v = 0.06994285f * dx + 0.997551f * dy;
        return std::max(std::fabs(v) - 3 * U,
                        std::fabs(u) - Lt / 2 + 0.3f * U * std::fabs(Frac(v / (1.1f * U)) - 0.5f) +
                            0.35f * U * (Lattice(int(std::trunc(v / (0.6f * U))) + 100, u > 0 ? 1 : 2) - 0.5f));
    };
    ForRect(img, W / 2 - Lt, 3.75f * U - 12 * U, W / 2 + Lt, 3.75f * U + 12 * U, [&](float x, float y, float *p) {
        float u, v;
        const float sdh = tape(x - 0.2f * U, y - 0.5f * U, u, v);
        Pair acc{{0, 0, 0}, 0.18f * (1 - tandro::smoothstep((sdh + 0.7f * U) / (1.4f * U)))};
        // This has to follow the shadow sample, because it overwrites u and v with the unshifted
        // position that the stripes and texture below use.
        const float sd = tape(x, y, u, v);
        if (sd < 1) {
            Rgb c = Frac((u + v) / (2.4f * U)) < 0.5f ? Bytes(127, 207, 230) : Bytes(244, 169, 194);
            c = Shade(c, 0.12f - 0.1f * (v / (6 * U) + 0.5f) + 0.1f * (Noise(u / (0.4f * U), v / (0.4f * U)) - 0.5f));
            acc = Above({c, 0.88f * Cov(sd)}, acc);
        }
        Over(p, acc.c, acc.a);
    });
}

void DrawNeon(Img &img, float W, float H, float U, int phase)
{
    static const float kIntensity[4] = {1.0f, 0.55f, 0.85f, 0.3f};
    // Out of range phases are clamped to the nearest entry, so the table is never read past its
    // ends.
    const float I = kIntensity[std::clamp(phase, 0, 3)];

    const int inner = int(12 * U);
    ForRectOut(img, 0, 0, W, H, inner, int(W) - inner, inner, int(H) - inner, [&](float x, float y, float *p) {
        const float e = std::min({x, W - x, y, H - y});
        // The wall is solid up to 7.5 U from the edge and gone at 11.5 U, short of the 12 U where
        // the skipped block begins.
        const float a = 1 - tandro::smoothstep((e - 7.5f * U) / (4 * U));
        if (a <= 0)
            return;
        const float bw = 6.2f * U, bh = 2.6f * U;
        const float j = std::floor(y / bh);
        // Odd rows move by half a brick, 3.1 of 6.2 U, for a running bond.
        const float off = int(j) % 2 != 0 ? 3.1f * U : 0.f;
        const float c = std::floor((x + off) / bw);
        Rgb col = Add(Bytes(42, 24, 32), Lattice(int(c), int(j)), 16, 8, 8);
        col = Shade(col, 0.2f * (Noise(x / (0.5f * U), y / (0.5f * U)) - 0.5f));
        const float mx = bw * Frac((x + off) / bw), my = bh * Frac(y / bh);
        // Distance to the nearest joint, taken on all four sides of the brick; mortar is full
        // within 0.15 U and gone by 0.45 U.
        const float g = std::min(std::min(mx, bw - mx), std::min(my, bh - my));
        col = Mix(col, Bytes(12, 8, 11), 1 - tandro::smoothstep((g - 0.15f * U) / (0.3f * U)));
        Over(p, col, 0.92f * a);
    });

    const uint32_t pink = 0xFF2E9A, cyan = 0x22E4FF;
    std::vector<Tube> tubes;
    Tube outer;
    outer.rect = true;
    outer.x0 = outer.y0 = 3.6f * U;
    outer.x1 = W - 3.6f * U;
    outer.y1 = H - 3.6f * U;
    outer.radius = 5 * U;
    outer.rgb = pink;
    tubes.push_back(outer);
    Tube second = outer;
    second.x0 = second.y0 = 6.6f * U;
    second.x1 = W - 6.6f * U;
    second.y1 = H - 6.6f * U;
    second.radius = 3.6f * U;
    second.rgb = cyan;
    tubes.push_back(second);

    const float hx = W - 19 * U, hy = 18 * U, h = 6.5f * U;
    Tube heart;
    heart.rgb = pink;
    Bezier(heart.points, hx, hy + 0.55f * h, hx - 0.75f * h, hy + 0.05f * h, hx - 0.7f * h, hy - 0.6f * h, hx,
           hy - 0.25f * h, 0);
    // Starts at sample 1 because the first half already ended at this point; the curve finishes
    // where the first began, which closes the heart.
    Bezier(heart.points, hx, hy - 0.25f * h, hx + 0.7f * h, hy - 0.6f * h, hx + 0.75f * h, hy + 0.05f * h, hx,
           hy + 0.55f * h, 1);
    tubes.push_back(std::move(heart));

    // "hi!" in handwriting at the bottom left.
    const float s = 1.1f * U, bx = 13 * U, by = H - 12.5f * U;
    tubes.push_back(Line(bx + 1.62f * s, by - 9 * s, bx, by, cyan));
    Tube arch;
    arch.rgb = cyan;
    Bezier(arch.points, bx + 0.648f * s, by - 3.6f * s, bx + 1.972f * s, by - 5.4f * s, bx + 5.008f * s, by - 5.6f * s,
           bx + 4.576f * s, by - 3.2f * s, 0);
    arch.points.Add(bx + 4 * s, by);
    tubes.push_back(std::move(arch));
    tubes.push_back(Line(bx + 7.9f * s, by - 5 * s, bx + 7 * s, by, cyan));
    // A dot is a tiny segment rather than a single point: the distance loop below works on pairs
    // of points, so a lone point would stay at 1e30 and draw nothing. The exclamation mark's dot
    // works alike.
    tubes.push_back(Line(bx + 8.368f * s, by - 7.6f * s, bx + 8.359f * s, by - 7.55f * s, cyan));
    tubes.push_back(Line(bx + 11.82f * s, by - 9 * s, bx + 10.504f * s, by - 2.8f * s, pink));
    tubes.push_back(Line(bx + 9.959f * s, by - 0.05f * s, bx + 9.95f * s, by, pink));

    // A dimmer tube gets a more coloured core and less light: at I = 1 Aw is 0.15 and Bk is 1, at
    // I = 0.3 they are 0.395 and 0.545.
    const float Aw = 0.15f + 0.35f * (1 - I), Bk = 0.35f + 0.65f * I, glass = 0.55f * U;
    for (const Tube &t : tubes) {
        const Rgb c = Hex(t.rgb);
        auto light = [&](float fu, float *p) {
            const float Lq = std::max(fu - glass, 0.f);
            if (Lq > 11 * U)
                return;
            // A tight and a wide falloff are added, then faded so that the glow is exactly zero at
            // 11 U, where the early return cuts it off without a visible edge.
            const float gl = std::min(I * (0.42f * std::exp(-Lq / (1.3f * U)) + 0.22f * std::exp(-Lq / (5 * U))), 1.f) *
                             (1 - tandro::smoothstep((Lq - 7.7f * U) / (3.3f * U)));
            Pair acc{c, gl};
            if (fu < glass + 1) {
                const float tt = tandro::smoothstep((std::min(fu / glass, 1.f) - 0.25f) / 0.75f);
                // Goes from a whitish centre to the pure tube colour at the glass edge, then
                // towards 55 percent of that colour as the light dims. For a channel of 0 at I =
                // 0.3 the centre gives 0.605 * 0.545, about 0.33.
                auto chan = [&](float v) {
                    const float centre = 1 + (v - 1) * Aw, core = centre + (v - centre) * tt;
                    return 0.55f * v + (core - 0.55f * v) * Bk;
                };
                acc = Above({{chan(c.r), chan(c.g), chan(c.b)}, Cov(fu - glass)}, acc);
            }
            Over(p, acc.c, acc.a);
        };
        if (t.rect) {
            const float hw = (t.x1 - t.x0) / 2, hh = (t.y1 - t.y0) / 2, cx = (t.x0 + t.x1) / 2, cy = (t.y0 + t.y1) / 2;
            const float r = std::min({t.radius, hw, hh});
            // Deeper inside than the glow reaches, also at the rounded corners.
            const float skip = 2 * t.radius + 11 * U + 2;
            ForRectOut(img, 0, 0, W, H, int(std::ceil(t.x0 + skip)), int(t.x1 - skip), int(std::ceil(t.y0 + skip)),
                       int(t.y1 - skip), [&](float x, float y, float *p) {
                           // The absolute distance to the box outline makes a hollow tube that
                           // glows both inwards and outwards.
                           light(std::fabs(BoxDist(x, y, cx, cy, hw, hh, r)), p);
                       });
            continue;
        }
        const Pts &pts = t.points;
        if (pts.xs.empty())
            continue;
        const auto [mnx, mxx] = std::minmax_element(pts.xs.begin(), pts.xs.end());
        const auto [mny, mxy] = std::minmax_element(pts.ys.begin(), pts.ys.end());
        ForRect(img, *mnx - 11 * U, *mny - 11 * U, *mxx + 11 * U, *mxy + 11 * U, [&](float x, float y, float *p) {
            // The nearest segment is found first and lit once, so joints do not get blended twice.
            float fu = 1e30f;
            for (size_t k = 1; k < pts.xs.size(); ++k)
                fu = std::min(fu, SegDist(x, y, pts.xs[k - 1], pts.ys[k - 1], pts.xs[k], pts.ys[k]));
            light(fu, p);
        });
    }
}

} // namespace tandro::fx::frm
