#pragma once
// The sampler is built twice: for any x86-64 and for AVX2. Both do the same float operations
// in the same order (no fused multiply-add), so they give the same picture; AVX2 needs fewer
// instructions. `Sample` runs the one this processor supports.

#include "AvatarSample.h"

namespace tandro::fx::avatar {

enum class SampleKernel { Baseline, Avx2 };

bool KernelSupported(SampleKernel kernel);
// The best supported kernel unless told otherwise; false, and no change, if unsupported.
bool UseKernel(SampleKernel kernel);
SampleKernel CurrentKernel();

namespace baseline {
void Sample(const Scene &scene, float x, float y, SampleOut &out);
// Lights one layer at a point of bin `bin`; clears `smooth` when the result has detail the
// block sampler must resolve.
void ShadeLayer(const Scene &scene, float x, float y, size_t bin, const Layer &layer, Shaded &out, bool &smooth);
} // namespace baseline

namespace avx2 {
void Sample(const Scene &scene, float x, float y, SampleOut &out);
void ShadeLayer(const Scene &scene, float x, float y, size_t bin, const Layer &layer, Shaded &out, bool &smooth);
} // namespace avx2

} // namespace tandro::fx::avatar
