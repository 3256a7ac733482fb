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
