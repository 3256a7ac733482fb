#pragma once
// The studio looks' drawing kit: a layer of coverage planes over the box of one part of a
// look, polygon, ellipse and hair painters into it, and the blend of the planes into an NV12
// picture (relative to the skin under them) or a float thumbnail. A layer serves one call at
// a time; nothing here locks.

#include "PictureConvert.h"

#include <cstdint>
#include <vector>

namespace tandro::fx::looks {

struct V2
{
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s)
{
    return {a.x * s, a.y * s};
}
float dot(V2 a, V2 b);
float len(V2 a);
// a / |a|, or the fallback when a has no usable length.
V2 unit(V2 a, V2 fallback);

struct Target
{
    uint8_t *frame = nullptr; // NV12, row stride = target width
    float *rgba = nullptr;    // premultiplied red, green, blue, alpha per pixel
};

struct Paint
{
    uint32_t colour = 0;
    float alpha = 1.f;
    float fill = 1.f;
    float chroma = 1.f;
    float shadow = 0.f;
    int mode = 0; // 0 plain, 1 stubble dots, 2 lips
};

struct Poly
{
    const V2 *outer = nullptr;
    int outerCount = 0;
    const V2 *hole = nullptr;
    int holeCount = 0;
};

struct Layer
{
    std::vector<float> hair, tone, fill, shadow, scratch;
    std::vector<uint8_t> mask, blur;
    std::vector<int> columnSums;
    int x0 = 0, y0 = 0, cols = 0, rows = 0;
    int step = 1, stepRequest = 1;
    float inverseStep = 1.f;
    int targetWidth = 0, targetHeight = 0;
    bool measuring = false;
    float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
    V2 centre{0, 0}, axis{1, 0}, down{0, 1};
    float dotSpacing = 2.f;
    float lipScale = 1.f;
};

bool Begin(Layer &layer, float x0, float y0, float x1, float y1);
// The painters' vector and one-by-one paths give the same values.
void PolyFill(Layer &layer, const Poly *polys, int count, int feather, float value,
              video::Path path = video::Path::Vector);
void Blob(Layer &layer, std::vector<float> &plane, V2 centre, V2 axis, float rx, float ry, float value, float soft,
          video::Path path = video::Path::Vector);
void Stroke(Layer &layer, V2 a, V2 b, V2 c, float w0, float w1, float alpha, float tone,
            video::Path path = video::Path::Vector);
float StubDot(const Layer &layer, float x, float y);
// The vector and per-cell paths give the same bytes.
void Flush(Layer &layer, const Target &target, const Paint &paint, video::Path path = video::Path::Vector);

// Catmull-Rom through n points, t 0..1 over the whole line, straight past both ends.
V2 Curve(const V2 *points, int n, float t);
// The closed loop through n points, k samples a segment, n x k points into out.
void ClosedCurve(const V2 *points, int n, int k, V2 *out);

// Hair placement: a hash in [0, 1) and the jittered low-discrepancy candidates.
float Hash(uint32_t state, uint32_t salt);
struct Candidate
{
    uint32_t state = 0;
    float t = 0, v = 0;
};
Candidate Sample(uint32_t key, uint32_t j, float jitter);
namespace salt {
inline constexpr uint32_t kAccept = 0xCD885FA7, kAngle = 0x903B0DE4, kLength = 0x52EDBC21, kLight = 0xD853189B,
                          kTone = 0x9B05C6D8, kBend = 0x15A06A5E, kWidth = 0x206B2352, kAlpha = 0x5DB87515;
}

} // namespace tandro::fx::looks
