/*
 * Turns an avatar description and a pose into the tables that the sampler reads. Parts are taken
 * in order and set on the head-space ellipsoids already placed, by casting a ray at their
 * position; each becomes a solid or a painted mark. Body, garment and neck follow, then blended
 * solids are gathered into groups and projected to the screen as linear maps to a unit sphere.
 * Last, solids, marks and shadow casters are listed in screen bins. The bins must be sized before
 * the build, which otherwise stops after projecting.
 */
#include "AvatarScene.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace tandro::fx::avatar {

namespace {

// The shading loop skips caster c at sample (x, y) when |p0| > 1 + 1.01 soft slope, p0
// taken at the point moved toward the light by the shadow length hz in [0, 1.6 S]. Over a
// box of points |p0| >= |a + b hz| - slope rad (slope bounds the map's norm), so the loop
// skips it everywhere there when |a + b hz| > r0 + r1 hz on the whole range. Worked in
// double with margins far above the float rounding of the loop's own test.
struct CasterReach
{
    double c[3], gx[3], gy[3], b[3];
    double qa, halfOverQa, r1, slope, spread;
};

// Splits a caster's test into parts that do not depend on the bin, so they are worked out once per
// caster. b is the change of p0 per unit of shadow length, from a light offset of 0.42 across and
// 0.55 down.
CasterReach ReachOf(const ScreenSolid &cs)
{
    CasterReach r;
    const V3 *rows[3] = {&cs.p0c, &cs.p0x, &cs.p0y};
    double *out[3] = {r.c, r.gx, r.gy};
    for (int k = 0; k < 3; ++k) {
        out[k][0] = rows[k]->x;
        out[k][1] = rows[k]->y;
        out[k][2] = rows[k]->z;
    }
    r.slope = cs.slope;
    // The soft edge widens by 0.3 px per unit of shadow length, scaled by the slope. The extra
    // factor is headroom for rounding.
    r.r1 = 1.01 * 0.3 * r.slope * (1.0 + 1e-4);
    r.qa = -r.r1 * r.r1;
    r.spread = 0.0;
    for (int i = 0; i < 3; ++i) {
        r.b[i] = -(0.42 * r.gx[i] + 0.55 * r.gy[i]);
        r.qa += r.b[i] * r.b[i];
        r.spread += std::fabs(r.gx[i]) + std::fabs(r.gy[i]);
    }
    // Zero marks a parabola that does not open upward; its minimum over a range then lies at one
    // of the ends.
    r.halfOverQa = r.qa > 0.0 ? 0.5 / r.qa : 0.0;
    return r;
}

// True when the loop skips caster r at every point within rad of (xc, yc) for every shadow
// length up to H; extent bounds |x| + |y| + H there.
bool OutOfReach(const CasterReach &r, double xc, double yc, double rad, double H, double extent)
{
    double a[3], scale = 0.0;
    for (int i = 0; i < 3; ++i) {
        a[i] = r.c[i] + r.gx[i] * xc + r.gy[i] * yc;
        scale += std::fabs(r.c[i]);
    }
    scale += r.spread * extent;
    // The required distance at zero shadow length, widened by slope * rad so that a test at the
    // centre speaks for every point within rad. The last terms grow with the coordinates to cover
    // float rounding.
    const double r0 = (1.0 + 1.01 * 1.5 * r.slope) * (1.0 + 1e-4) + r.slope * rad + 1e-3 + 1e-5 * scale;
    // Q(hz) = |a + b hz|^2 - (r0 + r1 hz)^2 must stay positive on [0, H].
    const double qb = 2.0 * (a[0] * r.b[0] + a[1] * r.b[1] + a[2] * r.b[2] - r0 * r.r1);
    const double qc = a[0] * a[0] + a[1] * a[1] + a[2] * a[2] - r0 * r0;
    auto q = [&](double t) {
        return (r.qa * t + qb) * t + qc;
    };
    // The lowest value is at an end or at the vertex, if that falls inside. With qa = 1, qb = -4
    // and H = 3 the vertex is at 2, so q(0), q(3) and q(2) are compared.
    double low = std::min(q(0.0), q(H));
    if (r.qa > 0.0) {
        const double t = -qb * r.halfOverQa;
        if (t > 0.0 && t < H)
            low = std::min(low, q(t));
    }
    // A result that is not finite answers false, so a caster that cannot be judged is kept.
    return std::isfinite(low) && low > 0.0;
}

} // namespace

// Copies the description into a fixed-size record. Parts beyond kMaxParts are dropped, and source
// only keeps the address of spec, so it means nothing once spec is gone.
void CopySpec(const AvatarSpec &spec, SpecCopy &copy)
{
    copy.count = int32_t(std::min<size_t>(spec.parts.size(), kMaxParts));
    std::copy_n(spec.parts.begin(), copy.count, copy.parts);
    copy.background = spec.background;
    copy.garment = spec.garment;
    copy.garmentColor = spec.garmentColor;
    copy.trimColor = spec.trimColor;
    copy.neckColor = spec.neckColor;
    copy.source = &spec;
}

Vignette VignetteFor(uint32_t rgb, float cx, float cy, float width, float height, bool transparent)
{
    Vignette v;
    v.r = float(rgb >> 16 & 0xFF) / 255.f;
    v.g = float(rgb >> 8 & 0xFF) / 255.f;
    v.b = float(rgb & 0xFF) / 255.f;
    v.cx = cx;
    v.cy = cy;
    // The radius is 0.62 of the frame's diagonal: a 300 by 400 frame gives 310. The small term
    // avoids dividing by zero for an empty frame.
    v.invRadius = 1.f / (0.62f * std::sqrt(width * width + height * height) + 1e-6f);
    // Dark backdrops get the stronger falloff: 0.035 for white, rising to 0.115 for black.
    v.k = 0.035f + 0.08f * (1.f - (0.299f * v.r + 0.587f * v.g + 0.114f * v.b));
    v.transparent = transparent;
    return v;
}

