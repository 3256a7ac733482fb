/*
 * Sends each sample call through one shared function pointer. The pointer is set on first use to
 * the AVX2 build if the processor supports it and to the baseline build otherwise. UseKernel can
 * swap it later, and CurrentKernel reads it back.
 */
#include "AvatarKernel.h"

#include <atomic>

namespace tandro::fx::avatar {

namespace {

using SampleFn = void (*)(const Scene &, float, float, SampleOut &);

bool hasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // Also checks that the system saves the wide registers.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

SampleFn kernelFn(SampleKernel kernel)
{
    return kernel == SampleKernel::Avx2 ? &avx2::Sample : &baseline::Sample;
}

std::atomic<SampleFn> &chosen()
{
    static std::atomic<SampleFn> fn{kernelFn(hasAvx2() ? SampleKernel::Avx2 : SampleKernel::Baseline)};
    return fn;
}

} // namespace

bool KernelSupported(SampleKernel kernel)
{
    return kernel == SampleKernel::Baseline || hasAvx2();
}

bool UseKernel(SampleKernel kernel)
{
    if (!KernelSupported(kernel))
        return false;
    // Relaxed order is enough, since the pointer publishes no other data; a concurrent Sample call
    // runs either the old or the new kernel.
    chosen().store(kernelFn(kernel), std::memory_order_relaxed);
    return true;
}

SampleKernel CurrentKernel()
{
    return chosen().load(std::memory_order_relaxed) == &avx2::Sample ? SampleKernel::Avx2 : SampleKernel::Baseline;
}

void Sample(const Scene &scene, float x, float y, SampleOut &out)
{
    chosen().load(std::memory_order_relaxed)(scene, x, y, out);
}

} // namespace tandro::fx::avatar
