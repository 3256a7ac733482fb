#include "LazyLibrary.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace tandro::platform {

LazyLibrary::LazyLibrary(std::string soname)
    : m_soname(std::move(soname))
{
}

void *LazyLibrary::handle()
{
    std::call_once(m_once, [this] {
        // Local: callers reach it only through symbol(), and nothing loaded later binds to it by chance.
        m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char *why = dlerror();
            m_error = why ? why : "cannot be opened";
            qWarning("platform: %s is not available: %s", m_soname.c_str(), m_error.c_str());
        }
    });
    return m_handle;
}

void *LazyLibrary::symbol(const char *name)
{
    void *lib = handle();
    return lib ? dlsym(lib, name) : nullptr;
}

std::string LazyLibrary::error()
{
    handle();
    return m_error;
}

} // namespace tandro::platform
