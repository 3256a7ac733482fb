// The same source built for AVX2. The headers come first, built as usual, so no inline or
// template code they emit needs AVX2 where the other kernel runs.
#include "AvatarKernel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#define AVATAR_AVX2_SOURCE "AvatarSample.cpp"
#include "AvatarAvx2.h"
