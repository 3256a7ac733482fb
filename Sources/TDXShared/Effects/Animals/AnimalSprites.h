#pragma once
// The animal stickers' part table, their sprites painted once with half-size levels, the
// one-time build of an animal's sprites on a background thread, the projection of a flat part
// onto the tracked head and the fixed-point bilinear fetch from a sprite level.

#include "Painters.h"

#include <cstdint>
#include <vector>

namespace tandro::fx::animals {

inline constexpr int kAnimalCount = 11;
inline constexpr float kSpritePx = 176; // level-0 pixels per part unit

struct PartDef
{
    Painter draw = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct AnimalDef
{
    const wchar_t *id;
    const wchar_t *name;
    PartDef ear;
    float earX, earY, earZ, earYaw, earPitch;
    PartDef nose;
    float noseY;
    PartDef whiskers;
    PartDef top;
    float topY, topZ;
    bool blush, tongue;
    float wiggle;
};

extern const AnimalDef kAnimals[kAnimalCount];
extern const PartDef kBlush, kTongue;

struct MipSprite
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int levels = 0;
    int w[6] = {};
    int h[6] = {};
    std::vector<uint32_t> px[6]; // A << 24 | R << 16 | G << 8 | B, premultiplied
};

// Ear, ear mirrored, nose, whiskers, whiskers mirrored, top.
struct AnimalSprites
{
    MipSprite part[6];
};

// Fills s with the painted part and its levels; levels stays 0 for a missing or oversized part.
void BuildSprite(MipSprite &s, const PartDef &def, bool mirror);
// The shared sprites once, then animal a's six sprites; publishes ready or failed. Never throws.
void BuildAnimal(int a);
// True when animal a is ready; the first call starts its build on a detached thread.
bool EnsureAssets(int a);
// Builds animal a on this thread unless it is built or building, then waits for it; true when ready.
bool BuildAnimalNow(int a);
// 0 not built, 3 building, 1 ready, 2 failed.
int AnimalState(int a);

const AnimalSprites &SpritesOf(int a);
const MipSprite &BlushLeft();
const MipSprite &BlushRight();
const MipSprite &TongueSprite();

struct Head
{
    float X[3], Y[3], Z[3];
    float scale;
    float spread;
};

struct PlacedSprite
{
    const MipSprite *sprite = nullptr;
    float x = 0, y = 0;
    float ux = 0, uy = 0, vx = 0, vy = 0;
    float alpha = 0;
};

PlacedSprite Place(const MipSprite *s, const Head &head, float x, float y, float yaw, float pitch, float roll,
                   float alpha);
uint32_t Sample(const uint32_t *px, int w, int h, int x16, int y16);
// Blends a placed sprite at opacity times its own into an NV12 frame (row stride = width), in 2 x 2
// blocks with one chroma sample each; only the even-sized part of an odd frame is touched.
void DrawPlaced(const PlacedSprite &p, float opacity, uint8_t *nv12, int width, int height);

} // namespace tandro::fx::animals
