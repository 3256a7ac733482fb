#pragma once
// The cubic ease from 0 to 1 that the masks, the face measures and the effects blend with; the
// input is clamped to 0..1 first.

#include <algorithm>

namespace tandro {

inline float smoothstep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline double smoothstep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace tandro
