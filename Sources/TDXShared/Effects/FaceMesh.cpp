/*
 * Builds face mesh points in picture pixels, with yaw and pitch, from ten outlines given as point
 * lists. The eyes come first: their centroids give a rough face-aligned frame, the eye corners
 * found in it give the final one, and the nose, lips, brows and jaw are then measured in that
 * frame. The nose tip's place against the eye line gives the pose, which in turn lets canonical
 * model points be projected where the outlines supply none. Between calls only the caller's
 * PoseCal carries anything over, so the same one has to be passed for the same face.
 */
#include "FaceMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandro::fx {

namespace lm {
// A ring: entries 0 and 10 are the mouth corners, 1 to 9 run along the upper edge, and entry 20 -
// i lies below entry i. lipLine and the closed-mouth fallback rely on this order, in the inner
// table too.
const int kLipsOuter[20] = {61, 185, 40, 39, 37, 0, 267, 269, 270, 409, 291, 375, 321, 405, 314, 17, 84, 181, 91, 146};
const int kLipsInner[20] = {78, 191, 80, 81, 82, 13, 312, 311, 310, 415, 308, 324, 318, 402, 317, 14, 87, 178, 88, 95};
const int kRightBrow[5] = {70, 63, 105, 66, 107};
const int kLeftBrow[5] = {300, 293, 334, 296, 336};
} // namespace lm

