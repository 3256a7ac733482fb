// The animal stickers' catalogue and frame path: the head frame from the face mesh, the parts
// placed on it, the fade when the face is lost and found, and the sprites blended into NV12.
#include "AnimalSprites.h"
#include "FxArt.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx {

using namespace animals;

namespace {

// Remembers the last placement, so the sprites can still be drawn while they fade after the face
// is lost.
struct Fade
{
    // -1 equals no valid index, so the first call takes the path for a changed animal.
    int animal = -1;
    // place writes at most nine: one top part, two ears, two blushes, a tongue, the pair S[3] and
    // S[4], and S[2].
    PlacedSprite items[10];
    int count = 0;
    // Linear progress from 0 to 1; the smoothing is applied at drawing time.
    float fade = 0;
    uint64_t lastMs = 0;
    bool hasLast = false;
};
// Touched only by RenderAnimal, which its caller serialises.
Fade g_fade;

struct V3
{
    float x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool finite(V3 a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

V3 at(const Face &f, int i)
{
    return {f.x[i], f.y[i], f.z[i]};
}

// Builds three perpendicular unit vectors from the mesh, with the distance between the two eye
// points as the scale. On false, head is untouched but right, down and depth may already be partly
// written, so callers must not use them.
bool headOf(const Face &f, Head &head, V3 &right, V3 &down, V3 &depth)
{
    const V3 a = (at(f, 33) + at(f, 133)) * 0.5f, b = (at(f, 263) + at(f, 362)) * 0.5f;
    const V3 v = b - a;
    const float e = std::sqrt(dot(v, v));
    // Written as !(e > 4) so that a value that is not a number is refused too; the same form is
    // used below.
    if (!std::isfinite(e) || !(e > 4))
        return false;
    right = v * (1 / e);
    V3 d = at(f, 152) - at(f, 10);
    // Takes out the part along right, so down is perpendicular to it even when the line from point
    // 10 to point 152 leans.
    d = d - right * dot(d, right);
    const float dl = std::sqrt(dot(d, d));
    if (!(dl > 1))
        return false;
    down = d * (1 / dl);
    depth = cross(right, down);
    // Half the mean of two face widths measured along right, in units of e. Widths of 210 and 190
    // with e = 100 give 400 * 0.25 / 100 = 1.
    float wf =
        (std::fabs(dot(at(f, 454) - at(f, 234), right)) + std::fabs(dot(at(f, 251) - at(f, 21), right))) * 0.25f / e;
    // Replaced before the clamp, because std::clamp would let a NaN through.
    if (!std::isfinite(wf))
        wf = 1.05f;
    if (!finite(depth) || !finite(down) || !(e <= 4000))
        return false;
    head = {{right.x, right.y, right.z},
            {down.x, down.y, down.z},
            {depth.x, depth.y, depth.z},
            e,
            std::clamp(wf, 0.85f, 1.3f)};
    return true;
}

// The order in out is the drawing order, later sprites covering earlier ones. Returns the number
// written.
int place(int index, const Face &f, const Head &head, V3 right, V3 down, V3 depth, uint64_t ms, PlacedSprite *out)
{
    const AnimalDef &d = kAnimals[index];
    const MipSprite *S = SpritesOf(index).part;
    const float sc = head.scale;
    // The remainder keeps the number small enough for a float to resolve milliseconds. One swing
    // takes about 2.6 seconds.
    const float wig = d.wiggle * std::sin(float(ms % 600000) * 0.001f * 2.4f);
    const V3 F{f.x[10], f.y[10], 0};
    int n = 0;
    if (S[5].levels >= 1) {
        // Place receives just x and y, so an offset along depth shows as a shift once the head
        // turns: with depth.x = 0.5 and a scale of 100, an offset of -0.2 moves the part 10 pixels
        // to the left.
        const V3 o = F + (down * d.topY + depth * d.topZ) * sc;
        out[n++] = Place(&S[5], head, o.x, o.y, 0, 0.15f, 0, 1);
    }
    const V3 L = F + (right * (-d.earX * head.spread) + down * d.earY + depth * d.earZ) * sc;
    const V3 R = F + (right * (d.earX * head.spread) + down * d.earY + depth * d.earZ) * sc;
    // The ears take yaw and wiggle with opposite signs, which makes them move as mirror images.
    const PlacedSprite left = Place(&S[0], head, L.x, L.y, -d.earYaw, d.earPitch, -wig, 1);
    const PlacedSprite rightEar = Place(&S[1], head, R.x, R.y, d.earYaw, d.earPitch, wig, 1);
    // The ear turned towards the camera goes over the other one.
    out[n++] = depth.x > 0 ? left : rightEar;
    out[n++] = depth.x > 0 ? rightEar : left;
    if (d.blush) {
        const V3 bl = at(f, 50) + (right * -0.06f + down * 0.02f) * sc;
        const V3 br = at(f, 280) + (right * 0.06f + down * 0.02f) * sc;
        out[n++] = Place(&BlushLeft(), head, bl.x, bl.y, -0.6f, 0, 0, 0.85f);
        out[n++] = Place(&BlushRight(), head, br.x, br.y, 0.6f, 0, 0, 0.85f);
    }
    if (d.tongue) {
        // The smoothstep argument is 0 at an opening of 0.38 and 1 at 0.58; the result serves as
        // the tongue's opacity. A reading that is not finite counts as closed.
        const float open = std::isfinite(f.mouthOpen) ? tandro::smoothstep((f.mouthOpen - 0.38f) / 0.2f) : 0.f;
        if (open > 0.01f) {
            const V3 t = at(f, 14) + (down * -0.03f + depth * -0.02f) * sc;
            out[n++] = Place(&TongueSprite(), head, t.x, t.y, 0, 0, 0, open);
        }
    }
    if (S[3].levels >= 1) {
        const V3 wl = at(f, 1) + (right * -0.13f + down * 0.13f + depth * 0.1f) * sc;
        const V3 wr = at(f, 1) + (right * 0.13f + down * 0.13f + depth * 0.1f) * sc;
        out[n++] = Place(&S[3], head, wl.x, wl.y, -0.55f, 0, 0, 1);
        out[n++] = Place(&S[4], head, wr.x, wr.y, 0.55f, 0, 0, 1);
    }
    if (S[2].levels >= 1) {
        const V3 o = at(f, 1) + down * (d.noseY * sc);
        out[n++] = Place(&S[2], head, o.x, o.y, 0, 0, 0, 1);
    }
    return n;
}

} // namespace

// Blends one sprite into an NV12 frame by walking the frame's 2x2 blocks and mapping each pixel
// back into the sprite. The frame must hold width * height luma bytes followed directly by the
// interleaved chroma rows.
void animals::DrawPlaced(const PlacedSprite &p, float A, uint8_t *frame, int width, int height)
{
    const MipSprite *s = p.sprite;
    const float a = A * p.alpha;
    if (!s || s->levels < 1 || !(a > 0.004f))
        return;
    // Near zero the sprite is seen edge-on and the mapping has no usable inverse.
    const float det = p.ux * p.vy - p.uy * p.vx;
    if (!std::isfinite(det) || std::fabs(det) < 0.001f)
        return;
    const float r =
        std::sqrt(std::sqrt(std::fabs(det)) * std::min(std::hypot(p.ux, p.uy), std::hypot(p.vx, p.vy))) / kSpritePx;
    // Picks the coarsest level that is still enlarged at most 1.25 times, each level counting as
    // half the size of the one before. With r = 0.3, level 1 gives 0.6 and level 2 gives 1.2, but
    // level 3 would give 2.4, so level 2 is used.
    int level = 0;
    while (level + 1 < s->levels && r * float(1 << (level + 1)) <= 1.25f)
        ++level;
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 4; ++k) {
        const float qx = k & 1 ? s->x1 : s->x0, qy = k & 2 ? s->y1 : s->y0;
        const float X = p.x + qx * p.ux + qy * p.vx, Y = p.y + qx * p.uy + qy * p.vy;
        lo[0] = std::min(lo[0], X);
        hi[0] = std::max(hi[0], X);
        lo[1] = std::min(lo[1], Y);
        hi[1] = std::max(hi[1], Y);
    }
    // If the corners are not numbers, std::min leaves lo at 1e30 and this returns.
    if (!(lo[0] < float(width) && lo[1] < float(height) && hi[0] > 0 && hi[1] > 0))
        return;
    // Blocks only where both rows and columns exist, so an odd size never reaches past the planes.
    const int ew = width & ~1, eh = height & ~1;
    // Starts are rounded down to even so that blocks line up with chroma pairs. An end may be odd:
    // bx is even and below the even ew, so bx + 1 is still inside.
    const int bx0 = std::max(0, int(std::floor(lo[0])) - 1) & ~1;
    const int by0 = std::max(0, int(std::floor(lo[1])) - 1) & ~1;
    const int bx1 = std::min(ew, int(std::ceil(std::min(hi[0], float(width)))) + 1);
    const int by1 = std::min(eh, int(std::ceil(std::min(hi[1], float(height)))) + 1);
    if (bx1 <= bx0 || by1 <= by0)
        return;
    const int lw = s->w[level], lh = s->h[level];
    const uint32_t *px = s->px[level].data();
    const float N = float(lw) / (s->x1 - s->x0);
    // Inverse of [u v], scaled to level pixels.
    const float iux = p.vy / det, iuy = -p.uy / det, ivx = -p.vx / det, ivy = p.ux / det;
    const float stepX = N * iux, stepY = N * iuy; // level-pixel change per frame pixel to the right
    // 16.16 fixed point. Columns are then reached by integer multiplication, so no rounding error
    // builds up through repeated adding.
    const int64_t dsx = std::llround(65536.0 * stepX), dsy = std::llround(65536.0 * stepY);
    // Opacity in 256ths, where 256 means no scaling. 0.5 becomes 128, which turns a red of 200
    // into 100.
    const int w256 = a >= 1 ? 256 : int(a * 256 + 0.5f);
    uint8_t *luma = frame;
    uint8_t *chroma = frame + size_t(width) * size_t(height);
    for (int by = by0; by < by1; by += 2) {
        int64_t rowSx[2], rowSy[2];
        int x0 = bx1, x1 = bx0;
        bool any = false;
        for (int k = 0; k < 2; ++k) {
            const float cx = float(bx0) + 0.5f - p.x, cy = float(by + k) + 0.5f - p.y;
            const float qx = iux * cx + ivx * cy, qy = iuy * cx + ivy * cy;
            const float sx = (qx - s->x0) * N - 0.5f, sy = (qy - s->y0) * N - 0.5f;
            // Coordinates that are huge or not numbers end the whole sprite before they reach the
            // fixed-point conversion.
            if (!(std::fabs(sx) < 1e9f && std::fabs(sy) < 1e9f))
                return;
            rowSx[k] = std::llround(double(sx) * 65536.0);
            rowSy[k] = std::llround(double(sy) * 65536.0);
            // The columns where this row's samples can touch the level: -1 <= s < size.
            float from = -1e9f, to = 1e9f;
            // Narrows from and to to the columns t with s0 + step * t between -1 and size. For s0
            // = -11, step 0.5 and size 20 that is 20 to 62, counted from bx0.
            const auto clip = [&](float s0, float step, float size) {
                // The coordinate is constant along the row, so either every column qualifies or
                // none does, and the division is avoided.
                if (std::fabs(step) < 1e-9f) {
                    if (s0 < -1 || s0 >= size)
                        from = 1e9f, to = -1e9f;
                    return;
                }
                float t0 = (-1 - s0) / step, t1 = (size - s0) / step;
                if (t0 > t1)
                    std::swap(t0, t1);
                from = std::max(from, t0);
                to = std::min(to, t1);
            };
            clip(sx, stepX, float(lw));
            clip(sy, stepY, float(lh));
            if (from <= to) {
                any = true;
                // The limit of 1e6 keeps the int conversion in range, and the two extra columns
                // absorb rounding. Both rows widen the same span because they are drawn together
                // as blocks.
                x0 = std::min(x0, bx0 + int(std::floor(std::max(from, -1e6f))) - 2);
                x1 = std::max(x1, bx0 + int(std::ceil(std::min(to, 1e6f))) + 2);
            }
        }
        if (!any)
            continue;
        x0 = std::max(bx0, x0 & ~1);
        x1 = std::min(bx1, x1);
        for (int bx = x0; bx < x1; bx += 2) {
            uint32_t smp[4];
            const int64_t off = int64_t(bx - bx0);
            for (int k = 0; k < 2; ++k) {
                const int64_t sx = rowSx[k] + off * dsx, sy = rowSy[k] + off * dsy;
                for (int c = 0; c < 2; ++c) {
                    const int64_t X = sx + c * dsx, Y = sy + c * dsy;
                    // Sample takes int coordinates, so positions that do not fit count as
                    // transparent.
                    smp[k * 2 + c] = X < INT32_MIN || X > INT32_MAX || Y < INT32_MIN || Y > INT32_MAX
                                         ? 0
                                         : Sample(px, lw, lh, int(X), int(Y));
                }
            }
            if ((smp[0] | smp[1] | smp[2] | smp[3]) == 0)
                continue;
            int SR = 0, SG = 0, SB = 0, SA = 0;
            for (int k = 0; k < 4; ++k) {
                int R = int(smp[k] >> 16 & 255), G = int(smp[k] >> 8 & 255), B = int(smp[k] & 255),
                    Al = int(smp[k] >> 24);
                // The blend below adds colour without weighting it by alpha, so the samples are
                // premultiplied and fading has to scale all four channels alike.
                if (w256 <= 255) {
                    R = (R * w256) >> 8;
                    G = (G * w256) >> 8;
                    B = (B * w256) >> 8;
                    Al = (Al * w256) >> 8;
                }
                SR += R;
                SG += G;
                SB += B;
                SA += Al;
                if (Al == 0)
                    continue;
                // Al / 16 and Al / 128 make alpha 255 count as full cover: the old luma gets
                // weight 256 - 255 - 1 = 0, opaque black comes out as 16 and opaque white as 235.
                uint8_t &Y = luma[size_t(by + (k >> 1)) * size_t(width) + size_t(bx + (k & 1))];
                const int v =
                    (66 * R + 129 * G + 25 * B + 16 * Al + Al / 16 + (256 - Al - Al / 128) * int(Y) + 128) / 256;
                Y = uint8_t(std::min(255, v));
            }
            if (SA > 0) {
                uint8_t *c = chroma + size_t(by / 2) * size_t(width) + size_t(bx);
                // Works on sums over four pixels, hence 1024 instead of 256. Four opaque samples
                // give SA = 1020, so k is 1 and o is 131582; a grey block then lands on 128
                // whatever chroma was there.
                const int k = 1024 - (1028 * SA) / 1024, o = 128 * SA + SA / 2 + 512;
                const int cb = (112 * SB - 38 * SR - 74 * SG + o + k * int(c[0])) >> 10;
                const int cr = (112 * SR - 94 * SG - 18 * SB + o + k * int(c[1])) >> 10;
                c[0] = uint8_t(std::clamp(cb, 0, 255));
                c[1] = uint8_t(std::clamp(cr, 0, 255));
            }
        }
    }
}

int AnimalCount()
{
    return kAnimalCount;
}

Item AnimalItem(int index)
{
    // The unsigned comparison refuses negative indices as well.
    if (unsigned(index) >= unsigned(kAnimalCount))
        return {L"", L"", 0};
    return {kAnimals[index].id, kAnimals[index].name, 1};
}

// Call once per frame with a null or invalid face when none is found, since the fade-out advances
// only through these calls.
void RenderAnimal(int index, const Face *face, uint8_t *frame, int width, int height, uint64_t ms)
{
    if (unsigned(index) >= unsigned(kAnimalCount) || !frame || width < 16 || height < 16)
        return;
    Fade &g = g_fade;
    // The old animal's sprites are dropped at once, while the fade value stays, so the new one
    // appears at the opacity already reached.
    if (index != g.animal) {
        g.animal = index;
        g.count = 0;
    }
    // The first call and a clock that runs backwards count as no time passed. The cap lets one
    // late frame take away at most 250 / 300 of the fade.
    float dt = g.hasLast && ms >= g.lastMs ? float(ms - g.lastMs) : 0.f;
    dt = std::min(dt, 250.f);
    g.lastMs = ms;
    g.hasLast = true;
    if (!EnsureAssets(index))
        return;
    Head head{};
    V3 right, down, depth;
    if (face && face->valid && headOf(*face, head, right, down, depth)) {
        PlacedSprite list[10];
        const int n = place(index, *face, head, right, down, depth, ms, list);
        g.fade = dt > 0 ? std::min(g.fade + dt / 120, 1.f) : std::max(g.fade, 0.f);
        // With no time elapsed the fade would still be 0, so the first frame starts at 0.12 to
        // show something.
        if (g.fade <= 0)
            g.fade = 0.12f;
        std::copy(list, list + n, g.items);
        g.count = n;
    } else {
        // The stored sprites stay at their last position and vanish over 300 ms; a 33 ms frame
        // takes off 0.11. A face whose head frame cannot be built is treated the same way.
        g.fade = std::max(g.fade - dt / 300, 0.f);
        if (g.fade <= 0) {
            g.count = 0;
            return;
        }
    }
    const float A = tandro::smoothstep(g.fade);
    for (int i = 0; i < g.count; ++i)
        DrawPlaced(g.items[i], A, frame, width, height);
}

} // namespace tandro::fx
