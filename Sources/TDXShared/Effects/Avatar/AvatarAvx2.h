#pragma once
// Builds the kernel source named by AVATAR_AVX2_SOURCE for AVX2, in a file that has included
// the kernel's headers first; each AVX2 kernel file is one such file.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define AVATAR_KERNEL avx2
#include AVATAR_AVX2_SOURCE
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#pragma GCC pop_options
#endif
