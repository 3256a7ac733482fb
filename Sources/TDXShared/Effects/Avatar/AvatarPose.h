#pragma once
// The avatar's head pose from the tracked face: the target, its smoothing over time and the
// idle animation on top. Used on the camera thread only.

#include "AvatarScene.h"
#include "FxFace.h"

#include <cstdint>

namespace tandro::fx::avatar {

struct Smoothing
{
    bool valid = false;
    uint64_t lastTime = 0;
    Pose pose;
    int32_t lastWidth = 0, lastHeight = 0;
};

// The pose the head should take in a width x height frame; `tracked` tells whether the face counted.
Pose TargetPose(const Face *face, int width, int height, bool &tracked);
// Moves the stored pose toward the target and returns it.
Pose SmoothPose(Smoothing &state, const Pose &target, bool tracked, int width, int height, uint64_t timeMs);
// Breathing always, and without a face a gentle sway and a blink every 3.9 s.
Pose Animate(const Pose &smoothed, bool tracked, uint64_t timeMs);

} // namespace tandro::fx::avatar
