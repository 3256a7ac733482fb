#pragma once
// The face the effects library builds from the sample picture's landmarks, as the live face does
// from a tracker's: a mesh from the points, taken in and predicted at time 0. For the effects
// tests and benchmarks that draw onto the sample picture.

#include "FaceState.h"
#include "SampleFace.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace tandro::fx {

// Empty when no mesh comes of the landmarks.
inline std::optional<Face> sampleFaceFit(int width, int height)
{
    float points[256] = {};
    int32_t counts[10] = {};
    tdx_fx_sample_landmarks(width, height, points, counts);
    auto state = std::make_unique<FaceState>();
    std::lock_guard guard(state->lock);
    RawFace raw;
    state->width = width;
    state->height = height;
    if (!buildMesh(points, counts, NAN, NAN, width, height, state->cal, raw))
        return std::nullopt;
    state->ingest(raw, 0);
    state->output(0);
    return state->predicted;
}

} // namespace tandro::fx
