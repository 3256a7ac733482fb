#pragma once
// The face record the face effects draw with. The face tracker fills it from its meshes; the
// effects library's face state predicts it to the drawing time. Plain data, no Qt.

#include <cmath>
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

// Eye distance, roll and centre from the mesh's eye corners and lips.
inline void measureEyeLine(Face &f)
{
    const float lx = (f.x[263] + f.x[362]) / 2, ly = (f.y[263] + f.y[362]) / 2;
    const float rx = (f.x[33] + f.x[133]) / 2, ry = (f.y[33] + f.y[133]) / 2;
    f.eyeDistance = std::hypot(lx - rx, ly - ry);
    f.roll = std::atan2(ly - ry, lx - rx);
    f.centerX = ((lx + rx) / 2 + (f.x[13] + f.x[14]) / 2) / 2;
    f.centerY = ((ly + ry) / 2 + (f.y[13] + f.y[14]) / 2) / 2;
}

} // namespace tandro::fx
