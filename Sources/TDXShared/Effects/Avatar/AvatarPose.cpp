/*
 * Turns a tracked face into the head pose to draw. TargetPose gives the goal, SmoothPose moves the
 * stored pose toward it, and Animate adds idle motion to a copy, so the sway never feeds back into
 * the smoothing.
 */
#include "AvatarPose.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx::avatar {

namespace {

// NaN and infinity take the fallback, because std::clamp would let NaN through.
float limited(float v, float lo, float hi, float fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

} // namespace

Pose TargetPose(const Face *face, int width, int height, bool &tracked)
{
    const float W = float(width), H = float(height);
    tracked = face && face->valid && std::isfinite(face->eyeDistance) && face->eyeDistance > 1.f &&
              std::isfinite(face->centerX) && std::isfinite(face->centerY);
    Pose p;
    if (!tracked) {
        p.cx = W / 2.f;
        p.cy = 0.4f * H;
        p.size = 0.22f * H;
        return p;
    }
    const float ed = face->eyeDistance;
    // In a frame 480 high the size stays within 52.8 and 172.8; an eye distance of 60 gives 93.
    p.size = std::max(std::min(ed * 1.55f, 0.36f * H), 0.11f * H);
    // The lower limit is applied last, so it wins if the two cross in a narrow frame, where
    // std::clamp would be undefined.
    p.cx = std::max(std::min(face->centerX, W - 0.6f * p.size), 0.6f * p.size);
    p.cy = std::max(std::min(face->centerY - 0.3f * ed, H - 0.6f * p.size), 1.1f * p.size);
    p.yaw = limited(face->yaw, -0.85f, 0.85f, 0.f);
    p.pitch = limited(face->pitch, -0.6f, 0.6f, 0.f);
    p.roll = limited(face->roll, -0.7f, 0.7f, 0.f);
    p.mouth = limited(face->mouthOpen, 0.f, 1.f, 0.f);
    // The record's first eye (points 263/362) is the one on the picture's right.
    p.eyeRight = limited(face->leftEyeOpen, 0.f, 1.f, 1.f);
    p.eyeLeft = limited(face->rightEyeOpen, 0.f, 1.f, 1.f);
    return p;
}

Pose SmoothPose(Smoothing &st, const Pose &target, bool tracked, int width, int height, uint64_t timeMs)
{
    Pose from = st.pose;
    uint64_t previous = st.lastTime;
    if (!st.valid || width != st.lastWidth || height != st.lastHeight) {
        st.valid = true;
        st.lastWidth = width;
        st.lastHeight = height;
        // Starting at the target with no time elapsed makes the first frame, or one of a new size,
        // snap into place.
        from = target;
        previous = timeMs;
    }
    st.lastTime = timeMs;
    // A clock that went back counts as 33 ms, and a long pause as at most 500 ms.
    const float dt = timeMs < previous ? 33.f : float(std::min<uint64_t>(timeMs - previous, 500));
    auto step = [&](float v, float to, float T) {
        // Exponential approach, independent of the frame rate: 33 ms at T = 60 covers about 42% of
        // the distance.
        return v + (to - v) * (1.f - std::exp(-dt / T));
    };
    Pose p;
    p.cx = step(from.cx, target.cx, tracked ? 60.f : 450.f);
    p.cy = step(from.cy, target.cy, tracked ? 60.f : 450.f);
    p.size = step(from.size, target.size, tracked ? 140.f : 450.f);
    p.yaw = step(from.yaw, target.yaw, 45.f);
    p.pitch = step(from.pitch, target.pitch, 45.f);
    p.roll = step(from.roll, target.roll, 45.f);
    p.mouth = step(from.mouth, target.mouth, 30.f);
    p.eyeRight = step(from.eyeRight, target.eyeRight, 18.f);
    p.eyeLeft = step(from.eyeLeft, target.eyeLeft, 18.f);
    st.pose = p;
    return p;
}

Pose Animate(const Pose &smoothed, bool tracked, uint64_t timeMs)
{
    Pose p = smoothed;
    // Wrapping at one hour keeps enough float precision for smooth motion.
    const float t = float(timeMs % 3600000u) / 1000.f;
    const float a = 2.f * 3.14159265f * t;
    p.cy += std::sin(a / 3.4f) * 0.015f * p.size;
    if (!tracked) {
        p.yaw += 0.1f * std::sin(a / 6.3f);
        p.pitch += 0.04f * std::sin(a / 4.7f + 1.f);
        p.roll += 0.035f * std::sin(a / 5.1f + 0.5f);
        const float ph = std::fmod(t, 3.9f);
        if (ph < 0.18f) {
            // Falls from 1 to 0 at 0.09 s and is back at 1 by 0.18 s.
            const float blink = std::fabs(ph / 0.09f - 1.f);
            p.eyeRight = std::min(p.eyeRight, blink);
            p.eyeLeft = std::min(p.eyeLeft, blink);
        }
    }
    return p;
}

} // namespace tandro::fx::avatar
