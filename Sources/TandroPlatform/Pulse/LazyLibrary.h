#pragma once
// A shared library opened on its first use rather than by the loader at start: the app's start
// then neither maps it nor resolves its symbols. Once opened it stays open for the process.

#include <mutex>
#include <string>

namespace tandro::platform {

class LazyLibrary
{
public:
    explicit LazyLibrary(std::string soname);
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // The named symbol, opening the library first; null when the library cannot be opened (the
    // reason is logged once) or lacks the symbol. Safe from any thread.
    void *symbol(const char *name);
    // Why the library could not be opened (opening it first if need be); empty when it opened.
    std::string error();

private:
    void *handle();

    const std::string m_soname;
    std::once_flag m_once;
    void *m_handle = nullptr;
    std::string m_error;
};

} // namespace tandro::platform

// Defines `accessor()`, the one LazyLibrary of that file name.
#define TANDRO_LAZY_LIBRARY(accessor, soname)                                                                          \
    tandro::platform::LazyLibrary &accessor()                                                                          \
    {                                                                                                                  \
        static tandro::platform::LazyLibrary lib(soname);                                                              \
        return lib;                                                                                                    \
    }

// Defines the C function `name`, forwarding to the library's own: its address is looked up once,
// and a missing one answers the type's empty value (null, 0 or nothing).
#define TANDRO_LAZY_CALL(accessor, ret, name, params, args)                                                            \
    extern "C" ret name params                                                                                         \
    {                                                                                                                  \
        static const auto real = reinterpret_cast<decltype(&::name)>(accessor().symbol(#name));                        \
        if (!real)                                                                                                     \
            return decltype(real args)();                                                                              \
        return real args;                                                                                              \
    }
