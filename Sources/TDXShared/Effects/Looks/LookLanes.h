#pragma once
// Four-lane helpers the looks' vector loops share.

#if defined(__SSE2__)
#include <emmintrin.h>

namespace tandro::fx::looks::lanes {

// std::min(std::max(v, lo), hi) for values that are never NaN.
inline __m128 clamp4(__m128 v, float lo, float hi)
{
    return _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(lo)), _mm_set1_ps(hi));
}

// `yes` where the mask is set, else `no`.
inline __m128 pick(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

} // namespace tandro::fx::looks::lanes
#endif
