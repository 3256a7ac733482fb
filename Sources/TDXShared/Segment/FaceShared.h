#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include <algorithm>
#include <cmath>

namespace tandro::face::shared {

inline float sigmoid(float r)
{
    return 1.0f / (1.0f + std::exp(-std::clamp(r, -60.0f, 60.0f)));
}

} // namespace tandro::face::shared
