#pragma once
// Turns the ten landmark regions of a face detector into the used points of the 468-point
// face mesh with yaw and pitch, filling the points the detector does not give from a
// canonical face. No state of its own; the pitch calibration is the caller's.

#include "FxFace.h"

#include <cstdint>
#include <vector>

namespace tandro::fx {

struct RawFace
{
    float x[kFacePoints] = {};
    float y[kFacePoints] = {};
    float yaw = 0.f;
    float pitch = 0.f;
};

struct PoseCal
{
    bool has = false;
    float pitchBias = 0.f;
};

struct CanonPoint
{
    int landmark;
    float x, y, z;
};

// The 104 landmarks the mesh places, without duplicates.
const std::vector<int> &usedPoints();
// The canonical face's 50 model points.
const CanonPoint *canon(int *count);

// false when the set is refused; yaw, pitch are the detector's (NaN when unknown).
bool buildMesh(const float *points, const int32_t *counts, float yaw, float pitch, int width, int height, PoseCal &cal,
               RawFace &out);

} // namespace tandro::fx
