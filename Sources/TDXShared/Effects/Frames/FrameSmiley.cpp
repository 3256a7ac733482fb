// Frame art: a ring of smiley faces, and a theatre-sign board with chasing light bulbs.

#include "FramesFx.h"
#include "SmoothStep.h"

namespace tandro::fx::frm {

namespace {

// Draws a ring of smileys and a sign board with bulbs that chase round it. DrawEmoji places the
// faces and numbers them; Face derives size, tilt and expression from that number alone, and
// EmojiAt paints the features of one pixel in face units. DrawMarquee first computes the bulbs'
// places and brightness for the given phase, then paints board, inner shadow and bulbs in that
// order. The board and the bulb pass read the same arrays, so spilled light follows the bulbs.
constexpr float kPi = 3.14159265358979f;

// Turns an integer into a repeatable fraction using unsigned arithmetic, whose wrap-around is well
// defined. The mask keeps 31 bits before the division by 2^31; the largest values round up in
// float, so the result can be exactly 1.
float Hash(int n)
{
    uint32_t h = uint32_t(n);
    h ^= h << 13;
    return float((h * (h * h * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu) / 2147483648.f;
}

const Rgb kRim{0.9490f, 0.6039f, 0.0f}, kOutline{0.7882f, 0.4784f, 0.0f}, kInk{0.2902f, 0.1647f, 0.0549f};
const Rgb kMouth{0.3686f, 0.1176f, 0.0471f}, kTongue{0.9490f, 0.3373f, 0.4314f}, kTongueLine{0.7529f, 0.1882f, 0.2902f};
const Rgb kHeart{0.9333f, 0.1647f, 0.2824f}, kBlush{1.0f, 0.4353f, 0.5412f}, kWhite{1, 1, 1};

// One smiley's colour at a point in face units (radius 1, y downwards).
struct EmojiAt
{
    // p is the size of a pixel in face units, 1 / o; c is the colour built up so far, which the
    // feature methods paint over in the order they are called.
    float fx, fy, p;
    Rgb c;

    // Dividing by p converts d to pixels, so edges stay one pixel soft whatever the face's size. A
    // later Put covers an earlier one.
    void Put(float d, Rgb col, float strength = 1.f) { c = Mix(c, col, Clamp(0.5f - d / p, 0.f, 1.f) * strength); }
    // Approximates the distance by scaling k - 1 with the gradient's length. It is zero exactly on
    // the outline and exact along the axes: at twice rx it returns rx.
    float Ellipse(float cx, float cy, float rx, float ry) const
    {
        const float qx = (fx - cx) / rx, qy = (fy - cy) / ry, k = Len(qx, qy);
        // At the centre the formula would be 0 / 0, so the depth of the shorter half-axis stands
        // in.
        if (k < 0.00001f)
            return -std::min(rx, ry);
        return k * (k - 1) / Len(qx / rx, qy / ry);
    }
    float Disc(float cx, float cy, float r) const { return Len(fx - cx, fy - cy) - r; }
    // Arc of the circle between two angles in degrees (y downwards, clockwise).
    float Arc(float cx, float cy, float R, float a0, float a1) const
    {
        float a = std::atan2(fy - cy, fx - cx) * 180.f / kPi;
        // Shifts atan2's range to 0..360 to match a0 and a1, so an arc must have a0 < a1 and must
        // not cross 0 degrees.
        if (a < 0)
            a += 360.f;
        if (a >= a0 && a <= a1)
            return std::fabs(Len(fx - cx, fy - cy) - R);
        // Outside the arc's angles the nearer end point counts, which gives strokes round caps.
        const float r0 = a0 * kPi / 180.f, r1 = a1 * kPi / 180.f;
        return std::min(Len(fx - cx - R * std::cos(r0), fy - cy - R * std::sin(r0)),
                        Len(fx - cx - R * std::cos(r1), fy - cy - R * std::sin(r1)));
    }
    // With y downwards, 36 to 144 degrees is the bottom of the circle: a smile. Upper takes the
    // top part, used for closed eyes.
    float Lower(float cx, float cy, float R) const { return Arc(cx, cy, R, 36.f, 144.f); }
    float Upper(float cx, float cy, float R) const { return Arc(cx, cy, R, 198.f, 342.f); }
    void Eye(float cx, float gx)
    {
        Put(Ellipse(cx, -0.2f, 0.11f, 0.17f), kInk);
        Put(Disc(gx, -0.27f, 0.04f), kWhite, 0.9f);
    }
    void Eyes()
    {
        // Both glints sit 0.03 to the left of their eye's centre, so they seem to come from one
        // light.
        Eye(-0.34f, -0.37f);
        Eye(0.34f, 0.31f);
    }
    // A half disc below `top`. Teeth and tongue are clipped to it by the max with M; the teeth end
    // at top + 0.13 and the tongue starts at top + 0.28, so they do not meet.
    void OpenMouth(float top)
    {
        const float M = std::max(Len(fx, fy - top) - 0.55f, top - fy);
        Put(M, kMouth);
        Put(std::max(M, fy - (top + 0.13f)), kWhite);
        Put(std::max(M, Len(fx, fy - (top + 0.56f)) - 0.28f), kTongue);
    }
    // Works on one half of the heart by mirroring u, with v pointing up and the tip at the origin.
    // Above the line u + v = 1 the round lobe decides; below it, the nearer of the notch and the
    // straight side, negative where v exceeds u. The final 0.36 returns to face units.
    float HeartEye(float hx) const
    {
        const float u = std::fabs((fx - hx) / 0.36f), v = (-0.2f - fy) / 0.36f + 0.5f;
        float d;
        if (u + v > 1) {
            d = Len(u - 0.25f, v - 0.75f) - 0.35355f;
        } else {
            const float t = std::max(u + v, 0.f) / 2;
            d = std::min(Len(u, v - 1), Len(u - t, v - t)) * (u > v ? 1.f : -1.f);
        }
        return 0.36f * d;
    }
    void Features(int expression)
    {
        switch (expression) {
        case 0:
            Eyes();
            Put(Lower(0, 0.02f, 0.52f) - 0.045f, kInk);
            break;
        case 1:
            Eyes();
            OpenMouth(0.1f);
            break;
        case 2:
            Eye(-0.34f, -0.37f);
            Put(Upper(0.34f, -0.1f, 0.15f) - 0.045f, kInk);
            // The tongue comes before the smile, so the mouth line runs across its top.
            Put(Ellipse(0.12f, 0.5f, 0.17f, 0.21f), kTongue);
            // A vertical line at x = 0.12; beyond 0.38..0.6 the added term pushes the distance up
            // and ends it.
            Put(std::fabs(fx - 0.12f) - 0.012f + std::max({0.f, 0.38f - fy, fy - 0.6f}), kTongueLine, 0.8f);
            Put(Lower(0, 0.02f, 0.5f) - 0.045f, kInk);
            break;
        case 3:
            Put(HeartEye(-0.33f), kHeart);
            Put(HeartEye(0.33f), kHeart);
            Put(Disc(-0.42f, -0.3f, 0.045f), kWhite, 0.85f);
            Put(Disc(0.24f, -0.3f, 0.045f), kWhite, 0.85f);
            OpenMouth(0.14f);
            break;
        case 4:
            Put(Upper(-0.34f, -0.12f, 0.16f) - 0.05f, kInk);
            Put(Upper(0.34f, -0.12f, 0.16f) - 0.05f, kInk);
            OpenMouth(0.06f);
            break;
        default:
            Eyes();
            Put(Ellipse(-0.56f, 0.18f, 0.2f, 0.12f) + 0.03f, kBlush, 0.55f);
            Put(Ellipse(0.56f, 0.18f, 0.2f, 0.12f) + 0.03f, kBlush, 0.55f);
            Put(Lower(0, 0.02f, 0.36f) - 0.04f, kInk);
            break;
        }
    }
};

// The number k fixes the whole look, so a face is the same whenever it is redrawn. Different
// multipliers and offsets keep size, tilt and expression from following one another.
void Face(Img &img, float x, float y, float U, int k)
{
    // Radius from 5.7U to 6.3U.
    const float o = 6 * U * (0.95f + 0.1f * Hash(3 * k + 11));
    const float a = (Hash(13 * k + 5) - 0.5f) * 0.5f;
    // The remainder matters when Hash returns 1: 6 becomes expression 0 instead of falling outside
    // 0..5.
    const int expression = int(std::trunc(6 * Hash(7 * k + 3))) % 6;
    const float ca = std::cos(a), sa = std::sin(a), p = 1 / o;
    ForRect(img, x - 1.35f * o, y - 1.35f * o, x + 1.35f * o, y + 1.4f * o, [&](float px, float py, float *pix) {
        const float dx = px - x, dy = py - y;
        // The shadow's circle is moved down and slightly right, and fades from 0.12 of a radius
        // inside its edge to 0.12 outside.
        const float t = ((Len(dx - 0.05f * o, dy - 0.12f * o) - o) / o + 0.12f) / 0.24f;
        Pair acc{{0, 0, 0}, 0.42f * (1 - tandro::smoothstep(t))};
        // Rotates the pixel back by the tilt and divides by the radius, so the features can be
        // described upright on a unit circle.
        const float fx = (ca * dx + sa * dy) / o, fy = (-sa * dx + ca * dy) / o, r = Len(fx, fy);
        const float f = Clamp(0.5f - (r - 1) * o, 0.f, 1.f);
        if (f > 0) {
            const float g = Clamp(Len(fx + 0.32f, fy + 0.38f) / 1.25f, 0.f, 1.f);
            EmojiAt e{fx, fy, p, {1.0f, 0.9490f - 0.1882f * g, 0.6118f - 0.5020f * g}};
            e.c = Mix(e.c, kRim, 0.8f * tandro::smoothstep((r - 0.72f) / 0.28f));
            e.c = Mix(e.c, kOutline, 0.9f * Clamp(1 - (1 - r) / (p + 0.06f), 0.f, 1.f));
            e.Features(expression);
            // Uses dx and dy before rotation, so the shine stays at the upper left while the face
            // tilts.
            const float s = 0.75f * Clamp(1 - Len((dx / o + 0.32f) / 0.42f, (dy / o + 0.52f) / 0.22f), 0.f, 1.f);
            e.c = Mix(e.c, kWhite, s);
            acc = Above({e.c, f}, acc);
        }
        Over(pix, acc.c, acc.a);
    });
}

} // namespace

void DrawEmoji(Img &img, float W, float H, float U)
{
    const float m = 0.4f * U;
    // At least three faces each way, so the spacing never divides by zero and the side columns are
    // not empty. W = 200U gives 18 faces spaced 11U apart, a little less than their width, so
    // neighbours overlap slightly.
    const int nx = std::max(3, int(std::floor((W - 0.8f * U) / (10.8f * U))));
    const int ny = std::max(3, int(std::floor((H - 0.8f * U) / (10.8f * U))));
    const float sx = (W - 0.8f * U - 12 * U) / float(nx - 1), sy = (H - 0.8f * U - 12 * U) / float(ny - 1);
    int k = 0;
    // The side faces skip both end rows, which belong to the loop below and overlap the sides. The
    // running k follows this order, so reordering the loops changes the faces.
    for (int r = 1; r <= ny - 2; ++r) {
        Face(img, m + 6 * U, m + 6 * U + float(r) * sy, U, k++);
        Face(img, W - m - 6 * U, m + 6 * U + float(r) * sy, U, k++);
    }
    for (int c = 0; c < nx; ++c) {
        Face(img, m + 6 * U + float(c) * sx, m + 6 * U, U, k++);
        Face(img, m + 6 * U + float(c) * sx, H - m - 6 * U, U, k++);
    }
}

// A negative phase or a thumbnail gives steady bulbs; otherwise the chase repeats after six
// phases.
void DrawMarquee(Img &img, float W, float H, float U, int phase, int thumb)
{
    const float ohx = W / 2 - 9 * U, ohy = H / 2 - 9 * U, orad = std::min({3 * U, ohx, ohy});
    auto A = [&](float x, float y) { return BoxDist(x, y, W / 2, H / 2, ohx, ohy, orad); };
    // Light on the lip just outside the opening: strongest at its edge, zero at `width` and also
    // inside the opening.
    auto bevelIn = [&](float x, float y, float width) {
        const float a = A(x, y);
        float nx, ny;
        if (a < 0 || a > width || !Normal(A, x, y, nx, ny))
            return 0.f;
        const float k = 1 - a / width;
        return k * k * (0.55f * nx + 0.83f * ny);
    };

    // The bulbs' centres run along the middle of the 9U wide board.
    const float r0 = 4.5f * U, Rb = 2.05f * U, Lx = W - 9 * U, Ly = H - 9 * U;
    // Aims for a spacing of 6.6U and stretches it to fit whole steps: W = 108U leaves 99U, which
    // makes 15.
    const int nx = std::max(2, int(std::lround(Lx / (6.6f * U)))), ny = std::max(2, int(std::lround(Ly / (6.6f * U))));
    const int N = 2 * (nx + ny);
    const size_t count = static_cast<size_t>(N);
    std::vector<float> bx(count), by(count), bright(count);
    // Goes clockwise from the top left. Each side includes its first corner and leaves the last to
    // the next side, so no corner gets two bulbs.
    for (int i = 0; i < N; ++i) {
        const int u = i - nx - ny;
        if (i < nx) {
            bx[size_t(i)] = r0 + Lx * float(i) / float(nx);
            by[size_t(i)] = r0;
        } else if (i < nx + ny) {
            bx[size_t(i)] = W - r0;
            by[size_t(i)] = r0 + Ly * float(i - nx) / float(ny);
        } else if (u < nx) {
            bx[size_t(i)] = W - r0 - Lx * float(u) / float(nx);
            by[size_t(i)] = H - r0;
        } else {
            bx[size_t(i)] = r0;
            by[size_t(i)] = H - r0 - Ly * float(u - nx) / float(ny);
        }
        // The wave repeats every three bulbs and moves on by one bulb per two phases. At phase 0,
        // bulb 0 has brightness 1 and bulbs 1 and 2 have 0.12 + 0.88 x 0.125 = 0.23.
        bright[size_t(i)] =
            thumb || phase < 0
                ? 0.9f
                : 0.12f + 0.88f * Clamp(1.5f * (0.5f + 0.5f * std::cos(2 * kPi * (float(i) / 3 - float(phase) / 6))) -
                                            0.25f,
                                        0.f, 1.f);
    }
    // Adding N before the second remainder handles negative indices, since % keeps the sign: -1
    // becomes N - 1.
    auto wrap = [&](int i) { return ((i % N) + N) % N; };
    // Picks the closest border, rounds to a slot on that side and then compares real distances
    // with both neighbours, which settles pixels near a corner. Returns the bulb's index and puts
    // the distance to its centre in d.
    auto nearest = [&](float x, float y, float &d) {
        int e;
        if (std::min(y, H - y) < std::min(x, W - x)) {
            const int h = std::clamp(int(std::lround((x - r0) / (Lx / float(nx)))), 0, nx);
            // The bottom side is numbered from right to left and the left side from bottom to top,
            // hence the subtractions; on the left h = 0 gives N, which wrap turns into bulb 0.
            e = y < H - y ? h : 2 * nx + ny - h;
        } else {
            const int h = std::clamp(int(std::lround((y - r0) / (Ly / float(ny)))), 0, ny);
            e = W - x < x ? nx + h : 2 * (nx + ny) - h;
        }
        int best = -1;
        d = 1e30f;
        for (int c = e - 1; c <= e + 1; ++c) {
            const int j = wrap(c);
            const float dj = Len(x - bx[size_t(j)], y - by[size_t(j)]);
            if (dj < d) {
                d = dj;
                best = j;
            }
        }
        return best;
    };
    // Sums the glow of bulb i and two neighbours on either side, measured from the glass and
    // capped at 1. N is at least 8, so the five indices are distinct and no bulb counts twice.
    auto light = [&](float x, float y, int i, float f) {
        float sum = 0;
        for (int c = i - 2; c <= i + 2; ++c) {
            const int j = wrap(c);
            const float g = std::max(Len(x - bx[size_t(j)], y - by[size_t(j)]) - Rb, 0.f);
            // Beyond 7f a bulb would add less than 0.001, so the exponential is skipped.
            if (g < 7 * f)
                sum += bright[size_t(j)] * std::exp(-g / f);
        }
        return std::min(1.f, sum);
    };

    ForRectOut(img, 0, 0, W, H, int(12 * U), int(W - 12 * U), int(12 * U), int(H - 12 * U),
               [&](float x, float y, float *p) {
                   const float a = A(x, y), cov = Clamp(a + 0.5f, 0.f, 1.f);
                   if (cov <= 0)
                       return;
                   const float m = Clamp(0.8f * y / H + 0.2f * x / W, 0.f, 1.f);
                   Rgb c{0.1686f - 0.1020f * m, 0.1529f - 0.0902f * m, 0.1882f - 0.1098f * m};
                   c = Shade(c, 0.3f * bevelIn(x, y, 1.6f * U));
                   // Gold strip from 0.03U to 0.87U outside the opening; the next one runs from
                   // 0.5U to 1.3U inside the outer border.
                   float t = std::fabs(a - 0.45f * U) - 0.42f * U;
                   if (t < 1)
                       c = Mix(c, Gold(0.75f - 0.45f * y / H + 0.4f * bevelIn(x, y, 0.9f * U)), Cov(t));
                   const float e = std::min({x, W - x, y, H - y});
                   t = std::fabs(e - 0.9f * U) - 0.4f * U;
                   if (t < 1)
                       c = Mix(c, Gold(0.8f - 0.5f * y / H), Cov(t));
                   float d;
                   const int i = nearest(x, y, d);
                   c = Mix(c, {1.0f, 0.7098f, 0.2784f}, 0.32f * light(x, y, i, 0.8f * Rb));
                   Over(p, c, cov);
               });

    ForRectOut(img, 9 * U - 1, 9 * U - 1, W - 9 * U + 1, H - 9 * U + 1, int(15 * U), int(W - 15 * U), int(15 * U),
               int(H - 15 * U), [&](float x, float y, float *p) {
                   const float in = Cov(A(x, y));
                   if (in <= 0)
                       return;
                   // The opening is sampled 0.4U higher, so the board's shadow falls downwards
                   // into the picture and is deepest below the top edge.
                   const float s = 1 - tandro::smoothstep((0.48f * U - A(x, y - 0.4f * U)) / (4 * U));
                   Over(p, 0, 0, 0, in * 0.5f * s * s);
               });

    // The bulbs' centre line plus the halo's full radius: further in, the callback would return at
    // once.
    const float reach = 4.5f * U + 4.5f * Rb + 1;
    ForRectOut(img, 0, 0, W, H, int(reach), int(W - reach), int(reach), int(H - reach),
               [&](float x, float y, float *p) {
                   float d;
                   const int i = nearest(x, y, d);
                   if (d > 4.5f * Rb)
                       return;
                   const float cx = bx[size_t(i)], cy = by[size_t(i)];
                   // The halo's fade ends at 3.375Rb + 1.125Rb = 4.5Rb, the same limit as the
                   // return above, so it leaves no visible rim.
                   Pair acc{{1.0f, 0.7843f, 0.3765f},
                            0.5f * light(x, y, i, 0.75f * Rb) * (1 - tandro::smoothstep((d - 3.375f * Rb) / (1.125f * Rb)))};
                   const float sd = d - 1.32f * Rb;
                   if (sd < 1) {
                       const float t = Clamp(0.85f - 0.6f * (Rb + y - cy) / (2.6f * Rb), 0.f, 1.f);
                       const float v = Cov(std::fabs(sd + 0.22f * U) - 0.2f * U);
                       acc = Above({Mix({0.0431f, 0.0392f, 0.0471f}, Gold(t), v), Cov(sd)}, acc);
                   }
                   if (d - Rb < 1) {
                       const float e = Len(x - (cx - 0.28f * Rb), y - (cy - 0.32f * Rb)) / (1.45f * Rb);
                       const float e0 = tandro::smoothstep((e - 0.2f) / 0.8f), e1 = tandro::smoothstep(e - 0.1f);
                       const Rgb lit{1.0f, 1.0f - 0.3098f * e0, 0.9647f - 0.7843f * e0};
                       const Rgb unlit{0.9529f - 0.2627f * e1, 0.9059f - 0.3333f * e1, 0.8f - 0.4314f * e1};
                       // Brightness blends the whole glass from its unlit to its lit colours, so
                       // the steady value 0.9 looks almost fully lit.
                       Rgb c = Mix(unlit, lit, bright[size_t(i)]);
                       c = Mix(c, kWhite,
                               0.9f * Clamp(1 - Len((x - (cx - 0.38f * Rb)) / (0.32f * Rb),
                                                    (y - (cy - 0.45f * Rb)) / (0.22f * Rb)),
                                            0.f, 1.f));
                       acc = Above({c, Cov(d - Rb)}, acc);
                   }
                   Over(p, acc.c, acc.a);
               });
}

} // namespace tandro::fx::frm
