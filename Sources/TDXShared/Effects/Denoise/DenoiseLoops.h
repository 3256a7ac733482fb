#pragma once
// Which loops a denoiser runs. The plain ones work on every processor and are the reference:
// the AVX2 ones, where the processor has them, give the same bytes.

namespace tandro::denoise {

enum class Loops { Best, Plain };

inline bool haveAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

} // namespace tandro::denoise
