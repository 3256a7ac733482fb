// Backend selection: the Linux backends by default, a test's fakes once installed.

#include "SystemInfo.h"
#include "Workspace.h"
#include "linux/LinuxSystemInfo.h"
#include "linux/LinuxWorkspace.h"

namespace {

template<typename T>
std::unique_ptr<T> &slot()
{
    static std::unique_ptr<T> backend;
    return backend;
}

} // namespace

Workspace &Workspace::shared()
{
    auto &s = slot<Workspace>();
    if (!s)
        s = std::make_unique<LinuxWorkspace>();
    return *s;
}

void Workspace::install(std::unique_ptr<Workspace> backend)
{
    slot<Workspace>() = std::move(backend);
}

SystemInfo &SystemInfo::shared()
{
    auto &s = slot<SystemInfo>();
    if (!s)
        s = std::make_unique<LinuxSystemInfo>();
    return *s;
}

void SystemInfo::install(std::unique_ptr<SystemInfo> backend)
{
    slot<SystemInfo>() = std::move(backend);
}
