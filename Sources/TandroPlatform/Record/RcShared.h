#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include <gst/gst.h>

#include <mutex>

namespace RcShared {

inline void ensureGst()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

} // namespace RcShared