namespace {

// Paired by index with kRightBrow: brow() writes upper[i] and lower[i] at the same x, so both
// tables must keep the same direction.
const int kRightBrowLow[5] = {46, 53, 52, 65, 55};
const int kLeftBrowLow[5] = {276, 283, 282, 295, 285};
// Runs along the contour from the picture's left end to its right end, with the chin, 152, at
// index 10. The arc-length walk in buildMesh splits there.
const int kJaw[21] = {234, 93,  132, 58,  172, 136, 150, 149, 176, 148, 152,
                      377, 400, 378, 379, 365, 397, 288, 361, 323, 454};
const int kCorePoints[23] = {33,  133, 362, 263, 160, 159, 158, 144, 145, 153, 385, 386,
                             387, 380, 374, 373, 1,   2,   10,  50,  280, 21,  251};
// Upper and lower lid landmarks, paired by index; entry k sits at fraction kT[k] of the eye's
// width, counted from its left corner in the picture.
const int upR[3] = {160, 159, 158}, dnR[3] = {144, 145, 153};
const int upL[3] = {385, 386, 387}, dnL[3] = {380, 374, 373};
const float kT[3] = {0.3f, 0.5f, 0.7f};

// Model units with y pointing up, unlike the picture. The entry count is repeated in canon(), and
// buildMesh and FaceState carry some of these coordinates as literals, so a changed value has to
// be changed there as well.
const CanonPoint kCanon[50] = {
    {10, 0, 8.2618f, 4.4815f},          {151, 0, 6.5454f, 5.0273f},         {9, 0, 4.8860f, 5.3853f},
    {8, 0, 4.0190f, 5.2848f},           {168, 0, 3.2710f, 5.2360f},         {6, 0, 2.4733f, 5.7886f},
    {197, 0, 1.7284f, 6.3167f},         {195, 0, 1.0594f, 6.7746f},         {5, 0, 0.3657f, 7.2429f},
    {4, 0, -0.4632f, 7.5866f},          {1, 0, -1.1269f, 7.4756f},          {19, 0, -1.5011f, 7.1122f},
    {33, -4.4459f, 2.6640f, 3.1734f},   {133, -1.8564f, 2.5852f, 3.7579f},  {263, 4.4459f, 2.6640f, 3.1734f},
    {362, 1.8564f, 2.5852f, 3.7579f},   {127, -7.7431f, 2.3650f, -2.0052f}, {356, 7.7431f, 2.3650f, -2.0052f},
    {234, -7.6642f, 0.6731f, -2.4359f}, {454, 7.6642f, 0.6731f, -2.4359f},  {93, -7.5422f, -1.0493f, -2.4313f},
    {323, 7.5422f, -1.0493f, -2.4313f}, {116, -6.4652f, 0.9371f, 1.6899f},  {345, 6.4652f, 0.9371f, 1.6899f},
    {123, -6.3381f, -0.5293f, 1.8812f}, {352, 6.3381f, -0.5293f, 1.8812f},  {50, -4.7655f, -0.7016f, 3.5346f},
    {280, 4.7655f, -0.7016f, 3.5346f},  {98, -1.4056f, -1.7142f, 5.2411f},  {327, 1.4056f, -1.7142f, 5.2411f},
    {129, -1.7858f, -0.9783f, 4.8505f}, {358, 1.7858f, -0.9783f, 4.8505f},  {67, -3.5240f, 8.0060f, 3.7292f},
    {297, 3.5240f, 8.0060f, 3.7292f},   {109, -1.8914f, 8.2364f, 4.2750f},  {338, 1.8914f, 8.2364f, 4.2750f},
    {103, -5.1332f, 7.4856f, 2.6604f},  {332, 5.1332f, 7.4856f, 2.6604f},   {54, -6.2793f, 6.6154f, 1.4259f},
    {284, 6.2793f, 6.6154f, 1.4259f},   {21, -7.0880f, 5.4348f, 0.0996f},   {251, 7.0880f, 5.4348f, 0.0996f},
    {118, -4.4323f, 0.7221f, 3.5226f},  {347, 4.4323f, 0.7221f, 3.5226f},   {0, 0, -3.4064f, 5.9795f},
    {2, 0, -2.0890f, 6.0583f},          {13, 0, -3.9944f, 5.2195f},         {14, 0, -4.5424f, 5.4048f},
    {17, 0, -5.3651f, 5.5354f},         {152, 0, -9.4034f, 4.2645f}};

// Mean of the four eye corners 33, 133, 263 and 362 in kCanon, for example y = (2.6640 + 2.5852) /
// 2. It is the model point that project() places on the frame's origin.
constexpr float kEyeC[3] = {0.f, 2.6246f, 3.46565f};
// Distance between the two eyes' corner midpoints in model units: 2 * (4.4459 + 1.8564) / 2.
constexpr float kEyeDist = 6.3023f;

struct V2
{
    float x = 0, y = 0;
};
V2 operator+(V2 a, V2 b)
{
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b)
{
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, float s)
{
    return {a.x * s, a.y * s};
}
float len(V2 a)
{
    return std::hypot(a.x, a.y);
}

// An outline in picture pixels and the same points, index for index, in the coordinates of the
// last frame passed to express(). A closed one has an extra edge from its last point to its first.
struct Region
{
    std::vector<V2> points, local;
    bool closed = true;
};

// A rotated origin for measuring a tilted face. The axes must be perpendicular unit vectors, since
// toPicture undoes toLocal only then; lengths stay in pixels.
struct Frame
{
    V2 o, ax, ay;
    V2 toLocal(V2 p) const
    {
        const V2 d = p - o;
        return {d.x * ax.x + d.y * ax.y, d.x * ay.x + d.y * ay.y};
    }
    V2 toPicture(V2 l) const { return o + ax * l.x + ay * l.y; }
};

V2 centroid(const std::vector<V2> &pts)
{
    V2 c;
    if (pts.empty())
        return c;
    for (const V2 &p : pts)
        c = c + p;
    return c * (1.f / float(pts.size()));
}

void express(Region &r, const Frame &f, bool closed)
{
    r.closed = closed;
    r.local.clear();
    for (const V2 &p : r.points)
        r.local.push_back(f.toLocal(p));
}

// Smallest and largest local y of the outline at local x.
void envelope(const Region &r, float x, float &lo, float &hi)
{
    const auto &p = r.local;
    bool any = false;
    const size_t n = p.size();
    // Four points have four edges when closed and three when open; an empty outline has none,
    // which also keeps the modulo below from dividing by zero.
    const size_t edges = r.closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < edges; ++i) {
        const V2 a = p[i], b = p[(i + 1) % n];
        // Only edges lying wholly on one side are skipped, so one that merely touches x at an
        // endpoint still counts.
        if ((a.x < x && b.x < x) || (a.x > x && b.x > x))
            continue;
        float y;
        // An almost vertical edge would divide by nearly zero, so its middle height is taken.
        if (std::fabs(b.x - a.x) < 1e-6f)
            y = (a.y + b.y) * 0.5f;
        else
            y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (!any) {
            lo = hi = y;
            any = true;
        } else {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    if (any || n == 0) {
        if (!any)
            lo = hi = 0;
        return;
    }
    // x lies beyond the outline's ends: the point nearest in x gives both limits, so lo and hi
    // come back equal.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
        if (std::fabs(p[i].x - x) < std::fabs(p[best].x - x))
            best = i;
    lo = hi = p[best].y;
}

struct Rot
{
    float m[3][3];
};

// Maps model axes to view axes with y still up; all angles zero give the identity. Roll is
// measured in the picture, where y points down, and the signs here match that once project()
// subtracts the second row.
Rot makeRot(float yaw, float pitch, float roll)
{
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    return {{{cr * cy - sr * sp * sy, sr * cp, cr * sy + sr * sp * cy},
             {-sr * cy - cr * sp * sy, cr * cp, -sr * sy + cr * sp * cy},
             {-cp * sy, -sp, cp * cy}}};
}

float clampf(float v, float a, float b)
{
    return std::min(std::max(v, a), b);
}

// Ties keep the first point. An empty region yields index 0 twice, so callers must know that it
// has points before they index with the result.
void minMaxX(const Region &r, size_t &iMin, size_t &iMax)
{
    iMin = iMax = 0;
    for (size_t i = 1; i < r.local.size(); ++i) {
        if (r.local[i].x < r.local[iMin].x)
            iMin = i;
        if (r.local[i].x > r.local[iMax].x)
            iMax = i;
    }
}

} // namespace

const std::vector<int> &usedPoints()
{
    // Never destroyed: face threads may still build a mesh while the program exits.
    static const std::vector<int> &used = *new std::vector<int>([] {
        std::vector<int> v;
        // The search keeps a landmark listed in two tables from entering twice; FaceState steps
        // its filters once per entry, so a duplicate would be smoothed twice for one frame.
        auto add = [&v](const int *a, int n) {
            for (int i = 0; i < n; ++i)
                if (a[i] >= 0 && a[i] < kFacePoints && std::find(v.begin(), v.end(), a[i]) == v.end())
                    v.push_back(a[i]);
        };
        add(kCorePoints, 23);
        add(lm::kLipsOuter, 20);
        add(lm::kLipsInner, 20);
        add(lm::kRightBrow, 5);
        add(kRightBrowLow, 5);
        add(lm::kLeftBrow, 5);
        add(kLeftBrowLow, 5);
        add(kJaw, 21);
        return v;
    }());
    return used;
}

const CanonPoint *canon(int *count)
{
    if (count)
        *count = 50;
    return kCanon;
}

// points holds x, y pairs, region after region, with counts[k] points in region k. Each refusal
// comes before cal is touched, but out may already be partly written by then, so its contents mean
// nothing after false.
bool buildMesh(const float *points, const int32_t *counts, float dYaw, float dPitch, int width, int height,
               PoseCal &cal, RawFace &out)
{
    if (!points || !counts || width < 64 || height < 64)
        return false;
    Region reg[10];
    size_t at = 0;
    for (int k = 0; k < 10; ++k) {
        const int n = counts[k] < 0 ? 0 : counts[k];
        // A region is cut to 256 points, yet the read position moves on by its full count: after a
        // region of 300 the next one still starts 300 points later.
        const int keep = std::min(n, 256);
        for (int i = 0; i < keep; ++i) {
            const float x = points[2 * (at + size_t(i))], y = points[2 * (at + size_t(i)) + 1];
            // One bad coordinate refuses the whole set, because it would spread through centroids
            // and frames into nearly every landmark.
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
            reg[k].points.push_back({x, y});
        }
        at += size_t(n);
    }
    // Both eyes and the outer lips are required since the frames are built from them. The
    // remaining regions may be short or empty and have fallbacks below.
    if (reg[0].points.size() < 4 || reg[1].points.size() < 4 || reg[4].points.size() < 6)
        return false;
    std::fill(std::begin(out.x), std::end(out.x), 0.f);
    std::fill(std::begin(out.y), std::end(out.y), 0.f);
    auto put = [&out](int landmark, V2 p) {
        out.x[landmark] = p.x;
        out.y[landmark] = p.y;
    };

    // First frame, from the eye centroids.
    const V2 c0 = centroid(reg[0].points), c1 = centroid(reg[1].points);
    // Left and right are sides of the picture here, chosen by centroid x and not by region number.
    Region *eyeL = c0.x <= c1.x ? &reg[0] : &reg[1];
    Region *eyeR = eyeL == &reg[0] ? &reg[1] : &reg[0];
    const V2 cL = centroid(eyeL->points), cR = centroid(eyeR->points);
    const V2 lipsC = centroid(reg[4].points);
    // Puts the origin midway between a and b, x along them and y towards the lips. Eyes at (100,
    // 100) and (160, 100) with lips at y 170 give axes (1, 0) and (0, 1); lips above the eyes
    // would flip the second. Eyes closer than 6 pixels are refused, which also prevents a division
    // by zero.
    auto frameFrom = [&](V2 a, V2 b, Frame &f) -> bool {
        const float d = len(b - a);
        if (d < 6.f)
            return false;
        f.o = (a + b) * 0.5f;
        f.ax = (b - a) * (1.f / d);
        f.ay = {-f.ax.y, f.ax.x};
        const V2 m = lipsC - f.o;
        if (m.x * f.ay.x + m.y * f.ay.y < 0)
            f.ay = f.ay * -1.f;
        return true;
    };
    Frame f1;
    if (!frameFrom(cL, cR, f1))
        return false;

    // Brows to eyes by distance.
    Region *browL = &reg[2], *browR = &reg[3];
    const bool u2 = reg[2].points.size() >= 2, u3 = reg[3].points.size() >= 2;
    if (u2 && u3) {
        const V2 b2 = centroid(reg[2].points), b3 = centroid(reg[3].points);
        // The pairing with the shorter total distance wins, so the order in which the detector
        // lists the brows does not matter.
        if (len(b2 - cL) + len(b3 - cR) > len(b3 - cL) + len(b2 - cR))
            std::swap(browL, browR);
    } else if (u2 || u3) {
        // With a single usable brow, the nearer eye gets it and the other eye gets the short
        // region, for which brow() makes up a shape.
        Region *usable = u2 ? &reg[2] : &reg[3], *other = u2 ? &reg[3] : &reg[2];
        const V2 b = centroid(usable->points);
        if (len(b - cL) <= len(b - cR)) {
            browL = usable;
            browR = other;
        } else {
            browR = usable;
            browL = other;
        }
    }

    // Corners and lids in the first frame.
    express(*eyeL, f1, true);
    express(*eyeR, f1, true);
    size_t lMin, lMax, rMin, rMax;
    minMaxX(*eyeL, lMin, lMax);
    minMaxX(*eyeR, rMin, rMax);
    put(33, eyeL->points[lMin]);
    put(133, eyeL->points[lMax]);
    put(362, eyeR->points[rMin]);
    put(263, eyeR->points[rMax]);
    for (int k = 0; k < 3; ++k) {
        float lo, hi;
        // Local y grows towards the mouth, so lo is the upper lid and hi the lower. Corners at -50
        // and -10 put the first station at -50 + 0.3 * 40 = -38.
        const float xl = eyeL->local[lMin].x + kT[k] * (eyeL->local[lMax].x - eyeL->local[lMin].x);
        envelope(*eyeL, xl, lo, hi);
        put(upR[k], f1.toPicture({xl, lo}));
        put(dnR[k], f1.toPicture({xl, hi}));
        const float xr = eyeR->local[rMin].x + kT[k] * (eyeR->local[rMax].x - eyeR->local[rMin].x);
        envelope(*eyeR, xr, lo, hi);
        put(upL[k], f1.toPicture({xr, lo}));
        put(dnL[k], f1.toPicture({xr, hi}));
    }

    // Second frame, from the eye-corner centres.
    const V2 eL = (eyeL->points[lMin] + eyeL->points[lMax]) * 0.5f;
    const V2 eR = (eyeR->points[rMin] + eyeR->points[rMax]) * 0.5f;
    const float d = len(eR - eL);
    Frame f;
    if (d < 6.f || !frameFrom(eL, eR, f))
        return false;
    // The local points still belong to the first frame and must be rebuilt before they are read
    // again. The contour, nose and crest are open lines; a brow counts as closed from five points
    // on.
    express(*eyeL, f, true);
    express(*eyeR, f, true);
    express(reg[4], f, true);
    express(reg[5], f, true);
    express(reg[6], f, false);
    express(reg[7], f, false);
    express(reg[8], f, false);
    express(*browL, f, browL->points.size() >= 5);
    express(*browR, f, browR->points.size() >= 5);

    // Nose.
    const bool crest = reg[8].points.size() >= 2, nose = reg[7].points.size() >= 3;
    V2 tip, base;
    // The tip is the crest point nearest the mouth; the base takes the nose outline's mean x and
    // its lowest y.
    if (crest) {
        tip = reg[8].local[0];
        for (const V2 &p : reg[8].local)
            if (p.y > tip.y)
                tip = p;
    }
    if (nose) {
        float sx = 0, my = reg[7].local[0].y;
        for (const V2 &p : reg[7].local) {
            sx += p.x;
            my = std::max(my, p.y);
        }
        base = {sx / float(reg[7].local.size()), my};
    }
    if (crest && !nose)
        base = {tip.x, tip.y + 0.15f * d};
    else if (!crest && nose)
        tip = {base.x, base.y - 0.15f * d};
    else if (!crest && !nose) {
        tip = {0, 0.6f * d};
        base = {0, 0.75f * d};
    }
    // Tip and base must stay apart by a tenth of the eye distance. With d = 100, a base at 70 and
    // a tip at 65 move the tip to 56.
    if (base.y - tip.y < 0.1f * d)
        tip.y = base.y - 0.14f * d;
    put(1, f.toPicture(tip));
    put(2, f.toPicture(base));

    // Pose.
    const float roll = std::atan2(f.ax.y, f.ax.x);
    // Turning shifts the nose tip by the sine of yaw and shrinks the eye distance by its cosine,
    // so their ratio gives the tangent. The factor is kEyeDist / 4.00995, the latter being the
    // tip's model depth in front of the eyes. A tip.x of 0.1 d gives about 0.156 rad.
    const float e = std::atan(1.5716654f * tip.x / d);
    const float yawC = clampf(e, -1.4f, 1.4f);
    // Pixels per model unit. The floor of 0.25 on the cosine keeps the scale from exploding near
    // profile.
    const float s0 = d / (std::max(std::fabs(std::cos(yawC)), 0.25f) * kEyeDist);
    const float n = tip.y / s0;
    const float h = std::hypot(3.7515f, 4.00995f * std::cos(yawC));
    // In the model the tip lies 3.7515 below and 4.00995 in front of the eyes. The angle whose
    // cosine gives the seen drop, less the angle at rest, is the pitch; it is 0 when n is 3.7515
    // and positive when the tip rises towards the eyes. The clamp keeps acos defined when the drop
    // exceeds h.
    const float rawPitch = std::acos(clampf(n / h, -1.f, 1.f)) - std::atan2(4.00995f * std::cos(yawC), 3.7515f);
    // The first accepted face defines pitch 0. Later near-frontal ones pull the bias by 0.4 % a
    // call, so a bias of 0.10 and a raw pitch of 0.20 give 0.1004.
    if (!cal.has) {
        cal.pitchBias = rawPitch;
        cal.has = true;
    } else if (std::fabs(e) < 0.35f) {
        cal.pitchBias += (rawPitch - cal.pitchBias) * 0.004f;
    }
    const float rel = rawPitch - cal.pitchBias;
    float yaw = yawC, pitch = rel;
    if (std::isfinite(dYaw)) {
        // The detector supplies only the size of the angle, the geometry its sign. Its share grows
        // from 0 at 0.05 rad to 1 at 0.15: e = 0.10 and dYaw = -0.2 mix to about 0.15. Near zero,
        // where the sign could flicker, the detector has no say.
        const float g = std::fabs(e) > 1.4f ? 1.f : clampf((std::fabs(e) - 0.05f) / 0.1f, 0.f, 1.f);
        yaw = yawC * (1 - g) + g * std::copysign(std::fabs(dYaw), yawC);
    }
    if (std::isfinite(dPitch)) {
        // The same blend for pitch, between 0.08 and 0.25 rad away from the calibrated rest
        // position.
        const float g = clampf((std::fabs(rel) - 0.08f) / 0.17f, 0.f, 1.f);
        pitch = rel * (1 - g) + g * std::copysign(std::fabs(dPitch), rel);
    }
    out.yaw = clampf(yaw, -1.4f, 1.4f);
    out.pitch = clampf(pitch, -1.2f, 1.2f);
    const Rot R = makeRot(out.yaw, out.pitch, roll);
    const float sy = std::sin(out.yaw), sp = std::sin(out.pitch), cy = std::cos(out.yaw);
    // The square root is the length left of the model's eye axis after yaw and pitch, so projected
    // eyes land d pixels apart, as measured, unless the 0.25 floor applies.
    const float scale = d / (std::max(std::sqrt(cy * cy + sy * sy * sp * sp), 0.25f) * kEyeDist);
    // A parallel projection without perspective. The second row is subtracted because model y
    // points up and picture y down.
    auto project = [&](float vx, float vy, float vz) -> V2 {
        const float a = vx - kEyeC[0], b = vy - kEyeC[1], c = vz - kEyeC[2];
        return {f.o.x + scale * (R.m[0][0] * a + R.m[0][1] * b + R.m[0][2] * c),
                f.o.y - scale * (R.m[1][0] * a + R.m[1][1] * b + R.m[1][2] * c)};
    };

    // Lips.
    auto lipLine = [&](const Region &r, const int *table) {
        size_t iMin, iMax;
        minMaxX(r, iMin, iMax);
        const float x0 = r.local[iMin].x, x1 = r.local[iMax].x;
        // The corners are the detector's own points; the other 18 are read off the outline at
        // tenths of its width. Step 5 of the outer ring fills landmarks 0 and 17.
        put(table[0], r.points[iMin]);
        put(table[10], r.points[iMax]);
        for (int i = 1; i <= 9; ++i) {
            const float x = x0 + (x1 - x0) * float(i) / 10.f;
            float lo, hi;
            envelope(r, x, lo, hi);
            put(table[i], f.toPicture({x, lo}));
            put(table[20 - i], f.toPicture({x, hi}));
        }
    };
    lipLine(reg[4], lm::kLipsOuter);
    if (reg[5].points.size() >= 4) {
        lipLine(reg[5], lm::kLipsInner);
    } else {
        // Without a usable inner outline the mouth is taken as closed: each upper and lower inner
        // pair shares one point midway between the outer edges, so FaceState measures a zero gap.
        // The outer lips must already be placed.
        const V2 p61{out.x[61], out.y[61]}, p291{out.x[291], out.y[291]};
        put(78, p61 + (p291 - p61) * 0.08f);
        for (int k = 0; k <= 8; ++k) {
            const int a = lm::kLipsOuter[k + 1], b = lm::kLipsOuter[19 - k];
            const V2 mid = (V2{out.x[a], out.y[a]} + V2{out.x[b], out.y[b]}) * 0.5f;
            put(lm::kLipsInner[k + 1], mid);
            put(lm::kLipsInner[19 - k], mid);
        }
        put(308, p61 + (p291 - p61) * 0.92f);
    }

    // Brows.
    auto brow = [&](const Region &b, const Region &eye, bool left, const int *upper, const int *lower) {
        float bx0 = 0, bx1 = 0;
        if (!b.local.empty()) {
            size_t i0, i1;
            minMaxX(b, i0, i1);
            bx0 = b.local[i0].x;
            bx1 = b.local[i1].x;
        }
        // A line narrower than 0.15 d is not used as a brow. The made-up one spans the eye plus 15
        // % of its width on each side and sits 0.3 d above the upper lid.
        const bool ok = b.points.size() >= 2 && bx1 - bx0 >= 0.15f * d;
        size_t e0, e1;
        minMaxX(eye, e0, e1);
        const float a = eye.local[e0].x, bb = eye.local[e1].x;
        float lo, hi;
        envelope(eye, (a + bb) * 0.5f, lo, hi);
        const float lid = lo, pad = 0.15f * (bb - a);
        float start, end;
        // Both brow tables start at the end away from the nose, so the right-hand brow is walked
        // from large x to small.
        if (left) {
            start = ok ? bx0 : a - pad;
            end = ok ? bx1 : bb + pad;
        } else {
            start = ok ? bx1 : bb + pad;
            end = ok ? bx0 : a - pad;
        }
        for (int i = 0; i <= 4; ++i) {
            const float fr = float(i) / 4.f, x = start + (end - start) * fr;
            float top = lid - 0.3f * d, bottom = top;
            if (ok)
                envelope(b, x, top, bottom);
            // An open line has no thickness of its own, so a minimum applies: with d = 100, 5
            // pixels at the ends and 10 in the middle, spread evenly about the centre line.
            const float th = std::max(bottom - top, d * (0.05f + 0.05f * std::sin(std::numbers::pi_v<float> * fr)));
            const float mid = (top + bottom) * 0.5f;
            put(upper[i], f.toPicture({x, mid - th / 2}));
            put(lower[i], f.toPicture({x, mid + th / 2}));
        }
    };
    brow(*browL, *eyeL, true, lm::kRightBrow, kRightBrowLow);
    brow(*browR, *eyeR, false, lm::kLeftBrow, kLeftBrowLow);

    // Jaw.
    bool jawDone = false;
    const Region &ct = reg[6];
    if (ct.points.size() >= 5) {
        std::vector<V2> pts = ct.points, loc = ct.local;
        // Makes the contour run left to right like kJaw. Both lists are reversed together since
        // they share indices with arc.
        if (loc.front().x > loc.back().x) {
            std::reverse(pts.begin(), pts.end());
            std::reverse(loc.begin(), loc.end());
        }
        std::vector<float> arc(pts.size(), 0.f);
        for (size_t i = 1; i < pts.size(); ++i)
            arc[i] = arc[i - 1] + len(pts[i] - pts[i - 1]);
        const float L = arc.back();
        if (L > 0.8f * d) {
            // The x at which the model's chin, landmark 152, falls under the current pose; the
            // contour is searched for its chin there.
            const float xc = f.toLocal(project(0, -9.4034f, 4.2645f)).x;
            float chin = -1, bestY = -1e30f;
            for (size_t i = 0; i + 1 < loc.size(); ++i) {
                const float a = loc[i].x - xc, b = loc[i + 1].x - xc;
                if ((a > 0 && b > 0) || (a < 0 && b < 0))
                    continue;
                const float t = std::fabs(b - a) < 1e-6f ? 0.5f : clampf(-a / (b - a), 0.f, 1.f);
                const float y = loc[i].y + (loc[i + 1].y - loc[i].y) * t;
                // A contour can cross that x more than once, and the crossing nearest the bottom
                // of the face wins.
                if (y > bestY) {
                    bestY = y;
                    chin = arc[i] + (arc[i + 1] - arc[i]) * t;
                }
            }
            // Also catches the -1 left when nothing crossed. A chin too near either end would
            // crowd one half of the jaw, so the middle is used.
            if (chin < 0.2f * L || chin > 0.8f * L)
                chin = L / 2;
            for (int k = 0; k <= 20; ++k) {
                // Ten equal steps along the contour on each side of the chin: with L = 300 and the
                // chin at 120, k = 5 reads 60 and k = 15 reads 210.
                const float pos = k <= 10 ? chin * float(k) / 10.f : chin + (L - chin) * float(k - 10) / 10.f;
                size_t i = 0;
                // The bound stops at the last segment, so i + 1 stays a valid index even when
                // rounding puts pos past the end.
                while (i + 2 < arc.size() && arc[i + 1] < pos)
                    ++i;
                const float seg = arc[i + 1] - arc[i];
                const V2 p = seg < 1e-6f ? pts[i] : pts[i] + (pts[i + 1] - pts[i]) * ((pos - arc[i]) / seg);
                put(kJaw[k], p);
            }
            jawDone = true;
        }
    }
    if (!jawDone)
        for (int k = 0; k <= 20; ++k) {
            // A half ellipse through the model: k = 0 is landmark 234, k = 10 reaches the chin's
            // height of -9.4034, and k = 20 is landmark 454.
            const float a = float(k) * std::numbers::pi_v<float> / 20.f;
            put(kJaw[k],
                project(-7.6642f * std::cos(a), 0.6731f - 10.0765f * std::sin(a), -2.4359f + 6.7f * std::sin(a)));
        }

    // The outlines hold nothing for these five, so they come from the model under the measured
    // pose.
    put(10, project(0, 8.2618f, 4.4815f));
    put(50, project(-4.7655f, -0.7016f, 3.5346f));
    put(280, project(4.7655f, -0.7016f, 3.5346f));
    put(21, project(-7.088f, 5.4348f, 0.0996f));
    put(251, project(7.088f, 5.4348f, 0.0996f));
    return true;
}

} // namespace tandro::fx
