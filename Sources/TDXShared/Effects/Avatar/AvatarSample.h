#pragma once
// One sample of the avatar scene at a screen point: the surfaces the ray meets, shaded and
// composited front to back, with the id, depth and smooth flag the block sampler refines by.

#include "AvatarScene.h"

namespace tandro::fx::avatar {

struct SampleOut
{
    float r = 0.f, g = 0.f, b = 0.f; // premultiplied by alpha
    float alpha = 0.f;
    float depth = -10000.f;
    uint32_t id = 0xFFFF;
    bool smooth = true;
};

struct Layer
{
    float depth = 0.f;
    float coverage = 0.f;
    int32_t group = 0;
    int32_t primary = 0; // screen-solid index
    V3 normal{0.f, 0.f, 1.f};
    float color[3] = {};
    float gloss = 0.f, fabric = 0.f;
    float seam = 0.f;
    float u = 0.f, v = 0.f; // primary's local coordinates at the surface
    bool seamFlag = false;
    int32_t pairCount = 0;
    int32_t pairSolid[6] = {};
    float pairWeight[6] = {};
};

struct Shaded
{
    float color[3] = {};
    uint32_t markHash = 0;
    uint32_t patternBits = 0;
    bool lidOverHalf = false;
};

void Sample(const Scene &scene, float x, float y, SampleOut &out);
// Lights one layer; clears `smooth` when the result has detail the block sampler must resolve.
void ShadeLayer(const Scene &scene, float x, float y, const Layer &layer, Shaded &out, bool &smooth);
float VignetteShade(const Vignette &v, float x, float y);

} // namespace tandro::fx::avatar
