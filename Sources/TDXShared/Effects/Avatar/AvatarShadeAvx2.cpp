// The same source built for AVX2. The headers come first, built as usual, so no inline or
// template code they emit needs AVX2 where the other kernel runs.
#include "AvatarKernel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define AVATAR_KERNEL avx2
#include "AvatarShade.cpp"
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#pragma GCC pop_options
#endif
