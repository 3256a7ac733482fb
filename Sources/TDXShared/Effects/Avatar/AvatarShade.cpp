// Lighting one surface layer of an avatar sample: marks, eyelids, garment details, shadows
// of other solids and a fixed studio rig.
#include "AvatarKernel.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>

// Also built for AVX2 by AvatarShadeAvx2.cpp, in its own namespace.
#ifndef AVATAR_KERNEL
#define AVATAR_KERNEL baseline
#endif

namespace tandro::fx::avatar::AVATAR_KERNEL {

namespace {

float mixf(float a, float b, float t)
{
    return a + (b - a) * t;
}

void mix3(float c[3], const float to[3], float t)
{
    for (int k = 0; k < 3; ++k)
        c[k] += (to[k] - c[k]) * t;
}

// Approximate signed distance in pixels from (x, y) to the solid's outline, negative inside. The
// ray touches the unit sphere where |p0| = 1, and the gradient of |p0| is g / sr, so (sr - 1)
// divided by that gives the distance. At the centre the gradient vanishes, so a large negative
// value stands for deep inside and avoids a division by zero.
float silhouette(const ScreenSolid &s, float x, float y)
{
    const V3 p0 = s.p0c + s.p0x * x + s.p0y * y;
    const float gx = dot(p0, s.p0x), gy = dot(p0, s.p0y);
    const float g = std::sqrt(gx * gx + gy * gy), sr = std::sqrt(dot(p0, p0));
    return sr <= 1e-4f || g <= 1e-9f ? -10000.f : sr * (sr - 1.f) / g;
}

} // namespace

// Builds the surface colour first (marks, then eyelids, then garment), lights it, and last lays
// mouth and glint over the lit result. bin must be the bin of (x, y), since it selects both the
// mark and the shadow list. L.primary must be a valid screen solid; it is used unchecked. smooth
// is only ever cleared here, so the caller has to initialise it.
void ShadeLayer(const Scene &sc, float x, float y, size_t bin, const Layer &L, Shaded &out, bool &smooth)
{
    const ScreenSolid *ss = sc.screenSolids;
    const ScreenSolid &prim = ss[L.primary];
    float c[3] = {L.color[0], L.color[1], L.color[2]};
    V3 n = L.normal;
    // A normal turned away from the viewer is flattened to the outline, and one with nothing left
    // points straight at the viewer.
    n.z = std::max(n.z, 0.f);
    n = normalized(n, V3{0.f, 0.f, 1.f});
    float gloss = L.gloss;
    const float fabric = L.fabric;
    uint32_t hash = 0, pattern = 0;
    float overlay[3] = {}, cavity = 0.f, openV = 0.f;
    float glint = 0.f, glintColor[3] = {1.f, 1.f, 1.f};
    float lid = 0.f, A0 = 1.f, ox = 0.f, oy = 0.f;
    const bool body = L.group >= 0 && L.group < sc.groupCount && sc.groups[L.group].hasBody;
    // Change of surface depth per pixel in x and y. The floor of 0.22 on n.z keeps the slope
    // finite at the outline, where n.z reaches 0.
    const float sx = -n.x / std::max(n.z, 0.22f), sy = -n.y / std::max(n.z, 0.22f);

    if (!body) {
        const int count = sc.binMarkCount[bin];
        const uint8_t *list = &sc.binMarks[bin * kBinMarks];
        for (int e = 0; e < count; ++e) {
            const int mi = list[e];
            if (mi >= sc.screenMarkCount)
                continue;
            const ScreenMark &m = sc.screenMarks[mi];
            // The cheap distance tests first; the weight only for marks that reach the point.
            const V3 p = V3{x, y, L.depth} - m.center;
            // The mark's axes are scaled, so t = 1 is the limit of its thickness and q = 1 its
            // rim. The cut at q = 1.6 leaves room outside the rim for the softened edge.
            const float t = std::fabs(dot(p, m.n));
            if (t > 1.f)
                continue;
            const float U = dot(p, m.u), V = dot(p, m.v), q = U * U + V * V;
            if (q > 1.6f)
                continue;
            // Share of this point that belongs to solids the mark may lie on. A mark with a parent
            // takes that solid alone; without one it takes solids of lower instance numbers. If
            // the parent holds 0.3 of a blend, the mark shows at 0.3.
            float w = 0.f;
            for (int k = 0; k < L.pairCount; ++k) {
                const int s = L.pairSolid[k];
                if (m.parent >= 0 ? s == m.parent : ss[s].instance < m.instance)
                    w += L.pairWeight[k];
            }
            if (w <= 0.002f)
                continue;
            if (m.alwaysRefine)
                smooth = false;
            // Blush fades to zero at its own rim, so it needs no edge coverage and leaves the hash
            // and smooth alone. Halfway, at q = 0.5, the strength is 0.25 * 0.62 = 0.155.
            if (m.style == MarkBlush) {
                if (q < 1.f)
                    mix3(c, m.color, w * (1.f - q) * (1.f - q) * 0.62f);
                continue;
            }
            // Gradient of q per pixel, following the surface as its depth changes through sx and
            // sy. Dividing 1 - q by its length gives pixels to the rim, so coverage is 0.5 exactly
            // on the rim and the edge stays about a pixel wide at any size or tilt.
            const float gx = 2.f * (U * (m.u.x + m.u.z * sx) + V * (m.v.x + m.v.z * sx));
            const float gy = 2.f * (U * (m.u.y + m.u.z * sy) + V * (m.v.y + m.v.z * sy));
            const float a = clamp01((1.f - q) / (std::sqrt(gx * gx + gy * gy) + 1e-6f) + 0.5f);
            // The last quarter of the thickness fades out: t = 0.75 still gives full weight, t =
            // 0.9 gives 0.4.
            w *= clamp01(4.f * (1.f - t)) * a;
            if (w <= 0.f)
                continue;
            // The hash depends on list order as well as on the set of marks. The added 1 makes
            // mark 0 count: mark 0 alone gives 1, marks 0 then 2 give 2 + 31 + 1 = 34.
            if (w >= 0.5f)
                hash = uint32_t(mi) + 31u * hash + 1u;
            if (w < 0.999f)
                smooth = false;
            switch (m.style) {
            case MarkPatch:
                mix3(c, m.color, w);
                if (m.finish == 1)
                    gloss = mixf(gloss, 0.f, w);
                else if (m.finish == 2)
                    gloss = mixf(gloss, 1.f, w);
                break;
            case MarkGlint:
                glint = std::max(glint, w);
                std::copy_n(m.color, 3, glintColor);
                break;
            // The opening goes into overlay instead of c, so the lights and highlights below do
            // not act on it. Its weight is kept in cavity, which later limits the teeth and
            // tongue.
            case MarkOpening: {
                const float shade =
                    (0.42f + 0.4f * clamp01(0.5f - 0.5f * V)) * (1.f - 0.35f * tandro::smoothstep((q - 0.55f) / 0.45f));
                const float mc[3] = {m.color[0] * shade, m.color[1] * shade, m.color[2] * shade};
                mix3(overlay, mc, w);
                cavity = std::max(cavity, w);
                openV = V;
                break;
            }
            default: {
                // Teeth and tongue show only inside an opening already met in this loop, so the
                // opening must precede them in the bin's list. Otherwise cavity is still 0 and
                // they vanish.
                w *= cavity;
                if (w <= 0.f)
                    break;
                float col[3];
                if (m.style == MarkTeeth) {
                    const float f = 0.78f + 0.22f * clamp01(0.5f + 0.5f * V);
                    for (int k = 0; k < 3; ++k)
                        col[k] = m.color[k] * f;
                } else {
                    const float du = U + 0.25f, dv = V - 0.35f;
                    const float h = tandro::smoothstep((1.f - 3.f * (du * du + dv * dv) - 0.55f) / 0.4f);
                    const float f = 0.62f + 0.38f * (1.f - q) - 0.12f * clamp01(openV);
                    for (int k = 0; k < 3; ++k)
                        col[k] = m.color[k] * f + 0.1f * h;
                }
                mix3(overlay, col, w);
                break;
            }
            }
        }
    }

    if (prim.isEye) {
        const float o = prim.eyeOpen, u = L.u, v = L.v;
        // Lid edges in the eye's local v, bowed most at u = 0. Fully open, at u = 0, upper is 1.24
        // and lower -1.10, both off the unit ball, so no lid shows. Fully closed, both become bow
        // - 0.08 for every u, so the lids meet without a gap.
        const float bow = (0.38f * o - 0.22f) * (1.f - u * u);
        const float upper = 1.16f * o - 0.08f + bow;
        const float lower = bow * (1.f - o) - 1.02f * std::sqrt(std::max(o, 0.f)) - 0.08f;
        // Change of v per pixel along the surface, which makes the lid edges about one pixel wide.
        const float vx = prim.gx.y + prim.gz.y * sx, vy = prim.gy.y + prim.gz.y * sy;
        const float gv = std::sqrt(vx * vx + vy * vy) + 1e-6f;
        const float cu = clamp01((v - upper) / gv + 0.5f), cl = clamp01((lower - v) / gv + 0.5f);
        lid = std::max(cu, cl);
        // A partly closed upper lid darkens the eyeball just beneath it; (1 - cu) keeps this off
        // the lid itself.
        if (o < 0.999f) {
            const float k = 1.f - 0.4f * (1.f - tandro::smoothstep((upper - v) / 0.35f)) * (1.f - cu);
            for (float &ch : c)
                ch *= k;
            if (upper < 1.2f)
                smooth = false;
        }
        if (lid > 0.f) {
            mix3(c, prim.lidColor, lid);
            // The lash line is a strip 0.075 high in v, starting at the upper lid's edge.
            // Multiplying by cu keeps it on that lid.
            if (o < 0.98f) {
                const float k = clamp01((0.075f - (v - upper)) / gv + 0.5f) * cu * 0.9f;
                const float lash[3] = {0.25f * prim.lidColor[0] + 0.04f, 0.25f * prim.lidColor[1] + 0.04f,
                                       0.25f * prim.lidColor[2] + 0.04f};
                mix3(c, lash, k);
            }
            // Glint and gloss are applied after the lighting, so they have to be reduced here or
            // they would shine through the lid.
            glint *= 1.f - lid;
            // Turns the lid's normal toward the eye's forward axis, by up to 0.65 when closed, so
            // that it looks flatter than the eyeball.
            const float t = 0.65f * (1.f - o) * lid;
            n = normalized(n + (prim.axes[2] - n) * t, n);
            gloss *= 1.f - lid;
            if (lid < 0.999f)
                smooth = false;
        }
    }

    const int role = prim.role;
    if (body && role != Neck && role != Drawstring && role != DrawstringTip && role != TeeArm) {
        const float S = sc.S;
        // Point relative to the anchor in units of S, with y turned upward, then carried by B into
        // body coordinates. Garment details are placed there, so they follow the body and not the
        // screen.
        const V3 d{(x - sc.anchor.x) / S, -(y - sc.anchor.y) / S, (L.depth - sc.anchor.z) / S};
        const float bx = sc.B[0][0] * d.x + sc.B[0][1] * d.y + sc.B[0][2] * d.z;
        const float by = sc.B[1][0] * d.x + sc.B[1][1] * d.y + sc.B[1][2] * d.z;
        const float bz = sc.B[2][0] * d.x + sc.B[2][1] * d.y + sc.B[2][2] * d.z;
        // Carries a tilt in body x and y back to the screen through the transpose of B, with y
        // pointing down again. Tilts add up in ox and oy and bend the normal once, after all
        // garment details.
        auto toScreen = [&](float vx, float vy) {
            ox += sc.B[0][0] * vx + sc.B[1][0] * vy;
            oy += -(sc.B[0][1] * vx + sc.B[1][1] * vy);
        };
        // Turns a distance measured in neckline radii into edge coverage. The neckline's radii are
        // 0.4 and 0.33, so one unit is roughly 0.36 * S pixels.
        auto soft = [&](float v) {
            return clamp01(v * 0.36f * S + 0.5f);
        };
        const uint32_t g = sc.garment;
        if (g != GarmentKind::None) {
            // The neckline is an upright elliptical cylinder with its rim at r = 1. The height
            // limit is needed because the same cylinder also runs through the lower body. Inside
            // the rim, o falls to 0 and both colour and ambient light are reduced.
            if (g != GarmentKind::Hoodie && (role == Torso || role == Shoulder) && by > -0.55f) {
                const float r = std::sqrt((bx / 0.4f) * (bx / 0.4f) + ((bz + 0.06f) / 0.33f) * ((bz + 0.06f) / 0.33f));
                const float o = soft(r - 1.f);
                for (float &ch : c)
                    ch *= 0.62f + 0.38f * o;
                A0 = 0.75f + 0.25f * o;
                const float W = g == GarmentKind::Tee ? 0.2f : 0.3f;
                const float outer = soft(1.f + W - r);
                const float band = o * outer;
                if (band > 0.f) {
                    float bandColor[3] = {sc.trim[0], sc.trim[1], sc.trim[2]};
                    if (g == GarmentKind::Shirt) {
                        const float t = soft(1.05f - r) * o * 0.85f;
                        for (int k = 0; k < 3; ++k) {
                            const float base = 0.9f * c[k];
                            bandColor[k] = mixf(base, 0.92f * sc.trim[k] + 0.08f * base, t);
                        }
                    }
                    // A whole number of ribs, 46, lets the pattern close where atan2 jumps from pi
                    // to -pi.
                    const float rib = 0.94f + 0.08f * (0.5f + 0.5f * std::cos(46.f * std::atan2(bx, bz + 0.061f)));
                    const float bc[3] = {bandColor[0] * rib, bandColor[1] * rib, bandColor[2] * rib};
                    mix3(c, bc, band);
                    // Tilts the normal inward at the band's inner edge, not at all in the middle
                    // and outward at the outer edge, so the flat band looks rolled.
                    const float Lr = 0.45f * band * std::cos(3.14159265f * clamp01((r - 1.f) / W));
                    const float rho = std::sqrt(bx * bx + (bz + 0.06f) * (bz + 0.06f)) + 1e-4f;
                    toScreen(-0.9f * Lr * bx / rho, 0.f);
                    oy += 0.54f * Lr * (bz + 0.06f) / rho;
                    pattern |= o > 0.5f ? 0x600u : 0x200u;
                    if (outer > 0.5f)
                        pattern |= 0x800u;
                    if (band < 0.99f)
                        smooth = false;
                } else if (o < 0.99f) {
                    pattern |= 0x1000u;
                    smooth = false;
                }
            }
            if (g == GarmentKind::Hoodie && role == Hood) {
                const float V = tandro::smoothstep((bz + 0.3f) / 0.18f) *
                                (1.f - tandro::smoothstep((std::fabs(bx) - 0.3f) / 0.12f)) *
                                (1.f - tandro::smoothstep((by - 0.3f) / 0.15f));
                A0 = 1.f - 0.35f * V;
                const float lining[3] = {0.85f * sc.trim[0], 0.85f * sc.trim[1], 0.85f * sc.trim[2]};
                mix3(c, lining, V);
                if (V > 0.5f)
                    pattern |= 0x2000u;
            }
            if (role == TeeSleeve && g == GarmentKind::Tee) {
                // Sleeve stripe measured in pixels, so its width does not grow with S. It is
                // centred 3 pixels above by = -0.98, holds half strength within 1 pixel and is
                // gone at 3.
                const float s = 0.5f * clamp01(1.5f - 0.5f * std::fabs(S * (by + 0.98f) - 3.f));
                mix3(c, sc.trim, s);
                if (s > 0.01f)
                    smooth = false;
            }
            if (g == GarmentKind::Sweater && role != Hood) {
                const float rib = 0.96f + 0.04f * std::cos(73.91983f * bx);
                for (float &ch : c)
                    ch *= rib;
                toScreen(-0.1f * std::sin(73.91983f * bx), 0.f);
                const float s = clamp01((by + 0.62f) * S + 0.5f) * clamp01((-0.46f - by) * S + 0.5f);
                const float tr[3] = {sc.trim[0] * rib, sc.trim[1] * rib, sc.trim[2] * rib};
                mix3(c, tr, s);
                if (s > 0.5f)
                    pattern |= 0x4000u;
                if (s > 0.f && s < 0.99f)
                    smooth = false;
            }
            if (role != Arm && role != TeeSleeve) {
                // F confines the folds to the sides and a range of heights. The phase uses |bx|,
                // so the folds mirror across the body, and ex changes sign with bx to match.
                const float F = tandro::smoothstep((std::fabs(bx) - 0.4f) / 0.42f) *
                                tandro::smoothstep((by + 1.95f) / 0.8f) *
                                (1.f - tandro::smoothstep((by + 0.62f) / 0.26f));
                if (F > 0.f) {
                    const float a = 20.94395f * (0.75f * std::fabs(bx) + 0.66f * by);
                    const float e = 0.55f * F * std::sin(a);
                    const float ex = bx >= 0.f ? -0.75f * e : 0.75f * e, ey = -0.66f * e;
                    toScreen(-0.5f * ex, -0.5f * ey);
                    A0 *= 1.f - 0.14f * F * (0.5f - 0.5f * std::cos(a));
                }
            } else if (role == Arm) {
                // The negative divisor reverses the ramp: it starts at by = -0.7 and is complete
                // at -1.1, further down the arm.
                const float G = tandro::smoothstep((by + 0.7f) / -0.4f) * tandro::smoothstep((by + 2.2f) / 0.7f);
                if (G > 0.f) {
                    const float a = 18.479958f * (by + 0.35f * std::fabs(bx));
                    const float e = 0.45f * G * std::sin(a);
                    toScreen(0.f, 0.5f * e);
                    A0 *= 1.f - 0.1f * G * (0.5f - 0.5f * std::cos(a));
                }
            }
            if (role != Arm) {
                const float W = tandro::smoothstep((by + 1.7f) / -0.6f);
                if (W > 0.f)
                    toScreen(0.f, 0.25f * W * std::sin(14.959966f * (by + 0.12f * std::sin(3.1f * bx))));
            }
            n = normalized(V3{n.x + ox, n.y + oy, n.z}, n);
        } else if (sc.hasBelly && (role == Torso || role == LowerTorso)) {
            // Belly patch: an ellipse around by = -0.8 with half-width 0.5 and half-height 0.62,
            // limited to the front by bz. It is reached only when no garment is worn.
            const float m =
                tandro::smoothstep((bz + 0.05f) / 0.3f) *
                clamp01(S * (1.f - std::sqrt(4.f * bx * bx + ((by + 0.8f) / 0.62f) * ((by + 0.8f) / 0.62f))) / 2.4f +
                        0.5f);
            mix3(c, sc.belly, m);
            if (m > 0.5f)
                pattern |= 0x100u;
            if (m > 0.01f && m < 0.99f)
                smooth = false;
        }
    }

    // Soft shadows of the solids standing in front, toward the key light.
    float shadow = 0.f, ao = 0.f;
    {
        const int count = sc.binShadowCount[bin];
        const uint8_t *list = &sc.binShadows[bin * kBinShadows];
        for (int e = 0; e < count; ++e) {
            const int ci = list[e];
            if (ci == L.primary || ci >= sc.screenSolidCount)
                continue;
            const ScreenSolid &cs = ss[ci];
            const float h = sc.shadowTop[ci] - L.depth;
            if (h <= 0.5f)
                break; // the list runs from the highest top down
            // The cap bounds the shadow's offset and blur, and keeps the height fade below
            // positive: 1 - 1.6 / 2.2 is about 0.27.
            const float hz = std::min(h, 1.6f * sc.S);
            // Rather than projecting the caster, the test point is moved up and left toward the
            // light. With hz = 20 it moves 8.4 pixels left and 11 up, and soft is 7.5.
            const float px = x - 0.42f * hz, py = y - 0.55f * hz;
            const float soft = 0.3f * hz + 1.5f;
            // The distance is at least (|p0| - 1) / slope: a caster well beyond soft is passed
            // without square roots, with a margin far above rounding.
            const V3 p0 = cs.p0c + cs.p0x * px + cs.p0y * py;
            const float reach = 1.f + 1.01f * soft * cs.slope;
            if (dot(p0, p0) > reach * reach)
                continue;
            const float d = silhouette(cs, px, py);
            if (d > soft)
                continue;
            float s = 1.f - tandro::smoothstep((soft + d) / (2.f * soft));
            const bool own = cs.group == L.group;
            if (own) {
                // Solids of one group melt into each other, so a neighbour barely above the
                // surface must not shade the joint. With blendPx 10 and 4, k is 12: the shadow
                // starts at h = 12 and is full at h = 30.
                const float k = std::max(prim.blendPx, cs.blendPx) + 2.f;
                s *= tandro::smoothstep((h - k) / (1.5f * k));
            }
            if (s > 0.f) {
                float strength = own ? 0.45f : 0.62f;
                if (cs.isEye)
                    strength *= 0.35f + 0.65f * cs.eyeOpen;
                if (soft < 7.f && s > 0.03f && s < 0.97f)
                    smooth = false;
                const float s2 = s * (1.f - hz / (2.2f * sc.S)) * strength;
                // The strongest caster wins instead of a sum, so overlapping solids do not darken
                // a point twice. Casters far above count only 60 percent toward the ambient loss.
                shadow = std::max(shadow, s2);
                ao = std::max(ao, h >= 0.25f * sc.S ? s2 * 0.6f : s2);
            }
        }
    }
    const float sh = 1.f - shadow;

    // m is the matte share, what neither fabric nor gloss claims. wrap lets the key light reach
    // past the terminator: a fully matte surface goes dark at a cosine of -0.48 instead of 0.
    const float m = (1.f - fabric) * (1.f - gloss), g = gloss, f = fabric;
    const float wrap = 0.22f * g + 0.48f * m + 0.34f * f;
    const float key = clamp01((wrap + dot(n, V3{-0.47424904f, -0.6125717f, 0.6323321f})) / (wrap + 1.f));
    const float kd = 0.78f * sh * key;
    const float fill = 0.24f * clamp01((dot(n, V3{0.81983614f, -0.119976014f, 0.55988806f}) + 0.3f) / 1.3f);
    const float A = A0 * (1.f - 0.4f * ao) * (1.f - 0.3f * L.seam);
    // Screen y points down, so surfaces facing up get 0.41 of ambient light and those facing down
    // 0.30, before A.
    const float amb = (0.3f + 0.11f * (0.5f - 0.5f * n.y)) * A;
    const float ms = m * (1.f - sh * key);
    const float s = std::max(0.f, dot(n, V3{-0.26247457f, -0.33902967f, 0.90341914f}));
    const float k = 90.f * g + 12.f;
    const float specular = (1.f - f) * (0.5f * g + 0.06f * m) * sh * s / (s + k - s * k + 1e-7f);
    const float nz1 = 1.f - n.z;
    const float rim = (0.05f * g + 0.16f * m + 0.12f * f) * nz1 * nz1 * nz1 * A;
    const float bk = std::max(0.f, dot(n, V3{0.61984503f, -0.54986256f, -0.55986005f}));
    const float back = (1.f - 0.4f * f) * bk * bk * 0.3f;
    float o[3];
    // Shaded matte areas gain saturation, because weak channels lose more than strong ones. With
    // ms = 1, a channel of 0.2 is scaled by 0.744 and one of 0.9 by 0.968.
    const float tR = 1.f - 0.32f * ms * (1.f - c[0]), tG = 1.f - 0.32f * ms * (1.f - c[1]),
                tB = 1.f - 0.32f * ms * (1.f - c[2]);
    o[0] = c[0] * tR * (kd + 0.92f * fill + 0.98f * amb) + 0.035f * c[0] * ms;
    o[1] = c[1] * tG * (0.98f * kd + 0.96f * fill + amb);
    o[2] = c[2] * tB * (0.95f * kd + 1.04f * fill + 1.04f * amb);
    for (int ch = 0; ch < 3; ++ch)
        o[ch] += specular + (0.08f * c[ch] + 0.92f) * back + (0.45f * c[ch] + 0.55f) * rim;

    if (g > 0.f) {
        // Reflections on an eye use the ball's own normal, rebuilt from u and v, so the lid's bent
        // normal does not distort them.
        V3 ng = n;
        if (prim.isEye) {
            const float u = L.u, v = L.v;
            ng = normalized(
                prim.axes[0] * u + prim.axes[1] * v + prim.axes[2] * std::sqrt(std::max(1.f - u * u - v * v, 0.f)), n);
            smooth = false;
        }
        const float nz4 = (1.f - ng.z) * (1.f - ng.z) * (1.f - ng.z) * (1.f - ng.z);
        const float wgt = g * (0.55f * nz4 + 0.05f) * 0.6f;
        const float env = 0.95f - 0.73f * clamp01(0.5f + 1.2f * ng.z * ng.y);
        for (float &ch : o)
            ch += (env - ch) * wgt;
        // Two round highlights with thresholds on the cosine: the main one fades in between about
        // 17 and 14 degrees from its direction, the second between about 9 and 6.
        const float main = tandro::smoothstep((dot(ng, V3{-0.22564182f, -0.27936605f, 0.9332955f}) - 0.955f) / 0.017f);
        const float second = tandro::smoothstep((dot(ng, V3{0.2928527f, 0.18636078f, 0.93782026f}) - 0.988f) / 0.006f);
        const float hl = (0.35f + 0.65f * sh) * g * (0.95f * main + 0.55f * second);
        for (float &ch : o)
            ch += (1.f - ch) * hl;
    }
    // Laid over the finished lighting, so the mouth gets no highlights; shadow still dims it by up
    // to a quarter.
    if (cavity > 0.f)
        for (int ch = 0; ch < 3; ++ch)
            o[ch] += (overlay[ch] * (0.75f + 0.25f * sh) - o[ch]) * cavity;
    if (glint > 0.f)
        for (int ch = 0; ch < 3; ++ch)
            o[ch] += (glintColor[ch] - o[ch]) * glint;

    std::copy_n(o, 3, out.color);
    out.markHash = hash;
    out.patternBits = pattern;
    out.lidOverHalf = lid > 0.5f;
}

} // namespace tandro::fx::avatar::AVATAR_KERNEL
