#pragma once
// The studio looks' shapes on a tracked face: the face frame every shape is sized against,
// the eyebrow table, and the painters of brows, lips and facial hair through the kit.

#include "LookKit.h"

#include "FxFace.h"

namespace tandro::fx::looks {

// The lip contours, closed loops from mouth corner 61 over the upper lip.
inline constexpr int kLipsOuter[20] = {61,  185, 40,  39,  37,  0,  267, 269, 270, 409,
                                       291, 375, 321, 405, 314, 17, 84,  181, 91,  146};
inline constexpr int kLipsInner[20] = {78,  191, 80,  81,  82,  13, 312, 311, 310, 415,
                                       308, 324, 318, 402, 317, 14, 87,  178, 88,  95};

struct FaceFrame
{
    float E = 0;         // eye distance
    float H = 0;         // eye line to mouth, bounded to E..1.7 E
    float halfMouth = 0; // half the mouth width
    V2 axis{1, 0};       // mouth corner 61 to 291
    V2 down{0, 1};       // across the axis, towards the chin
    V2 noseBase;
    V2 centre; // between the eye line and the chin
    V2 upperLip[11];
    V2 lowerLip[11];
    V2 jaw[21];
};

// false when the face cannot carry a look: a landmark missing or far outside the picture,
// eyes too close together, a mouth too narrow.
bool BuildFrame(const Face &face, int width, int height, FaceFrame &frame);

struct BrowShape
{
    const wchar_t *id;
    const wchar_t *name;
    float headWidth, peakWidth, tailWidth, peakAt, start, end, arch, straightness, lift;
    int hairs;
    float hairLength, hairWidth, spread, fillStrength, hairAlpha;
    int reserved;
};
inline constexpr int kBrowCount = 6;
inline constexpr int kMoustacheCount = 6;
const BrowShape &BrowAt(int shape);
const wchar_t *MoustacheId(int style);
const wchar_t *MoustacheName(int style);

// sideA: the brow over the eye with corners 33 and 133.
void DrawBrow(const Face &face, const FaceFrame &frame, int shape, uint32_t colour, float alpha, Layer &layer,
              const Target &target, bool sideA);
// hole: leave the mouth opening out (live pictures) or fill it (thumbnails).
void DrawLips(const Face &face, const FaceFrame &frame, uint32_t colour, float alpha, Layer &layer,
              const Target &target, bool hole);
void DrawMoustache(const FaceFrame &frame, int style, uint32_t colour, float alpha, Layer &layer, const Target &target);

} // namespace tandro::fx::looks
