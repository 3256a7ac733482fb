#pragma once
// The camera processor's colour cubes: low light, the skin weight used by touch-up and the
// seven colour filters, plus the automatic low-light gain. Pure functions; callers cache.

#include <cstdint>
#include <optional>
#include <vector>

namespace MtVideoGrade {

constexpr int kCubeDimension = 32;
// 32³ entries of R, G, B, A floats, red fastest, then green, then blue.
using CubeData = std::vector<float>;

struct Grade
{
    float gamma = 1, curve = 0, black = 0, white = 1;
    float mixCb = 0, mixCr = 0;
    bool mono = false;
    float saturation = 1, skinSaturation = 1;
    float tintCb = 0, tintCr = 0, skinTint = 1;
    float shadowCb = 0, shadowCr = 0, highlightCb = 0, highlightCr = 0;
    float shadowChroma = 1, highlightChroma = 1;
    float hueSatA = 1, hueSatB = 1;
};

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

float autoLowLight(double meanY);
CubeData lowLightCube(int key);
// The same lift on a picture kept as video-range YCbCr: for each luma byte the new luma and the
// gain (in 1/256) of the chroma around it. Luma outside 16..235 stays as it is.
struct LumaLift
{
    uint8_t luma[256];
    uint16_t chroma[256];
};
LumaLift lowLightLift(int key);
CubeData skinCube(int strength);
// None outside 1..7.
std::optional<CubeData> gradeCube(int filter);
Grade spec(int filter);
float tone(const Grade &grade, float x);
float skinWeight(float cb, float cr);
Rgb toRgb(float y8, float cb8, float cr8);

} // namespace MtVideoGrade
