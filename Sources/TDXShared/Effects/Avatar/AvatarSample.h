#pragma once
// One sample of the avatar scene at a screen point: the surfaces the ray meets, shaded and
// composited front to back, with the id, depth and smooth flag the block sampler refines by.

#include "AvatarScene.h"

#include <algorithm>

namespace tandro::fx::avatar {

struct SampleOut
{
    float r = 0.f, g = 0.f, b = 0.f; // premultiplied by alpha
    float alpha = 0.f;
    float depth = -10000.f;
    uint32_t id = 0xFFFF;
    bool smooth = true;
};

// Plain data without initialisers: the sampler keeps arrays of them on its stack and fills
// each before use.
struct Layer
{
    float depth;
    float coverage;
    int32_t group;
    int32_t primary; // screen-solid index
    V3 normal;
    float color[3];
    float gloss, fabric;
    float seam;
    float u, v; // primary's local coordinates at the surface
    bool seamFlag;
    int32_t pairCount;
    int32_t pairSolid[6];
    float pairWeight[6];
};

// Plain data like Layer: ShadeLayer writes every field.
struct Shaded
{
    float color[3];
    uint32_t markHash;
    uint32_t patternBits;
    bool lidOverHalf;
};

// Runs the sampler kernel chosen for this processor (see AvatarKernel.h).
void Sample(const Scene &scene, float x, float y, SampleOut &out);

inline float VignetteShade(const Vignette &v, float x, float y)
{
    const float u = (x - v.cx) * v.invRadius, w = (y - v.cy) * v.invRadius;
    const float r = std::min(u * u + w * w, 1.f);
    return 1.f + v.k * (0.7f - r) - 0.05f * r * r;
}

} // namespace tandro::fx::avatar
