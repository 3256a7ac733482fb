#pragma once
// The prop art: one function per picture, each drawing a fixed design in its own art units
// through a pen, and the table of every picture with its design size and mip resolution.
// The functions keep no state; any thread, one sheet per call.

#include "PropPen.h"

namespace tandro::fx::props {

using ArtFn = void (*)(Pen &);

struct ArtDef
{
    float w, h;  // design size in art units
    float scale; // pixels of the largest mip level per art unit
    ArtFn draw;
};

inline constexpr int kArtCount = 20;
extern const ArtDef kArt[kArtCount];

// One string of lights: a wire hung in half-sine spans with bulbs of size unit `bulb`.
struct LightsGeo
{
    float length, top, sag;
    int32_t spans, perSpan;
    float bulb;
};
inline constexpr LightsGeo kStripGeo{1000, 6, 44, 4, 4, 30};
inline constexpr LightsGeo kThumbGeo{100, 8, 22, 1, 4, 22};
inline constexpr uint32_t kBulbRgb[6] = {0xFF2E4D, 0xFFB51F, 0x22D46B, 0x2F7BFF, 0xFF4FC3, 0xFF7A1A};
inline constexpr uint32_t kBulbHot[6] = {0xFFC2CB, 0xFFF0B0, 0xC4FFD9, 0xC8DCFF, 0xFFD0F0, 0xFFD9B0};

void ArtBubble(Pen &pen);
float BubbleSdf(float x, float y);
void ArtLights(Pen &pen, const LightsGeo &geo);
void ArtLightsStrip(Pen &pen);
template <int N> void ArtGlow(Pen &pen);
void ArtPixelGlasses(Pen &pen);

void ArtSprout(Pen &pen);
void ArtRainbow(Pen &pen);
void ArtPizza(Pen &pen);
void ArtCapCrown(Pen &pen);
void ArtCapBrim(Pen &pen);
void ArtCapLogo(Pen &pen);

void ArtHalo(Pen &pen);
void ArtMask(Pen &pen);
void ArtCrown(Pen &pen);
void ArtHeart(Pen &pen);
float HeartSdf(float x, float y);
void ArtCatEars(Pen &pen);
// The mask's outline: 60 points, built once.
const std::vector<P2> &MaskPoly();

} // namespace tandro::fx::props