// Sizes the bin lists for a frame, rounding up so a partial bin at the edge counts. An unchanged
// grid returns at once with its old contents, because BuildScene resets the counts it uses.
// Returns false for an empty frame or when memory runs out.
bool Scene::ensureBins(int w, int h)
{
    const int bw = (w + kBinSize - 1) / kBinSize, bh = (h + kBinSize - 1) / kBinSize;
    if (bw == binWidth && bh == binHeight && bw > 0 && !binSolidCount.empty())
        return true;
    try {
        const size_t n = size_t(bw) * size_t(bh);
        binSolids.assign(n * kBinSolids, 0);
        binShadows.assign(n * kBinShadows, 0);
        binMarks.assign(n * kBinMarks, 0);
        binSolidCount.assign(n, 0);
        binShadowCount.assign(n, 0);
        binMarkCount.assign(n, 0);
        binWidth = bw;
        binHeight = bh;
        return bw > 0 && bh > 0;
    } catch (const std::bad_alloc &) {
        // Some lists may already have the new size, so all are emptied together. The sampler then
        // sees no bins and produces no layers.
        binSolids.clear();
        binShadows.clear();
        binMarks.clear();
        binSolidCount.clear();
        binShadowCount.clear();
        binMarkCount.clear();
        binWidth = binHeight = 0;
        return false;
    }
}

// Meets a ray along z with an ellipsoid and returns the front hit. The ray starts at depth 0 with
// unit speed, so t is the hit's z itself. For a unit sphere at the origin and x = 0.6, disc is
// 0.64, t is 0.8 and the normal is (0.6, 0, 0.8). On a miss t and normal are left alone.
bool RayHit(const LSolid &s, float x, float y, float &t, V3 &normal)
{
    const V3 p = V3{x, y, 0.f} - s.center;
    const V3 l{dot(s.axes[0], p) / s.radii.x, dot(s.axes[1], p) / s.radii.y, dot(s.axes[2], p) / s.radii.z};
    const V3 d{s.axes[0].z / s.radii.x, s.axes[1].z / s.radii.y, s.axes[2].z / s.radii.z};
    const float a = dot(d, d);
    if (a < 1e-12f)
        return false;
    const float b = dot(l, d);
    const float disc = b * b - a * (dot(l, l) - 1.f);
    if (disc < 0.f)
        return false;
    // The larger root is the one nearer the viewer, as z grows toward them.
    t = (std::sqrt(disc) - b) / a;
    const V3 q = l + d * t;
    const V3 g{q.x / s.radii.x, q.y / s.radii.y, q.z / s.radii.z};
    normal = normalized(s.axes[0] * g.x + s.axes[1] * g.y + s.axes[2] * g.z, V3{0.f, 0.f, 1.f});
    return true;
}

