/*
 * Builds 32-step colour cubes and tone tables for camera pictures by working in BT.601 luma and
 * chroma and converting back to RGB. Each cube goes through build, which walks the RGB grid and
 * asks a small function for the entry at each point. The low-light cube and byte table share one
 * lift curve, whose gain autoLowLight finds from a picture's mean luma. For a filter, spec
 * supplies the numbers, tone shapes luma, skinWeight holds skin colours back, and toRgb makes the
 * final colour. No state is kept between calls.
 */
#include "MtVideoGrade.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MtVideoGrade {
namespace {

constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}


// Corrects by one turn at most, which is enough for inputs within ±540. The callers here pass an
// atan2 angle shifted by less than 180.
float wrap180(float a)
{
    if (a > 180)
        a -= 360;
    if (a < -180)
        a += 360;
    return a;
}

// The index is divided by 31, one less than the dimension, so the last entry lands exactly on 1.0.
// A change of kCubeDimension has to change that divisor too. Red is the innermost loop, which
// gives the order the header promises.
template <typename F> CubeData build(F &&entry)
{
    constexpr int n = kCubeDimension;
    CubeData data(size_t(n) * n * n * 4);
    size_t at = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const Rgb out = entry(float(i) / 31.0f, float(j) / 31.0f, float(k) / 31.0f);
                data[at++] = out.r;
                data[at++] = out.g;
                data[at++] = out.b;
                data[at++] = 1.0f;
            }
    return data;
}

} // namespace

