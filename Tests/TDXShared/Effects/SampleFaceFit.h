#pragma once
// The face the effects library builds from the sample picture's landmarks, as the live face does
// from a tracker's: a mesh from the points, taken in and predicted at time 0. For the effects
// tests and benchmarks that draw onto the sample picture.

#include "FaceState.h"
#include "SampleFace.h"

#include <cstdint>
#include <optional>

namespace tandro::fx {

// Empty when no mesh comes of the landmarks.
inline std::optional<Face> sampleFaceFit(int width, int height)
{
    float points[256] = {};
    int32_t counts[10] = {};
    tdx_fx_sample_landmarks(width, height, points, counts);
    const Face face = stillFace(points, counts, width, height);
    if (!face.valid)
        return std::nullopt;
    return face;
}

} // namespace tandro::fx