namespace {

// Differs from -1, which means no parent, so that the two can be told apart when the links are
// resolved.
constexpr int32_t kFirstSkull = -2; // resolved once the head is built
// Shared by all body solids and set far above the small numbers that head parts count up from 0.
constexpr int32_t kBodyInstance = 0x10000000;

struct Rot
{
    float m[3][3] = {};
    V3 apply(V3 p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
};

// Applies yaw, then pitch, then roll. The matrix columns are the rotated unit vectors. A yaw of a
// quarter turn carries the front, (0, 0, 1), to (1, 0, 0); positive pitch lifts the front.
Rot rotation(float yaw, float pitch, float roll)
{
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    auto f = [&](V3 p) {
        const float x1 = p.x * cy + p.z * sy, z1 = -p.x * sy + p.z * cy;
        const float y2 = p.y * cp + z1 * sp, z2 = -p.y * sp + z1 * cp;
        return V3{x1 * cr + y2 * sr, -x1 * sr + y2 * cr, z2};
    };
    Rot r;
    const V3 c[3] = {f({1, 0, 0}), f({0, 1, 0}), f({0, 0, 1})};
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = c[j].x;
        r.m[1][j] = c[j].y;
        r.m[2][j] = c[j].z;
    }
    return r;
}

void rgbOf(uint32_t c, float out[3])
{
    out[0] = float(c >> 16 & 0xFF) / 255.f;
    out[1] = float(c >> 8 & 0xFF) / 255.f;
    out[2] = float(c & 0xFF) / 255.f;
}

// Scales each channel with rounding and stops at 255, so a bright channel cannot spill into the
// next: 200 at 0.9 becomes 180. The top byte is dropped.
uint32_t scaled(uint32_t c, float f)
{
    auto ch = [&](int s) {
        return uint32_t(std::min(255.f, std::floor(float(c >> s & 0xFF) * f + 0.5f))) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

float luma(uint32_t c)
{
    float v[3];
    rgbOf(c, v);
    return 0.299f * v[0] + 0.587f * v[1] + 0.114f * v[2];
}

void axesAboutZ(V3 axes[3], float phi)
{
    const float c = std::cos(phi), s = std::sin(phi);
    axes[0] = {c, s, 0.f};
    axes[1] = {-s, c, 0.f};
    axes[2] = {0.f, 0.f, 1.f};
}

// Decides whether a part is painted on a surface or built as a solid, which is what -1 means. A
// very light pupil or iris counts as a glint, and tongue and teeth are marks only when they belong
// to the jaw.
int markStyle(const AvatarPart &p)
{
    using namespace PartKind;
    switch (p.kind) {
    case Brow:
    case Patch:
        return MarkPatch;
    case Pupil:
    case Iris:
        return luma(p.color) > 0.85f ? MarkGlint : MarkPatch;
    case Blush:
        return MarkBlush;
    case Mouth:
        return p.jaw ? MarkOpening : MarkPatch;
    case Tongue:
        return p.jaw ? MarkTongue : -1;
    case Teeth:
        return p.jaw ? MarkTeeth : -1;
    default:
        return -1;
    }
}

bool glossyKind(int32_t k)
{
    using namespace PartKind;
    return k == Nose || k == Eye || k == Pupil || k == Horn || k == Tongue || k == Teeth || k == Iris;
}

// Holds what the build steps share. Space 0 is the head and 1 the body, both in units of S with y
// up; 2 is the screen itself in pixels with y down, so its points pass through unchanged.
struct Builder
{
    Scene &sc;
    const SpecCopy &spec;
    const Pose &pose;
    Rot head, body;
    float S;
    V3 anchor;

    V3 toScreen(V3 p, int space) const
    {
        if (space == 2)
            return p;
        const V3 r = (space == 1 ? body : head).apply(p);
        const V3 o = space == 1 ? anchor : V3{pose.cx, pose.cy, 0.f};
        return {o.x + S * r.x, o.y - S * r.y, o.z + S * r.z};
    }
    // Directions are turned and flipped in y but not scaled, so unit axes stay unit length.
    V3 dirToScreen(V3 d, int space) const
    {
        if (space == 2)
            return d;
        const V3 r = (space == 1 ? body : head).apply(d);
        return {r.x, -r.y, r.z};
    }

    // Hands out the next slot cleared to its defaults, or null when the table is full; callers
    // must check.
    LSolid *newSolid()
    {
        if (sc.solidCount >= kMaxSolids)
            return nullptr;
        LSolid &s = sc.solids[sc.solidCount++];
        s = LSolid{};
        return &s;
    }

    // Adds nothing when the table is full, so an index taken before the call must be checked
    // against solidCount afterwards.
    void addBody(int role, V3 c, float rot, V3 radii, float blend, uint32_t color, int finish, int parent, bool casts)
    {
        LSolid *s = newSolid();
        if (!s)
            return;
        s->center = c;
        axesAboutZ(s->axes, rot);
        s->radii = radii;
        s->color = color;
        s->kind = -1;
        s->instance = kBodyInstance;
        s->finish = finish;
        s->blend = blend;
        s->parent = parent;
        s->space = 1;
        s->role = role;
        s->castsShadow = casts;
    }
    // Mirrors the centre in x and turns the rotation the other way, which gives the true mirror
    // image about the middle.
    void addPair(int role, V3 c, float rot, V3 radii, float blend, uint32_t color, int finish, int parent)
    {
        addBody(role, c, rot, radii, blend, color, finish, parent, false);
        addBody(role, {-c.x, c.y, c.z}, -rot, radii, blend, color, finish, parent, false);
    }
};

} // namespace

void BuildScene(Scene &sc, const SpecCopy &spec, const Pose &pose, int width, int height)
{
    using namespace PartKind;
    Builder b{sc, spec, pose, {}, {}, std::max(pose.size, 2.f), {}};
    b.head = rotation(pose.yaw, pose.pitch, pose.roll);
    // The body follows only a part of the head's turn, so a moving head bends against the
    // shoulders.
    b.body = rotation(0.3f * pose.yaw, 0.06f * pose.pitch, 0.25f * pose.roll);
    const float S = b.S;
    b.anchor = {pose.cx, pose.cy + 1.1f * S, -0.15f * S};

    sc.solidCount = sc.headSolidCount = sc.markCount = 0;
    sc.screenSolidCount = sc.screenMarkCount = sc.groupCount = 0;
    sc.S = S;
    sc.width = width;
    sc.height = height;
    sc.anchor = b.anchor;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // B is the transpose of the body rotation, which for a rotation is also its inverse;
            // Bt is the rotation as it stands.
            sc.B[i][j] = b.body.m[j][i];
            sc.Bt[i][j] = b.body.m[i][j];
        }

    const int count = std::clamp(spec.count, 0, kMaxParts);
    uint32_t skullColor = 0xC8A27A, bumpColor = 0;
    bool hasSkull = false, hasBump = false;
    for (int i = 0; i < count; ++i) {
        if (!hasSkull && spec.parts[i].kind == Skull) {
            skullColor = spec.parts[i].color;
            hasSkull = true;
        }
        if (!hasBump && spec.parts[i].kind == Bump) {
            bumpColor = spec.parts[i].color;
            hasBump = true;
        }
    }
    int firstSkull = -1;
    if (!hasSkull) {
        // Without a skull part a unit sphere takes slot 0, so that the other parts have a surface
        // to land on.
        LSolid &s = sc.solids[sc.solidCount++];
        s = LSolid{};
        s.radii = {1.f, 1.f, 1.f};
        axesAboutZ(s.axes, 0.f);
        s.color = skullColor;
        s.kind = Skull;
        s.instance = -1;
        s.finish = 1;
        s.castsShadow = true;
        firstSkull = 0;
        ++sc.headSolidCount;
    }

    const float mouth = clamp01(pose.mouth);
    int instance = 0;
    for (int pi = 0; pi < count; ++pi) {
        const AvatarPart &part = spec.parts[pi];
        for (int side = 1; side >= -1; side -= 2) {
            if (side < 0 && !part.mirror)
                break;
            // Counted before any part can be skipped, so a closing mouth or a full table does not
            // renumber the parts that follow.
            const int inst = instance++;
            float x = float(side) * part.x, y = part.y;
            // The lower bound keeps the later divisions by radii finite.
            float rx = std::clamp(part.rx, 0.004f, 3.f), ry = std::clamp(part.ry, 0.004f, 3.f);
            const float rz = std::clamp(part.rz, 0.004f, 3.f);
            const float phi = float(side) * part.roll;
            // The eye is chosen by the side the part ends up on, so each half of a mirrored pair
            // follows its own eye.
            const float eye = clamp01(x >= 0.f ? pose.eyeRight : pose.eyeLeft);
            const int32_t kind = part.kind;
            if (part.lid && kind != Eye && kind != Pupil && kind != Iris) {
                // A closing lid squashes the part to a tenth of its height and lifts it slightly.
                // With ry = 0.2 and the eye shut, y rises by 0.045 and ry becomes 0.02.
                const float s = 0.1f + 0.9f * tandro::smoothstep(eye);
                y += 0.25f * ry * (1.f - s);
                ry *= s;
            }
            if (part.jaw) {
                // The tongue only sinks with the jaw, the teeth stay put, and other jaw parts also
                // open: height runs from 18 to 100 percent while width narrows by up to 12. Shifts
                // use ry before it is scaled.
                if (kind == Tongue) {
                    y -= 0.25f * ry * mouth + 0.07f * mouth;
                } else if (kind != Teeth) {
                    y -= 0.35f * ry * mouth + 0.07f * mouth;
                    ry *= 0.18f + 0.82f * mouth;
                    rx *= 1.f - 0.12f * mouth;
                }
            }
            int hit = -1;
            float t = 0.f;
            V3 n{0.f, 0.f, 1.f};
            if (kind != Skull)
                for (int j = 0; j < sc.solidCount; ++j) {
                    if (sc.solids[j].space != 0)
                        continue;
                    float tj = 0.f;
                    V3 nj;
                    if (RayHit(sc.solids[j], x, y, tj, nj) && (hit < 0 || tj > t)) {
                        hit = j;
                        t = tj;
                        n = nj;
                    }
                }
            // Builds a frame on the surface whose T stays level. For a normal pointing straight up
            // or down T would vanish, so the x axis stands in. A normal of (0, 0, 1) gives T = (1,
            // 0, 0) and Bv = (0, 1, 0).
            V3 T = V3{n.z, 0.f, -n.x};
            const float tl = std::sqrt(dot(T, T));
            T = tl < 1e-3f ? V3{1.f, 0.f, 0.f} : T * (1.f / tl);
            const V3 Bv = cross(n, T);
            const float cphi = std::cos(phi), sphi = std::sin(phi);
            const V3 u = T * cphi + Bv * sphi, v = Bv * cphi - T * sphi;

            const int style = markStyle(part);
            if (style >= 0) {
                if (style == MarkOpening && mouth < 0.02f)
                    continue;
                if (sc.markCount >= kMaxMarks)
                    continue;
                SurfaceMark &m = sc.marks[sc.markCount++];
                m = SurfaceMark{};
                m.center = {x, y, t};
                m.axes[0] = u;
                m.axes[1] = v;
                m.axes[2] = n;
                m.rx = rx;
                m.ry = ry;
                // A mark is flat while the surface curves away beneath it by about half the
                // squared radius on a unit sphere. With rz = 0.02 and a larger radius of 0.4 the
                // depth is 0.02 + 0.088 + 0.03 = 0.138.
                m.thickness = rz + 0.55f * std::max(rx, ry) * std::max(rx, ry) + 0.03f;
                m.color = part.color;
                m.style = style;
                m.instance = inst;
                m.finish = part.finish == 1 || part.finish == 2 ? part.finish : 0;
                // Ties a pupil or iris to the eyeball it landed on. The index refers to the solids
                // here and is translated to a screen index later.
                if ((kind == Pupil || kind == Iris) && hit >= 0 && sc.solids[hit].isEye) {
                    m.parent = hit;
                    if (m.finish == 0)
                        m.finish = 2;
                }
                continue;
            }
            if (sc.headSolidCount >= kMaxHeadSolids || sc.solidCount >= kMaxSolids)
                continue;
            // The slot is filled before it is counted, and solidCount rises only at the end of the
            // pass. Until then its index equals solidCount, which firstSkull relies on.
            LSolid &s = sc.solids[sc.solidCount];
            s = LSolid{};
            s.finish = part.finish >= 1 && part.finish <= 3 ? part.finish : glossyKind(kind) ? 2 : 1;
            s.blend = std::clamp(part.blend, 0.f, 0.45f);
            s.radii = {rx, ry, rz};
            s.color = part.color;
            s.kind = kind;
            s.instance = inst;
            s.space = 0;
            s.role = HeadPart;
            s.castsShadow = true;
            if (kind == Nose || kind == Eye) {
                if (hit >= 0) {
                    // Moved out along the normal by a share of its depth, so it follows the tilt
                    // of the surface instead of facing straight ahead.
                    s.center = V3{x, y, t} + n * ((kind == Nose ? 0.55f : 0.3f) * rz);
                    s.axes[0] = u;
                    s.axes[1] = v;
                    s.axes[2] = n;
                    s.parent = s.blend > 0.f ? hit : -1;
                } else {
                    s.center = {x, y, 0.f};
                    axesAboutZ(s.axes, phi);
                    s.parent = s.blend > 0.f ? kFirstSkull : -1;
                }
                if (kind == Eye) {
                    // A closing eye flattens and sinks. Shut, k is 0.45, so with rz = 0.1 the
                    // depth radius becomes 0.045 and the centre moves back by 0.044.
                    const float k = 0.45f + 0.55f * tandro::smoothstep(eye);
                    s.center = s.center - s.axes[2] * (0.8f * rz * (1.f - k));
                    s.radii.z = rz * k;
                    s.isEye = true;
                    s.eyeOpen = eye;
                    // The lid takes the colour of the surface under the eye, or of the last patch
                    // painted there. Only patches listed before the eye are found.
                    s.lidColor = hit >= 0 ? sc.solids[hit].color : hasSkull ? skullColor : part.color;
                    const V3 seat{x, y, t};
                    for (int mi = 0; mi < sc.markCount; ++mi) {
                        const SurfaceMark &m = sc.marks[mi];
                        if (m.style != MarkPatch || m.parent >= 0)
                            continue;
                        const V3 p = seat - m.center;
                        // Coordinates inside the patch, scaled so that its rim is at 1 and its
                        // thickness ends at 1 on both sides.
                        const float lu = dot(p, m.axes[0]) / m.rx, lv = dot(p, m.axes[1]) / m.ry;
                        const float ln = dot(p, m.axes[2]) / m.thickness;
                        if (lu * lu + lv * lv < 1.f && std::fabs(ln) < 1.f)
                            s.lidColor = m.color;
                    }
                }
            } else {
                // Half sunk into the surface below, so muzzles, cheeks and whiskers stand out of the head.
                s.center = {x, y, kind == Skull || hit < 0 ? 0.f : t - 0.5f * rz};
                axesAboutZ(s.axes, phi);
                if (kind == Skull) {
                    // Later skulls hang on the first one. The first has no parent, since
                    // firstSkull is still negative when it is built.
                    s.parent = s.blend > 0.f && firstSkull >= 0 ? kFirstSkull : -1;
                    if (firstSkull < 0)
                        firstSkull = sc.solidCount;
                } else {
                    s.parent = s.blend > 0.f ? (hit >= 0 ? hit : kFirstSkull) : -1;
                }
            }
            ++sc.solidCount;
            ++sc.headSolidCount;
        }
    }
    // Parts may come before the skull they blend with, so the placeholder is replaced only now.
    // The first skull itself must not become its own parent.
    for (int i = 0; i < sc.solidCount; ++i)
        if (sc.solids[i].parent == kFirstSkull)
            sc.solids[i].parent = firstSkull != i ? firstSkull : -1;

    // Body and garment.
    const uint32_t g = spec.garment <= GarmentKind::Tee ? spec.garment : uint32_t(GarmentKind::None);
    const bool worn = g != GarmentKind::None, tee = g == GarmentKind::Tee, hoodie = g == GarmentKind::Hoodie;
    sc.garment = g;
    const uint32_t bodyColor = worn ? spec.garmentColor : skullColor;
    const int bodyFinish = worn ? 3 : 1;
    // A neck colour of 0 means none was given, and a slightly darker skull colour is used.
    const uint32_t neckColor = spec.neckColor ? spec.neckColor : scaled(skullColor, 0.9f);
    rgbOf(bodyColor, sc.body);
    rgbOf(spec.trimColor, sc.trim);
    rgbOf(neckColor, sc.neck);
    rgbOf(bumpColor, sc.belly);
    auto channelGap = [](uint32_t a, uint32_t c) {
        int sum = 0;
        for (int s = 0; s < 24; s += 8)
            sum += std::abs(int(a >> s & 0xFF) - int(c >> s & 0xFF));
        return sum;
    };
    // The belly shows only on a bare body and when it stands out: a difference of 16 in each of
    // the three channels just reaches 48.
    sc.hasBelly = !worn && hasBump && channelGap(bumpColor, skullColor) >= 48;

    const int torso = sc.solidCount;
    b.addBody(Torso, {0.f, -0.8f, -0.1f}, 0.f, {tee ? 0.86f : 0.9f, 0.88f, 0.56f}, 0.f, bodyColor, bodyFinish, -1,
              false);
    // If the torso found no room, the solids after it get no parent rather than a wrong index.
    const int parent = sc.solidCount > torso ? torso : -1;
    b.addPair(Shoulder, {tee ? 0.56f : 0.6f, -0.36f, -0.14f}, -0.36f, {0.46f, 0.25f, 0.34f}, 0.36f, bodyColor,
              bodyFinish, parent);
    if (tee) {
        b.addPair(TeeSleeve, {0.92f, -0.7f, -0.14f}, 0.1f, {0.32f, 0.42f, 0.36f}, 0.16f, spec.garmentColor, 3, parent);
        b.addPair(TeeArm, {0.95f, -1.6f, -0.16f}, 0.06f, {0.24f, 0.95f, 0.27f}, 0.05f, neckColor, 1, parent);
    } else {
        b.addPair(Arm, {0.95f, -1.2f, -0.14f}, 0.07f, {0.32f, 0.95f, 0.36f}, 0.22f, bodyColor, bodyFinish, parent);
    }
    b.addBody(LowerTorso, {0.f, -2.2f, -0.12f}, 0.f, {1.f, 1.4f, 0.58f}, 0.3f, bodyColor, bodyFinish, parent, false);
    if (hoodie) {
        b.addBody(Hood, {0.f, 0.16f, -0.44f}, 0.f, {0.66f, 0.46f, 0.34f}, 0.16f, bodyColor, bodyFinish, parent, true);
        b.addBody(HoodSide, {0.4f, -0.02f, -0.04f}, -0.42f, {0.25f, 0.33f, 0.27f}, 0.14f, bodyColor, bodyFinish, parent,
                  true);
        b.addBody(HoodSide, {-0.4f, -0.02f, -0.04f}, 0.42f, {0.25f, 0.33f, 0.27f}, 0.14f, bodyColor, bodyFinish, parent,
                  true);
        for (int i = -1; i <= 1; i += 2) {
            const float x = 0.15f * float(i);
            float d = 0.35f;
            bool any = false;
            // Lays each string on the frontmost body surface at its height, starting from the
            // torso so that head solids are left out. Strings already placed are skipped, or one
            // would rest on another. Where nothing is hit, depth 0.35 is used.
            for (int j = torso; j < sc.solidCount; ++j) {
                const LSolid &s = sc.solids[j];
                if (s.space != 1 || s.role == Drawstring || s.role == DrawstringTip)
                    continue;
                float t = 0.f;
                V3 nn;
                if (RayHit(s, x, -0.46f, t, nn) && (!any || t > d)) {
                    d = t;
                    any = true;
                }
            }
            b.addBody(Drawstring, {x, -0.46f, d + 0.012f}, 0.06f * float(i), {0.022f, 0.3f, 0.022f}, 0.f,
                      spec.trimColor, 3, -1, true);
            b.addBody(DrawstringTip, {x + 0.018f * float(i), -0.77f, d + 0.022f}, 0.06f * float(i),
                      {0.03f, 0.052f, 0.03f}, 0.f, scaled(spec.trimColor, 0.86f), 2, -1, true);
        }
    }
    // The neck joins a point that moves with the head to one that moves with the body, so it is
    // built directly in screen space. Its long axis runs between the two, and its length grows
    // with their distance.
    if (LSolid *neck = b.newSolid()) {
        const V3 A = b.toScreen({0.f, -0.42f, -0.1f}, 0), Bp = b.toScreen({0.f, 0.05f, -0.08f}, 1);
        const V3 ab = A - Bp;
        const float len = std::sqrt(dot(ab, ab));
        neck->center = (A + Bp) * 0.5f;
        // When the two ends meet there is no direction to take, so the neck points straight up; y
        // runs down on the screen.
        const V3 ly = len > 0.001f ? ab * (1.f / len) : V3{0.f, -1.f, 0.f};
        const V3 lx = normalized(cross(ly, {0.f, 0.f, 1.f}), {0.f, 0.f, 1.f});
        neck->axes[0] = lx;
        neck->axes[1] = ly;
        neck->axes[2] = normalized(cross(lx, ly), {0.f, 0.f, 1.f});
        neck->radii = {0.3f * S, 0.55f * S + len / 2.f, 0.28f * S};
        neck->finish = 1;
        neck->kind = -1;
        neck->instance = kBodyInstance;
        neck->space = 2;
        neck->role = Neck;
        // Above a garment the neck is a shape of its own colour; on a bare body it melts into the
        // torso.
        if (worn) {
            neck->color = neckColor;
        } else {
            neck->color = skullColor;
            neck->blend = 0.25f;
            neck->parent = parent;
        }
    }

    // Smooth-union groups: a blended solid joins its parent's group.
    int groupOf[kMaxSolids];
    // One pass settles every solid whose parent comes earlier. Those left at -1 here have a valid
    // parent, so the passes below may index it without a check.
    for (int i = 0; i < sc.solidCount; ++i) {
        const LSolid &s = sc.solids[i];
        groupOf[i] = -1;
        if (s.blend > 0.f && s.parent >= 0 && s.parent < sc.solidCount && s.parent != i) {
            if (s.parent < i && groupOf[s.parent] >= 0)
                groupOf[i] = groupOf[s.parent];
            else
                continue; // a parent without a group yet: resolved below
        }
        if (groupOf[i] < 0)
            groupOf[i] = sc.groupCount++;
    }
    // Carries groups along links that point forward in the table. Whatever is still open
    // afterwards, such as a ring of parents, starts its own group.
    for (int pass = 0; pass < 4; ++pass)
        for (int i = 0; i < sc.solidCount; ++i)
            if (groupOf[i] < 0 && groupOf[sc.solids[i].parent] >= 0)
                groupOf[i] = groupOf[sc.solids[i].parent];
    for (int i = 0; i < sc.solidCount; ++i)
        if (groupOf[i] < 0)
            groupOf[i] = sc.groupCount++;

    int screenOf[kMaxSolids];
    // Writes the screen solids group by group, so that each group is one unbroken run; the sampler
    // closes a group as soon as the number changes. screenOf keeps the new place of each solid.
    for (int gi = 0; gi < sc.groupCount; ++gi) {
        SolidGroup &grp = sc.groups[gi];
        grp.first = sc.screenSolidCount;
        grp.hasBody = false;
        for (int i = 0; i < sc.solidCount; ++i) {
            if (groupOf[i] != gi)
                continue;
            const LSolid &s = sc.solids[i];
            screenOf[i] = sc.screenSolidCount;
            ScreenSolid &o = sc.screenSolids[sc.screenSolidCount];
            const bool first = sc.screenSolidCount == grp.first;
            ++sc.screenSolidCount;
            grp.hasBody = grp.hasBody || s.space != 0;
            o = ScreenSolid{};
            o.center = b.toScreen(s.center, s.space);
            for (int k = 0; k < 3; ++k)
                o.axes[k] = b.dirToScreen(s.axes[k], s.space);
            const float scale = s.space == 2 ? 1.f : S;
            // No radius falls below 0.35 px, so the inverses stay finite and thin parts do not
            // vanish.
            const V3 r{std::max(s.radii.x * scale, 0.35f), std::max(s.radii.y * scale, 0.35f),
                       std::max(s.radii.z * scale, 0.35f)};
            o.invRadii = {1.f / r.x, 1.f / r.y, 1.f / r.z};
            const float ir[3] = {o.invRadii.x, o.invRadii.y, o.invRadii.z};
            o.gx = {o.axes[0].x * ir[0], o.axes[1].x * ir[1], o.axes[2].x * ir[2]};
            o.gy = {o.axes[0].y * ir[0], o.axes[1].y * ir[1], o.axes[2].y * ir[2]};
            o.gz = {o.axes[0].z * ir[0], o.axes[1].z * ir[1], o.axes[2].z * ir[2]};
            // With l0 a screen point p maps to l0 + gx * x + gy * y + gz * z, which has length 1
            // on the surface and 0 at the centre.
            o.l0 = (o.gx * o.center.x + o.gy * o.center.y + o.gz * o.center.z) * -1.f;
            const float gz2 = std::max(dot(o.gz, o.gz), 1e-12f);
            o.invLen = 1.f / gz2;
            // The depth at which the ray comes closest to the centre is linear in x and y, so
            // three numbers describe it. A sphere of radius 10 centred at (0, 0, 5) has gz 0.1 and
            // l0 -0.5 along z, which gives 0.05 * 100 = 5.
            o.z0c = -dot(o.l0, o.gz) * o.invLen;
            o.z0x = -dot(o.gx, o.gz) * o.invLen;
            o.z0y = -dot(o.gy, o.gz) * o.invLen;
            // The mapped point at that depth, with the part along gz removed. Its length alone
            // decides whether the ray hits: below 1 it does.
            o.p0c = o.l0 + o.gz * o.z0c;
            o.p0x = o.gx + o.gz * o.z0x;
            o.p0y = o.gy + o.gz * o.z0y;
            // An upper bound on how far p0 can move per pixel in any direction, which the caster
            // test needs.
            o.slope = std::sqrt(dot(o.p0x, o.p0x) + dot(o.p0y, o.p0y));
            const float rr[3] = {r.x, r.y, r.z};
            float e[3] = {};
            for (int k = 0; k < 3; ++k) {
                // Half the size of the box around a turned ellipsoid: on each screen axis, the
                // root of the summed squares of its scaled axes.
                const float c[3] = {o.axes[k].x * rr[k], o.axes[k].y * rr[k], o.axes[k].z * rr[k]};
                e[0] += c[0] * c[0];
                e[1] += c[1] * c[1];
                e[2] += c[2] * c[2];
            }
            o.extent = {std::sqrt(e[0]), std::sqrt(e[1]), std::sqrt(e[2])};
            sc.shadowTop[sc.screenSolidCount - 1] = o.center.z + 0.55f * o.extent.z;
            const float minExt = std::min(o.extent.x, o.extent.y);
            const float blendPx = s.blend * S;
            // The squared |p0| beyond which a sample ignores the solid. A blend of 4 px on a
            // smaller extent of 10 gives 1.65, squared about 2.72.
            o.reach2 = (blendPx + 2.5f) / std::max(minExt, 1.f) + 1.f;
            o.reach2 *= o.reach2;
            // The first solid of a group has nothing before it to blend with, whatever width it
            // was given.
            o.blendPx = first ? 0.f : blendPx;
            rgbOf(s.color, o.color);
            o.gloss = s.finish == 2 ? 1.f : 0.f;
            o.fabric = s.finish == 3 ? 1.f : 0.f;
            o.group = gi;
            o.instance = s.instance;
            o.kind = s.kind;
            o.role = s.role;
            o.space = s.space;
            o.castsShadow = s.castsShadow;
            o.isEye = s.isEye;
            o.eyeOpen = s.eyeOpen;
            rgbOf(s.lidColor, o.lidColor);
            o.alwaysRefine = s.isEye || o.gloss > 0.5f || minExt < 6.f;
            o.detail = 2.f * std::max(minExt, 1.f);
            const float gx = o.extent.x + blendPx + 3.5f, gy = o.extent.y + blendPx + 3.5f;
            o.box = {o.center.x - gx, o.center.y - gy, o.center.x + gx, o.center.y + gy};
            // The longest shadow this solid is given, and a margin for its soft edge. With S = 100
            // and a depth extent of 30, sh is 120 and m is 44. The box reaches only right and down
            // by the offset, opposite to the step toward the light in ReachOf.
            const float sh = std::min(0.6f * S + 2.f * o.extent.z, 1.6f * S), m = 0.35f * sh + 2.f;
            o.shadowBox = {o.center.x - o.extent.x - m, o.center.y - o.extent.y - m,
                           o.center.x + o.extent.x + 0.42f * sh + m, o.center.y + o.extent.y + 0.55f * sh + m};
        }
        grp.end = sc.screenSolidCount;
    }

    for (int i = 0; i < sc.markCount; ++i) {
        const SurfaceMark &m = sc.marks[i];
        ScreenMark &o = sc.screenMarks[sc.screenMarkCount++];
        o = ScreenMark{};
        o.center = b.toScreen(m.center, 0);
        // Divided by the radii in pixels, so a dot product with an offset from the centre runs
        // from -1 to 1 across the mark.
        o.u = b.dirToScreen(m.axes[0], 0) * (1.f / (m.rx * S));
        o.v = b.dirToScreen(m.axes[1], 0) * (1.f / (m.ry * S));
        o.n = b.dirToScreen(m.axes[2], 0) * (1.f / (m.thickness * S));
        rgbOf(m.color, o.color);
        o.style = m.style;
        o.instance = m.instance;
        o.parent = m.parent >= 0 && m.parent < sc.solidCount ? screenOf[m.parent] : -1;
        o.finish = m.finish;
        o.alwaysRefine = m.style >= MarkGlint || std::min(m.rx, m.ry) * S < 4.f;
        o.detail = m.style == MarkBlush ? 1e9f : 2.f * S * std::min(m.rx, m.ry);
        // Uses the larger radius both ways, so the box holds at any rotation of the mark.
        const float e = std::max(m.rx, m.ry) * S + 3.f;
        o.box = {o.center.x - e, o.center.y - e, o.center.x + e, o.center.y + e};
    }

    // The pixel box of everything drawn, and the bins under it.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < sc.screenSolidCount; ++i) {
        const Box &bx = sc.screenSolids[i].box;
        minX = std::min(minX, bx.left);
        minY = std::min(minY, bx.top);
        maxX = std::max(maxX, bx.right);
        maxY = std::max(maxY, bx.bottom);
    }
    sc.boxLeft = sc.boxTop = sc.boxRight = sc.boxBottom = 0;
    if (sc.screenSolidCount > 0 && minX <= maxX && minY <= maxY) {
        // Clamped before the cast, since converting a float beyond the range of int is undefined;
        // a value that is not finite counts as 0.
        auto whole = [](float v) {
            return std::isfinite(v) ? int(std::trunc(std::clamp(v, -1e6f, 1e6f))) : 0;
        };
        // Adds a margin, then aligns the left and top to multiples of 8 and the right and bottom
        // to even numbers before clipping to the frame. A minX of 21.7 gives 16 and a maxX of 50.2
        // gives 52.
        const int left = (std::max(whole(minX), 2) - 2) & ~7, top = (std::max(whole(minY), 2) - 2) & ~7;
        const int right = std::min((whole(maxX) + 3) & ~1, width), bottom = std::min((whole(maxY) + 3) & ~1, height);
        if (left < right && top < bottom) {
            sc.boxLeft = left;
            sc.boxTop = top;
            sc.boxRight = right;
            sc.boxBottom = bottom;
        }
    }
    if (sc.boxRight <= sc.boxLeft || sc.binWidth <= 0 || sc.binHeight <= 0)
        return;
    // One bin beyond the box on the right and below: the grid's last corners sample there.
    const int bx0 = sc.boxLeft / kBinSize, by0 = sc.boxTop / kBinSize;
    const int bx1 = std::min((sc.boxRight + 8) / kBinSize, sc.binWidth - 1);
    const int by1 = std::min((sc.boxBottom + 8) / kBinSize, sc.binHeight - 1);
    // Only bins in this range are emptied and refilled; those outside keep what they held, so
    // samples should come from within it.
    for (int by = by0; by <= by1; ++by)
        for (int bx = bx0; bx <= bx1; ++bx) {
            const size_t k = size_t(by) * size_t(sc.binWidth) + size_t(bx);
            sc.binSolidCount[k] = sc.binShadowCount[k] = sc.binMarkCount[k] = 0;
        }
    auto each = [&](const Box &bx, auto &&fn) {
        auto cell = [](float v, int lo, int hi) {
            return std::clamp(int(std::floor(std::clamp(v, -1e6f, 1e6f) / float(kBinSize))), lo, hi);
        };
        // Boxes wholly outside are turned away first, because the clamping in cell would otherwise
        // file them under the edge bins.
        if (bx.right < float(bx0 * kBinSize) || bx.bottom < float(by0 * kBinSize) ||
            bx.left >= float((bx1 + 1) * kBinSize) || bx.top >= float((by1 + 1) * kBinSize))
            return;
        const int x0 = cell(bx.left, bx0, bx1), x1 = cell(bx.right, bx0, bx1);
        const int y0 = cell(bx.top, by0, by1), y1 = cell(bx.bottom, by0, by1);
        for (int by = y0; by <= y1; ++by)
            for (int bxi = x0; bxi <= x1; ++bxi)
                fn(size_t(by) * size_t(sc.binWidth) + size_t(bxi));
    };
    // Indices are stored in a byte, hence the limit. Going upward keeps each group together in
    // every list, and a full bin drops the solids that come last.
    for (int i = 0; i < sc.screenSolidCount && i < 255; ++i) {
        const ScreenSolid &s = sc.screenSolids[i];
        each(s.box, [&](size_t k) {
            if (sc.binSolidCount[k] < kBinSolids)
                sc.binSolids[k * kBinSolids + sc.binSolidCount[k]++] = uint8_t(i);
        });
        if (s.castsShadow)
            each(s.shadowBox, [&](size_t k) {
                if (sc.binShadowCount[k] < kBinShadows)
                    sc.binShadows[k * kBinShadows + sc.binShadowCount[k]++] = uint8_t(i);
            });
    }
    for (int i = 0; i < sc.screenMarkCount && i < 255; ++i)
        each(sc.screenMarks[i].box, [&](size_t k) {
            if (sc.binMarkCount[k] < kBinMarks)
                sc.binMarks[k * kBinMarks + sc.binMarkCount[k]++] = uint8_t(i);
        });
    // Drop from each bin's list the casters the shading loop would skip at every point of
    // the bin and every shadow length, and order the rest from the highest top down: the
    // loop keeps only the strongest shadow, so it may stop at the first caster too low for
    // the point. Sample points lie inside the frame.
    CasterReach reach[256];
    bool haveReach[256] = {};
    // The greatest shadow length, the same 1.6 S that caps the shadow boxes, nudged up against
    // rounding.
    const double H = double(1.6f * sc.S) * (1.0 + 1e-6);
    const double extent = double(width) + double(height) + H;
    for (int by = by0; by <= by1; ++by)
        for (int bx = bx0; bx <= bx1; ++bx) {
            const size_t k = size_t(by) * size_t(sc.binWidth) + size_t(bx);
            // The bin's area cut to the frame. A bin wholly beyond the frame has none, and its
            // casters are all kept and only sorted.
            const double x0 = bx * kBinSize, x1 = std::min(bx * kBinSize + kBinSize, width);
            const double y0 = by * kBinSize, y1 = std::min(by * kBinSize + kBinSize, height);
            const bool inside = x1 > x0 && y1 > y0;
            // Half the diagonal, the radius of the circle around the bin: a 30 by 40 area gives
            // 25, plus a small margin.
            const double rad = 0.5 * std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)) + 0.01;
            uint8_t *list = &sc.binShadows[k * kBinShadows];
            int kept = 0;
            for (int e = 0; e < sc.binShadowCount[k]; ++e) {
                const uint8_t ci = list[e];
                if (inside && sc.cullCasters) {
                    // A caster usually reaches several bins, so its terms are computed on first
                    // use and kept.
                    if (!haveReach[ci]) {
                        reach[ci] = ReachOf(sc.screenSolids[ci]);
                        haveReach[ci] = true;
                    }
                    if (OutOfReach(reach[ci], 0.5 * (x0 + x1), 0.5 * (y0 + y1), rad, H, extent))
                        continue;
                }
                const float top = sc.shadowTop[ci];
                // Filters and sorts in place. kept never passes e, so no unread entry is
                // overwritten. Tops 5, 9, 7 end as 9, 7, 5, and equal tops keep their order.
                int at = kept++;
                for (; at > 0 && sc.shadowTop[list[at - 1]] < top; --at)
                    list[at] = list[at - 1];
                list[at] = ci;
            }
            sc.binShadowCount[k] = uint8_t(kept);
        }
}

} // namespace tandro::fx::avatar
