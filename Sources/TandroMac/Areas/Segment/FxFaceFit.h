#pragma once
// Without a landmark model, the face's ten landmark regions are the sample face's, placed on the
// detected face by the affine map that takes the sample's eyes and mouth onto the detected ones.
// Enough for the face effects to follow the head; pure.

#include <array>
#include <cstdint>
#include <vector>

namespace FxFaceFit {

struct Fit
{
    std::vector<float> points; // x, y pairs in frame pixels
    std::array<int32_t, 10> counts{};
    float yaw = 0;
};

// Eyes in either order, nose tip and mouth centre in frame pixels. Empty points when the eyes
// coincide or the three points are in a line.
Fit fit(const float eyes[4], const float nose[2], const float mouth[2]);

} // namespace FxFaceFit
