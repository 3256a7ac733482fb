#pragma once
// The face record the face effects draw with. The face tracker fills it from its meshes; the
// effects library's face state predicts it to the drawing time. Plain data, no Qt.

#include <cstdint>

namespace tandro::fx {

inline constexpr int kFacePoints = 468;

struct Face {
    bool valid = false;
    // Mesh points in frame pixels, origin top left, y down; z negative towards the camera.
    float x[kFacePoints] = {};
    float y[kFacePoints] = {};
    float z[kFacePoints] = {};
    float yaw = 0.f;   // radians
    float pitch = 0.f; // radians
    float roll = 0.f;  // radians, right-eye centre to left-eye centre in picture coordinates
    float mouthOpen = 0.f;    // 0..1
    float leftEyeOpen = 1.f;  // the eye of points 263/362 (the picture's right)
    float rightEyeOpen = 1.f; // the eye of points 33/133 (the picture's left)
    float centerX = 0.f;
    float centerY = 0.f;
    float eyeDistance = 0.f;
    uint64_t seq = 0; // predictions (or tracker frames) so far, this one included
};

} // namespace tandro::fx