// Finds the gain that brings the mean luma up to 0.45, using the curve of lowLightCube. A mean of
// 92.65 gives d = 0.35, and 0.35 + 0.2275 × gain = 0.45 yields about 0.44. Darker pictures that
// cannot reach the target end close to the 0.7 limit.
float autoLowLight(double meanY)
{
    float d = float((meanY - 16.0) / 219.0);
    if (d <= 0.01f)
        d = 0.01f;
    if (d > 1.0f || d >= 0.42f)
        return 0;
    const float e = d < 0.1f ? 10 * d : 1;
    float lo = 0, hi = 0.7f;
    // The curve rises steadily with the gain, so halving works; 16 steps narrow 0.7 to about
    // 0.00001.
    for (int step = 0; step < 16; ++step) {
        const float mid = (lo + hi) / 2;
        if (d + e * (1 - d) * d * mid < 0.45f)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

CubeData lowLightCube(int key)
{
    // One key step is 1/80 of the gain that autoLowLight returns, so a gain of 0.7 is key 56.
    const float a = float(key) / 80.0f;
    return build([a](float r, float g, float b) {
        const float y = 0.299f * r + 0.587f * g + 0.114f * b;
        float y2 = y, k = 1;
        if (y > 0 && y < 1) {
            // The term y * (1 - y) is zero at both ends, so black and white stay put. Below 0.1
            // the factor 10 * y shrinks the lift further towards black.
            y2 = y + a * y * (1 - y) * (y < 0.1f ? 10 * y : 1);
            // Colour grows with the lift, but more slowly, so brightened areas do not look washed
            // out. With key 40, y = 0.2 becomes 0.28, a ratio of 1.4, and k is about 1.22.
            k = std::clamp(std::pow(y2 / y, 0.6f), 1.0f, 1.6f);
        }
        const float cb = (b - y) / 1.772f * k, cr = (r - y) / 1.402f * k;
        return Rgb{clamp01(y2 + 1.402f * cr), clamp01(y2 - 0.344136f * cb - 0.714136f * cr), clamp01(y2 + 1.772f * cb)};
    });
}

// Must use the same curve as lowLightCube, or the two picture formats would look different. With
// key 40, luma 60 becomes 78 and its chroma gain 313. Gains run from 256 to 410, too large for a
// byte.
LumaLift lowLightLift(int key)
{
    const float a = float(key) / 80.0f;
    LumaLift lift;
    for (int v = 0; v < 256; ++v) {
        const float y = (float(v) - 16) / 219;
        float y2 = y, k = 1;
        if (y > 0 && y < 1) {
            y2 = y + a * y * (1 - y) * (y < 0.1f ? 10 * y : 1);
            k = std::clamp(std::pow(y2 / y, 0.6f), 1.0f, 1.6f);
        }
        lift.luma[v] = y > 0 && y < 1 ? uint8_t(std::clamp(std::lround(16 + 219 * y2), 0L, 255L)) : uint8_t(v);
        lift.chroma[v] = uint16_t(std::lround(256 * k));
    }
    return lift;
}

// Takes chroma centred on zero in 8-bit units. The weight is full within 22 degrees of hue 123 and
// gone at 44. It also fades in between chroma 2.5 and 7 and out between 48 and 72, so near-greys
// and strong colours do not count as skin. For example, (-10, 15) has hue 123.7 and chroma 18,
// which gives 1.
float skinWeight(float cb, float cr)
{
    const float c = std::sqrt(cb * cb + cr * cr);
    if (c < 1)
        return 0;
    const float angle = wrap180(std::atan2(cr, cb) * kDeg - 123);
    const float h = clamp01((std::fabs(angle) - 22) / 22);
    const float p = clamp01((c - 2.5f) / 4.5f);
    const float q = clamp01((c - 48) / 24);
    return (1 - tandro::smoothstep(h)) * tandro::smoothstep(p) * (1 - tandro::smoothstep(q));
}

// The entries are a mask, not a colour: all three channels hold the skin weight times a peak.
// Strength is held to 1..100, so the peak runs from about 0.455 to 0.92; strength 50 gives 0.685.
CubeData skinCube(int strength)
{
    const int s = std::clamp(strength, 1, 100);
    const float peak = float(s) / 100.0f * 0.47f + 0.45f;
    return build([peak](float r, float g, float b) {
        const float y = 0.299f * r + 0.587f * g + 0.114f * b;
        const float w = peak * skinWeight(224 * (b - y) / 1.772f, 224 * (r - y) / 1.402f);
        return Rgb{w, w, w};
    });
}

// A field that a case leaves out keeps its neutral default from Grade, and an unknown filter gets
// an all-neutral grade.
Grade spec(int filter)
{
    Grade g;
    switch (filter) {
    case 1: // Black & white
        g.gamma = 0.97f, g.curve = 0.32f, g.mixCb = -0.14f, g.mixCr = 0.3f, g.mono = true;
        break;
    case 2: // Sepia
        g.gamma = 0.95f, g.curve = 0.16f, g.black = 0.035f, g.white = 0.975f, g.mixCb = -0.1f, g.mixCr = 0.24f;
        g.mono = true, g.shadowCb = -12, g.shadowCr = 12, g.highlightCb = -11, g.highlightCr = 8;
        break;
    case 3: // Warm
        g.gamma = 0.97f, g.curve = 0.08f, g.black = 0.01f, g.saturation = 1.08f, g.skinSaturation = 1.02f;
        g.tintCb = -9, g.tintCr = 6.5f, g.skinTint = 0.5f, g.highlightCb = -4, g.highlightCr = 2.5f;
        break;
    case 4: // Cool
        g.curve = 0.12f, g.saturation = 0.98f, g.skinSaturation = 0.96f, g.tintCb = 7, g.tintCr = -4.5f;
        g.skinTint = 0.35f, g.shadowCb = 3, g.shadowCr = -2;
        break;
    case 5: // Rose
        g.gamma = 0.92f, g.curve = 0.05f, g.black = 0.025f, g.white = 0.995f, g.saturation = 0.95f;
        g.tintCb = 2.5f, g.tintCr = 5.5f, g.skinTint = 0.6f, g.highlightCb = 2.5f, g.highlightCr = 4.5f;
        g.hueSatA = 0.6f;
        break;
    case 6: // Vivid
        g.gamma = 0.98f, g.curve = 0.26f, g.saturation = 1.42f, g.skinSaturation = 1.12f, g.shadowChroma = 0.9f;
        g.hueSatB = 1.08f;
        break;
    case 7: // Faded
        g.gamma = 0.96f, g.curve = 0.1f, g.black = 0.085f, g.white = 0.94f, g.saturation = 0.72f;
        g.skinSaturation = 0.82f, g.shadowCb = 4, g.shadowCr = -3, g.highlightCb = -3, g.highlightCr = 3;
        g.shadowChroma = 0.7f;
        break;
    default:
        break;
    }
    return g;
}

float tone(const Grade &grade, float x)
{
    x = clamp01(x);
    if (grade.gamma != 1)
        x = std::pow(x, grade.gamma);
    // Blends towards a cosine S-curve that leaves 0, 0.5 and 1 in place, so curve adds contrast
    // around the middle. With curve 0.32, 0.25 drops to about 0.217.
    const float s = clamp01(x + grade.curve * ((0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x)) - x));
    return grade.black + (grade.white - grade.black) * s;
}

Rgb toRgb(float y8, float cb8, float cr8)
{
    const float y = (y8 - 16) / 219, u = (cb8 - 128) / 224, v = (cr8 - 128) / 224;
    return Rgb{clamp01(y + 1.402f * v), clamp01(y - 0.344136f * u - 0.714136f * v), clamp01(y + 1.772f * u)};
}

std::optional<CubeData> gradeCube(int filter)
{
    if (filter < 1 || filter > 7)
        return std::nullopt;
    const Grade g = spec(filter);
    return build([&g](float r, float gr, float b) {
        const float y = 0.299f * r + 0.587f * gr + 0.114f * b;
        const float y8 = 219 * y + 16;
        const float cb = 224 * (b - y) / 1.772f, cr = 224 * (r - y) / 1.402f;
        // Chroma leaks into luma like a coloured filter before a lens. In black & white, pure red
        // goes from about 81 to about 120 and so comes out lighter than its plain luma.
        const float yin8 = y8 + std::clamp(cb * g.mixCb, -60.0f, 60.0f) + std::clamp(cr * g.mixCr, -60.0f, 60.0f);
        const float u = (yin8 - 16) / 219;
        float yout8 = 0;
        if (u < 0)
            yout8 = (yin8 - 16) + tone(g, 0) * 219 + 16;
        else if (u > 1)
            yout8 = (yin8 - 235) * 0.5f + tone(g, 1) * 219 + 16;
        else
            yout8 = tone(g, u) * 219 + 16;
        const float yc = clamp01(y);
        const float o = std::clamp(1 + (1 - tandro::smoothstep(std::min(4 * yc, 1.0f))) * (g.shadowChroma - 1) +
                                       tandro::smoothstep((yc - 0.8f) / 0.2f) * (g.highlightChroma - 1),
                                   0.0f, 4.0f);
        // Fades the shadow and highlight tints in from black over the first 0.12 of luma and cuts
        // them to 30% at white, so black stays neutral. The inputs can lie far outside 0..1 (-9 at
        // black), so this counts on smoothstep to limit them.
        const float t = (1 - 0.7f * tandro::smoothstep((yc - 0.9f) / 0.1f)) * tandro::smoothstep(yc / 0.12f);
        const float sCb = std::clamp((g.shadowCb + yc * (g.highlightCb - g.shadowCb)) * t, -60.0f, 60.0f);
        const float sCr = std::clamp((g.shadowCr + yc * (g.highlightCr - g.shadowCr)) * t, -60.0f, 60.0f);
        float cb8 = 128, cr8 = 128;
        // A mono grade skips this block and keeps chroma at 128, so its colour comes from sCb and
        // sCr alone.
        if (!g.mono) {
            // The weight is taken from the input chroma, before saturation or tint could move a
            // colour out of the skin range.
            const float w = skinWeight(cb, cr);
            float gain = g.saturation + w * (g.skinSaturation - g.saturation);
            const float c = std::sqrt(cb * cb + cr * cr);
            if ((g.hueSatA != 1 || g.hueSatB != 1) && c > 1) {
                const float h = std::atan2(cr, cb) * kDeg;
                // Band A is centred on hue -145, among the greens, and ends 60 degrees away. Band
                // B is centred on -10, near pure blue, and ends 50 degrees away.
                const float bA = 1 - tandro::smoothstep((std::fabs(wrap180(h + 145)) - 25) / 35);
                const float bB = 1 - tandro::smoothstep((std::fabs(wrap180(h + 10)) - 20) / 30);
                gain *= 1 + (g.hueSatA - 1) * bA + (g.hueSatB - 1) * bB;
            }
            float cb2 = gain * cb, cr2 = gain * cr;
            const float c2 = std::sqrt(cb2 * cb2 + cr2 * cr2);
            // Soft limit: chroma beyond 70 grows at 35%, so 100 becomes 80.5. Both parts are
            // scaled alike, which keeps the hue.
            if (c2 > 70) {
                const float f = ((c2 - 70) * 0.35f + 70) / c2;
                cb2 *= f;
                cr2 *= f;
            }
            const float tf = 1 + w * (g.skinTint - 1);
            cb2 += g.tintCb * tf;
            cr2 += g.tintCr * tf;
            cb8 = std::clamp(cb2 + 128, 16.0f, 240.0f);
            cr8 = std::clamp(cr2 + 128, 16.0f, 240.0f);
        }
        return toRgb(std::clamp(yout8, 0.0f, 255.0f), std::clamp((cb8 - 128) * o + 128 + sCb, 0.0f, 255.0f),
                     std::clamp((cr8 - 128) * o + 128 + sCr, 0.0f, 255.0f));
    });
}

} // namespace MtVideoGrade
