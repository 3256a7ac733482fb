#pragma once
// The avatar's 3-D scene for one frame: ellipsoid solids in head and body space, flat marks
// laid on them, smooth-union groups, their screen forms and 16 x 16 pixel bins. Rebuilt from
// scratch for every frame; all storage is fixed so building allocates nothing.

#include "AvatarDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tandro::fx::avatar {

constexpr int kMaxParts = 112;
constexpr int kMaxHeadSolids = 176;
constexpr int kMaxSolids = 200;
constexpr int kMaxMarks = 160;
constexpr int kBinSolids = 40;
constexpr int kBinShadows = 40;
constexpr int kBinMarks = 28;
constexpr int kBinSize = 16;

struct V3
{
    float x = 0.f, y = 0.f, z = 0.f;
};

inline V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V3 normalized(V3 v, V3 fallback)
{
    const float l2 = dot(v, v);
    return l2 > 1e-24f ? v * (1.f / std::sqrt(l2)) : fallback;
}

// The head pose in frame pixels (y down) and radians; eyeRight is the eye on the picture's right.
struct Pose
{
    float cx = 0.f, cy = 0.f, size = 0.f;
    float yaw = 0.f, pitch = 0.f, roll = 0.f;
    float mouth = 0.f, eyeRight = 1.f, eyeLeft = 1.f;
};

// A value copy of an avatar that another thread may read while the original is in use.
struct SpecCopy
{
    int32_t count = 0;
    AvatarPart parts[kMaxParts];
    uint32_t background = 0;
    uint32_t garment = 0, garmentColor = 0, trimColor = 0, neckColor = 0;
    const AvatarSpec *source = nullptr;
};
void CopySpec(const AvatarSpec &spec, SpecCopy &copy);

enum Role : int32_t {
    HeadPart,
    Neck,
    Torso,
    Shoulder,
    Arm,
    LowerTorso,
    Hood,
    HoodSide,
    Drawstring,
    DrawstringTip,
    TeeSleeve,
    TeeArm
};

struct LSolid
{
    V3 center;
    V3 axes[3]; // local x, y, z as unit rows
    V3 radii;
    uint32_t color = 0;
    int32_t kind = -1;
    int32_t instance = 0;
    int32_t finish = 1;
    float blend = 0.f;
    int32_t parent = -1;
    int32_t space = 0; // 0 head, 1 body, 2 screen pixels
    int32_t role = HeadPart;
    bool castsShadow = false;
    float eyeOpen = 1.f;
    uint32_t lidColor = 0;
    bool isEye = false;
};

struct SurfaceMark
{
    V3 center;
    V3 axes[3]; // u, v, surface normal
    float rx = 0.f, ry = 0.f, thickness = 0.f;
    uint32_t color = 0;
    int32_t style = 0;
    int32_t instance = 0;
    int32_t parent = -1;
    int32_t finish = 0;
};

enum MarkStyle : int32_t { MarkPatch, MarkBlush, MarkGlint, MarkOpening, MarkTongue, MarkTeeth };

struct Box
{
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};

struct ScreenSolid
{
    // Local (unit-sphere) coordinates of screen point (X, Y, Z) = l0 + X gx + Y gy + Z gz.
    V3 l0, gx, gy, gz;
    // Closest approach of the ray through (X, Y): local point p0 and depth z0, both affine.
    V3 p0c, p0x, p0y;
    float z0c = 0.f, z0x = 0.f, z0y = 0.f;
    float invLen = 0.f; // 1 / |gz|^2
    V3 axes[3];         // screen-space unit axes
    V3 invRadii;
    V3 center;
    V3 extent;
    float reach2 = 0.f;
    // sqrt(|p0x|^2 + |p0y|^2): the silhouette's screen gradient g is at most slope |p0|.
    float slope = 0.f;
    float blendPx = 0.f;
    float color[3] = {};
    float gloss = 0.f, fabric = 0.f;
    int32_t group = 0, instance = 0, kind = -1, role = 0, space = 0;
    bool castsShadow = false, isEye = false;
    float eyeOpen = 1.f;
    float lidColor[3] = {};
    bool alwaysRefine = false;
    float detail = 0.f;
    Box box, shadowBox;
};

struct ScreenMark
{
    V3 center;
    V3 u, v, n; // scaled so the mark is the unit disc
    float color[3] = {};
    int32_t style = 0, instance = 0, parent = -1, finish = 0;
    bool alwaysRefine = false;
    float detail = 0.f;
    Box box;
};

struct SolidGroup
{
    int32_t first = 0, end = 0;
    bool hasBody = false;
};

struct Vignette
{
    float r = 0.f, g = 0.f, b = 0.f;
    float cx = 0.f, cy = 0.f;
    float invRadius = 1.f;
    float k = 0.f;
    bool transparent = false;
};
Vignette VignetteFor(uint32_t rgb, float cx, float cy, float width, float height, bool transparent);

struct Scene
{
    float S = 2.f;
    float B[3][3] = {}; // screen-relative head units to body coordinates
    float Bt[3][3] = {};
    V3 anchor;
    uint32_t garment = GarmentKind::None;
    float body[3] = {}, trim[3] = {}, neck[3] = {}, belly[3] = {};
    bool hasBelly = false;
    int32_t width = 0, height = 0;
    int32_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;

    int32_t solidCount = 0, headSolidCount = 0, markCount = 0;
    LSolid solids[kMaxSolids];
    SurfaceMark marks[kMaxMarks];
    int32_t screenSolidCount = 0, screenMarkCount = 0, groupCount = 0;
    ScreenSolid screenSolids[kMaxSolids];
    ScreenMark screenMarks[kMaxMarks];
    SolidGroup groups[kMaxSolids];
    // Per screen solid: its shadow falls on points more than 0.5 below this depth.
    float shadowTop[kMaxSolids] = {};

    // Bins: per bin one list of solids, one of shadow casters, one of marks.
    int32_t binWidth = 0, binHeight = 0;
    std::vector<uint8_t> binSolids, binShadows, binMarks;
    std::vector<uint8_t> binSolidCount, binShadowCount, binMarkCount;

    Vignette vignette;
    // Drop shadow casters out of reach of a bin's points from its list (off in tests, to
    // compare against the full lists).
    bool cullCasters = true;

    bool ensureBins(int width, int height);
    int binAt(float x, float y) const;
};

// Called for every sample and shaded layer: inline.
inline int Scene::binAt(float x, float y) const
{
    const int bx = std::clamp(int(std::clamp(x, 0.f, 1e6f)) / kBinSize, 0, std::max(binWidth - 1, 0));
    const int by = std::clamp(int(std::clamp(y, 0.f, 1e6f)) / kBinSize, 0, std::max(binHeight - 1, 0));
    return by * binWidth + bx;
}

bool RayHit(const LSolid &solid, float x, float y, float &t, V3 &normal);
void BuildScene(Scene &scene, const SpecCopy &spec, const Pose &pose, int width, int height);

inline float clamp01(float v)
{
    return v < 0.f ? 0.f : v > 1.f ? 1.f : v;
}

} // namespace tandro::fx::avatar
