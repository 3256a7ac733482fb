/*
 * Finds the colour, alpha, depth and id of one screen point by running a ray along z through a
 * scene of ellipsoids. Each ellipsoid is held as a linear map to a unit sphere, so hit, depth and
 * silhouette distance come from a few dot products. The sampler walks the bin under the point,
 * gathers the solids of one group at a time and melts them into one layer, or two at an inner rim.
 * Layers go into a short stack sorted by depth and are shaded and composited from the front. Bins
 * and screen solids must be built beforehand.
 */
#include "AvatarKernel.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Also built for AVX2 by AvatarSampleAvx2.cpp, in its own namespace.
#ifndef AVATAR_KERNEL
#define AVATAR_KERNEL baseline
#endif

namespace tandro::fx::avatar::AVATAR_KERNEL {

namespace {

// Bounds the solids of one group that a sample can blend; further ones in reach are ignored. The
// buffers in ObjectLayer share this size, so its count must not exceed it.
constexpr int kMaxActs = 10;
constexpr int kMaxLayers = 4;

// Plain data without initialisers: arrays of them live on every sample's stack.
struct Vec
{
    float x, y, z;
    operator V3() const { return {x, y, z}; }
    Vec &operator=(V3 v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
};

// One solid within reach of the sample. Depth grows toward the viewer, so of two hits the one with
// the larger z is in front.
struct Act
{
    int solid;
    // Signed distance in pixels to the solid's silhouette, negative inside.
    float edge;
    float z;  // front hit depth, or closest approach
    float z0; // closest approach depth
    bool hit;
    Vec lxy;    // local point of the ray at depth 0
    float x, y; // the sample point
};

// Divides the excess of |p0| over 1 by its screen gradient, g / |p0|, which gives pixels. For a
// sphere of radius 10 sampled 12 px from its centre, |p0| is 1.2 and g is 0.12, so the result is
// 1.2 * 0.2 / 0.12 = 2.
float edgeAt(const ScreenSolid &s, float x, float y, V3 *p0Out, float *gOut, V3 *gradOut)
{
    const V3 p0 = s.p0c + s.p0x * x + s.p0y * y;
    const float r2 = dot(p0, p0);
    const float gxv = dot(p0, s.p0x), gyv = dot(p0, s.p0y);
    const float g = std::sqrt(gxv * gxv + gyv * gyv);
    const float sr = std::sqrt(r2);
    if (p0Out)
        *p0Out = p0;
    if (gOut)
        *gOut = g;
    if (gradOut)
        *gradOut = {gxv, gyv, 0.f};
    // At the centre the gradient vanishes, so the division is replaced by a value that counts as
    // deep inside.
    return sr <= 1e-4f || g <= 1e-9f ? -10000.f : sr * (sr - 1.f) / g;
}

// Estimates the distance from the point at depth z to the ellipsoid, again as excess over
// gradient. The result is never below the silhouette distance, because a ray that passes outside
// the outline cannot come closer than that at any depth.
[[gnu::always_inline]] inline float actDist(const Scene &sc, const Act &a, float z)
{
    const ScreenSolid &s = sc.screenSolids[a.solid];
    const V3 p = a.lxy + s.gz * z;
    const float lp = std::sqrt(dot(p, p));
    const V3 q{p.x * s.invRadii.x, p.y * s.invRadii.y, p.z * s.invRadii.z};
    const float lq = std::sqrt(dot(q, q));
    if (lq < 1e-12f)
        return a.edge;
    return std::max(lp * (lp - 1.f) / lq, a.edge);
}

// The ellipsoid's gradient: unit-sphere coordinates are divided by the radii a second time, then
// turned back through the axes. Without that second division flat ellipsoids would be lit like
// spheres.
V3 worldNormal(const ScreenSolid &s, V3 p)
{
    return normalized(s.axes[0] * (p.x * s.invRadii.x) + s.axes[1] * (p.y * s.invRadii.y) +
                          s.axes[2] * (p.z * s.invRadii.z),
                      V3{0.f, 0.f, 1.f});
}

// A solid without a width of its own uses the widest one met so far. The floor of 0.5 keeps the
// divisions by k finite when the whole run has none.
float blendK(float bp, float kmax)
{
    return std::max(bp > 0.f ? bp : kmax, 0.5f);
}

// dists, when given, receives each act's own distance at z.
[[gnu::always_inline]] inline float BlobDist(const Scene &sc, const Act *acts, int count, float z, bool *inBlend,
                                             float *dists = nullptr)
{
    if (count <= 0)
        return 0.f;
    float d = actDist(sc, acts[0], z);
    if (dists)
        dists[0] = d;
    float kmax = sc.screenSolids[acts[0].solid].blendPx;
    for (int i = 1; i < count; ++i) {
        const float bp = sc.screenSolids[acts[i].solid].blendPx;
        const float di = actDist(sc, acts[i], z);
        if (dists)
            dists[i] = di;
        const float k = blendK(bp, kmax);
        // Polynomial smooth minimum. h is 1 where the earlier shape wins by k or more, 0 where the
        // new one does. With d = di = 0 and k = 4, h is 0.5 and the result is -1, so the joint
        // swells outward by one pixel.
        const float h = clamp01(0.5f + 0.5f * (di - d) / k);
        d = di + h * (d - di) - k * h * (1.f - h);
        if (inBlend && h > 0.f && h < 1.f)
            *inBlend = true;
        kmax = std::max(kmax, bp);
    }
    return d;
}

// Most acts never become a layer of their own: their normal and surface point are found here,
// for the one that does.
void single(const Scene &sc, const Act &a, Layer &L)
{
    const ScreenSolid &s = sc.screenSolids[a.solid];
    V3 local;
    if (a.hit) {
        local = a.lxy + s.gz * a.z;
        V3 nrm = s.axes[0] * (local.x * s.invRadii.x) + s.axes[1] * (local.y * s.invRadii.y) +
                 s.axes[2] * (local.z * s.invRadii.z);
        nrm.z = std::max(nrm.z, 0.f);
        L.normal = normalized(nrm, V3{0.f, 0.f, 1.f});
    } else {
        // The ray misses, which happens on the antialiased rim. The normal is then the outward
        // direction in the screen plane, and the local point is pulled onto the unit sphere so
        // that it still lies on the surface.
        V3 p0, grad;
        float g = 0.f;
        edgeAt(s, a.x, a.y, &p0, &g, &grad);
        L.normal = g > 1e-9f ? grad * (1.f / g) : V3{0.f, 0.f, 1.f};
        local = normalized(p0, V3{0.f, 0.f, 1.f});
    }
    L.depth = a.z;
    std::copy_n(s.color, 3, L.color);
    L.gloss = s.gloss;
    L.fabric = s.fabric;
    L.seam = 0.f;
    L.primary = a.solid;
    L.u = local.x;
    L.v = local.y;
    L.pairCount = 1;
    L.pairSolid[0] = a.solid;
    L.pairWeight[0] = 1.f;
}

bool ObjectLayer(const Scene &sc, const Act *acts, int count, float, float, Layer &L)
{
    if (count <= 0)
        return false;
    const ScreenSolid *ss = sc.screenSolids;
    // Coverage: the union of the silhouettes, blending less as the solids part in depth.
    float d = acts[0].edge, zr = acts[0].z0, kmax = ss[acts[0].solid].blendPx, kb = kmax;
    for (int i = 1; i < count; ++i) {
        const float bp = ss[acts[i].solid].blendPx;
        float k = blendK(bp, kmax);
        kmax = std::max(kmax, bp);
        kb = std::max(kb, bp);
        // The blend width is kept while the depths differ by up to half of it and shrinks to 0.5
        // px at one and a half widths. With k = 8, gaps up to 4 keep all 8, and gaps of 12 or more
        // leave 0.5.
        const float t = clamp01((std::fabs(acts[i].z0 - zr) - 0.5f * k) / k);
        k = std::max(k * (1.f - tandro::smoothstep(t)), 0.5f);
        const float h = clamp01(0.5f + 0.5f * (acts[i].edge - d) / k);
        d = acts[i].edge + h * (d - acts[i].edge) - k * h * (1.f - h);
        zr = acts[i].z0 + h * (zr - acts[i].z0);
    }
    // A ramp one pixel wide centred on the outline: distance -0.5 gives 1, 0 gives 0.5 and 0.5
    // gives 0.
    const float coverage = clamp01(0.5f - d);
    if (coverage <= 0.002f)
        return false;
    // Both paths below write every other field that is read.
    L.seamFlag = false;
    L.coverage = coverage;
    L.group = ss[acts[0].solid].group;
    kb = std::max(kb, 0.5f);

    // The frontmost solid the ray really hits, or -1 when it only grazes the blended skin between
    // solids.
    int f = -1;
    for (int i = 0; i < count; ++i)
        if (acts[i].hit && (f < 0 || acts[i].z > acts[f].z))
            f = i;
    float zs = 0.f;
    // The acts' distances at zs, kept from the evaluation that chose it.
    // Two buffers that trade places instead of copying.
    float bufA[kMaxActs], bufB[kMaxActs];
    float *atBest = bufA, *atTry = bufB;
    if (f < 0) {
        float zfront = -1e30f, zback = 1e30f;
        for (int i = 0; i < count; ++i) {
            const ScreenSolid &s = ss[acts[i].solid];
            zfront = std::max(zfront, acts[i].z0);
            zback = std::min(zback, s.center.z - s.extent.z);
        }
        // With no hit to start from, the ray is marched backward from in front of all solids, each
        // step as long as the blended distance. The depth with the smallest absolute distance is
        // kept, since a grazing ray may never reach zero.
        float z = zfront + kb, best = z, bestAbs = 1e30f;
        for (int step = 0; step < 16; ++step) {
            const float dz = BlobDist(sc, acts, count, z, nullptr, atTry);
            const bool better = std::fabs(dz) < bestAbs;
            if (better) {
                bestAbs = std::fabs(dz);
                best = z;
            }
            // atBest must hold the distances belonging to best. The first step swaps even when it
            // is not better, so the buffer is filled in every case.
            if (better || step == 0) // best starts at the first step's depth
                std::swap(atTry, atBest);
            z -= dz;
            if (dz < 0.35f || z < zback)
                break;
        }
        zs = best;
    } else if (count == 1) {
        single(sc, acts[0], L);
        return true;
    } else {
        bool blended = false;
        const float df = BlobDist(sc, acts, count, acts[f].z, &blended, atBest);
        // No pair was inside its blend range at the front hit, so the surface there is that
        // solid's own and the search can be skipped.
        if (!blended) {
            single(sc, acts[f], L);
            return true;
        }
        zs = acts[f].z;
        // Blending only swells the union, so its surface lies at or in front of the hit. A depth
        // outside it is tried here, then a farther one; if both are inside, zs stays at the hit,
        // whose distances are already in atBest.
        float z1 = acts[f].z + 0.3f * kb + 1.f;
        float d1 = BlobDist(sc, acts, count, z1, nullptr, atTry);
        if (d1 < 0.f) {
            z1 = acts[f].z + kb + 2.f;
            d1 = BlobDist(sc, acts, count, z1, nullptr, atTry);
        }
        if (d1 >= 0.f) {
            float za = acts[f].z, da = std::min(df, 0.f), zb = z1, db = d1;
            float best = std::fabs(da) <= std::fabs(db) ? za : zb;
            float bestAbs = std::min(std::fabs(da), std::fabs(db));
            if (std::fabs(da) > std::fabs(db))
                std::swap(atTry, atBest);
            for (int it = 0; it < 3 && bestAbs > 0.3f; ++it) {
                const float den = da - db;
                // False position between an inside depth za and an outside depth zb. With da = -1
                // and db = 3 the next try is a quarter of the way. The clamp to 0.1 to 0.9 keeps a
                // lopsided bracket shrinking.
                const float fr = std::clamp(std::fabs(den) > 1e-12f ? da / den : 0.5f, 0.1f, 0.9f);
                const float z = za + (zb - za) * fr;
                const float dz = BlobDist(sc, acts, count, z, nullptr, atTry);
                if (std::fabs(dz) < bestAbs) {
                    bestAbs = std::fabs(dz);
                    best = z;
                    std::swap(atTry, atBest);
                }
                if (dz < 0.f) {
                    za = z;
                    da = dz;
                } else {
                    zb = z;
                    db = dz;
                }
            }
            zs = best;
        }
    }

    // Attributes of the union at the chosen depth.
    // Every entry below count is written before it is read.
    float w[kMaxActs];
    Vec local[kMaxActs];
    float dist = 0.f, kmx = 0.f, seam = 0.f, gloss = 0.f, fabric = 0.f, col[3] = {};
    V3 normal;
    int primary = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenSolid &s = ss[acts[i].solid];
        local[i] = acts[i].lxy + s.gz * zs;
        const float di = atBest[i];
        const V3 ni = worldNormal(s, local[i]);
        if (i == 0) {
            dist = di;
            normal = ni;
            std::copy_n(s.color, 3, col);
            gloss = s.gloss;
            fabric = s.fabric;
            w[0] = 1.f;
            kmx = s.blendPx;
            continue;
        }
        // Repeats the blend of BlobDist in the same order and with the same widths, so the weights
        // agree with the shape that chose zs.
        const float k = blendK(s.blendPx, kmx);
        kmx = std::max(kmx, s.blendPx);
        const float h = clamp01(0.5f + 0.5f * (di - dist) / k);
        // Keeps the weights summing to 1: weights 0.5 and 0.5 followed by a solid with h = 0.8
        // become 0.4, 0.4 and 0.2.
        for (int j = 0; j < i; ++j)
            w[j] *= h;
        w[i] = 1.f - h;
        dist = di + h * (dist - di) - k * h * (1.f - h);
        normal = ni + (normal - ni) * h;
        // Colour changes over a narrower band than shape: weights below about 0.22 add nothing and
        // those above about 0.78 take over fully.
        const float c = tandro::smoothstep(0.5f + 1.8f * (w[i] - 0.5f));
        for (int ch = 0; ch < 3; ++ch)
            col[ch] += (s.color[ch] - col[ch]) * c;
        gloss += (s.gloss - gloss) * c;
        fabric += (s.fabric - fabric) * c;
        // Peaks at 1 where both sides weigh the same. An older seam fades by h as a later solid
        // covers it.
        seam = std::max(seam * h, 4.f * h * (1.f - h));
        if (w[i] > 0.5f)
            primary = i;
    }
    L.depth = zs;
    L.normal = normalized(normal, V3{0.f, 0.f, 1.f});
    std::copy_n(col, 3, L.color);
    L.gloss = gloss;
    L.fabric = fabric;
    L.seam = seam;
    L.seamFlag = seam > 0.04f;
    L.primary = acts[primary].solid;
    L.u = local[primary].x;
    L.v = local[primary].y;
    L.pairCount = 0;
    for (int i = 0; i < count && L.pairCount < 6; ++i)
        if (w[i] >= 0.002f) {
            L.pairSolid[L.pairCount] = acts[i].solid;
            L.pairWeight[L.pairCount++] = w[i];
        }
    return true;
}

} // namespace

// Writes every field of out.
void Sample(const Scene &sc, float x, float y, SampleOut &out)
{
    bool smooth = true;
    Layer layers[kMaxLayers];
    int nl = 0;
    Act acts[kMaxActs];
    int na = 0;
    // Keeps layers front to back, with equal depths in order of arrival. When the stack is full,
    // the deepest layer is dropped, which may be the new one.
    auto insert = [&](const Layer &L) {
        int pos = 0;
        while (pos < nl && layers[pos].depth >= L.depth)
            ++pos;
        if (pos >= kMaxLayers)
            return;
        for (int k = std::min(nl, kMaxLayers - 1); k > pos; --k)
            layers[k] = layers[k - 1];
        layers[pos] = L;
        nl = std::min(nl + 1, kMaxLayers);
    };
    // Closes the current group: turns the gathered acts into layers and empties the list for the
    // next group.
    auto flush = [&]() {
        if (na == 0)
            return;
        Layer A;
        if (ObjectLayer(sc, acts, na, x, y, A)) {
            int f = -1;
            for (int i = 0; i < na; ++i)
                if (acts[i].hit && (f < 0 || acts[i].z > acts[f].z))
                    f = i;
            // Near the front solid's own rim, another part of the same group may show behind it.
            // The group is evaluated again without that solid to find out.
            if (na > 1 && f >= 0 && acts[f].edge > -1.f) {
                Act rest[kMaxActs];
                int nr = 0;
                float kmax = 0.f;
                for (int i = 0; i < na; ++i) {
                    kmax = std::max(kmax, sc.screenSolids[acts[i].solid].blendPx);
                    if (i != f)
                        rest[nr++] = acts[i];
                }
                Layer B;
                // Only a clear step in depth counts as a rim: with a widest blend of 10 px the
                // rest must lie more than 8 behind. A is then cut to the front solid's own
                // outline, so B shows through its soft edge.
                if (ObjectLayer(sc, rest, nr, x, y, B) && A.depth - B.depth > 2.f + 0.6f * kmax) {
                    A.coverage = std::min(A.coverage, clamp01(0.5f - acts[f].edge));
                    insert(B);
                    smooth = false;
                }
            }
            insert(A);
        }
        na = 0;
    };

    size_t bin = 0; // layers exist only when the bins do
    if (sc.binWidth > 0 && sc.binHeight > 0 && !sc.binSolidCount.empty()) {
        bin = size_t(sc.binAt(x, y));
        const int n = sc.binSolidCount[bin];
        const uint8_t *list = &sc.binSolids[bin * kBinSolids];
        int group = -1;
        for (int e = 0; e < n; ++e) {
            const int idx = list[e];
            if (idx >= sc.screenSolidCount)
                continue;
            const ScreenSolid &s = sc.screenSolids[idx];
            // Relies on each group's solids standing next to each other in the list; a group split
            // in two would lose its blending.
            if (s.group != group) {
                flush();
                group = s.group;
            }
            if (na >= kMaxActs)
                continue;
            // Most listed solids are out of reach: reject them before any square root.
            const V3 p0 = s.p0c + s.p0x * x + s.p0y * y;
            const float r2 = dot(p0, p0);
            if (r2 > s.reach2)
                continue;
            const float gxv = dot(p0, s.p0x), gyv = dot(p0, s.p0y);
            const float g = std::sqrt(gxv * gxv + gyv * gyv), sr = std::sqrt(r2);
            const float edge = sr <= 1e-4f || g <= 1e-9f ? -10000.f : sr * (sr - 1.f) / g;
            Act &a = acts[na++];
            a.solid = idx;
            a.edge = edge;
            a.z0 = s.z0c + s.z0x * x + s.z0y * y;
            a.lxy = s.l0 + s.gx * x + s.gy * y;
            a.x = x;
            a.y = y;
            a.hit = r2 < 1.f;
            // Half the chord through the unit sphere, converted to depth. For a sphere of radius
            // 10 at r2 = 0.36, invLen is 100 and the hit lies sqrt(0.64 * 100) = 8 in front of the
            // closest approach.
            a.z = a.hit ? a.z0 + std::sqrt((1.f - r2) * s.invLen) : a.z0;
            if (s.alwaysRefine && edge < 2.f)
                smooth = false;
        }
        flush();
    }

    float T = 1.f, C[3] = {};
    for (int li = 0; li < nl; ++li) {
        const Layer &L = layers[li];
        float a = L.coverage;
        if (a < 0.998f)
            smooth = false;
        if (li + 1 < nl) {
            // Softens the line where two surfaces cross. At equal depth over an opaque neighbour
            // the front layer keeps half its coverage, at a gap of 0.8 three quarters, and from
            // 1.6 all of it.
            const float dz = L.depth - layers[li + 1].depth;
            if (dz < 1.6f) {
                smooth = false;
                a *= 1.f - (1.f - clamp01(0.5f + 0.5f * dz / 1.6f)) * layers[li + 1].coverage;
            }
        }
        if (a > 0.f) {
            Shaded sh;
            ShadeLayer(sc, x, y, bin, L, sh, smooth);
            for (int ch = 0; ch < 3; ++ch) {
                float c = sh.color[ch];
                // Rolls highlights off smoothly: 1.0 becomes about 0.93, and however bright the
                // input, the result stays below 1.
                if (c > 0.86f)
                    c = 0.86f + (c - 0.86f) / (1.f + 7.2f * (c - 0.86f));
                C[ch] += c * a * T;
            }
            T *= 1.f - a;
            // Only the front layer names the sample. The low 30 bits mix group and pattern, and
            // bit 30 marks a seam, so neighbouring samples differ when any of these change.
            if (li == 0) {
                const uint32_t bits = sh.patternBits + 7u * sh.markHash + (sh.lidOverHalf ? 0x8000u : 0u) +
                                      uint32_t(L.group) * 0x1E3779B1u;
                out.id = (bits & 0x3FFFFFFFu) | (L.seamFlag ? 0x40000000u : 0u);
            }
        } else if (li == 0) {
            out.id = ((uint32_t(L.group) * 0x1E3779B1u) & 0x3FFFFFFFu) | (L.seamFlag ? 0x40000000u : 0u);
        }
        if (T <= 0.003f)
            break;
    }
    out.alpha = 1.f - T;
    // The backdrop fills what the layers left open. Alpha was taken before this, so it still tells
    // how much the avatar alone covers.
    if (!sc.vignette.transparent && T > 0.f) {
        const float s = VignetteShade(sc.vignette, x, y) * T;
        C[0] += sc.vignette.r * s;
        C[1] += sc.vignette.g * s;
        C[2] += sc.vignette.b * s;
    }
    out.r = C[0];
    out.g = C[1];
    out.b = C[2];
    out.depth = nl > 0 ? layers[0].depth : -10000.f;
    if (nl == 0)
        out.id = 0xFFFF;
    out.smooth = smooth;
}

} // namespace tandro::fx::avatar::AVATAR_KERNEL
