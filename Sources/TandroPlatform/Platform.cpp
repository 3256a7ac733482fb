// Backend selection: the Linux backends by default, a test's fakes once installed.

#include "SystemInfo.h"
#include "Workspace.h"
#include "linux/LinuxSystemInfo.h"
#include "linux/LinuxWorkspace.h"

namespace {

// Holds the one current backend for each interface. The template gives every T its own function
// and so its own static, which keeps a fake installed for one interface from touching another. It
// returns a reference to the owning pointer, so shared() can fill it and install() can replace it
// in place.
template <typename T> std::unique_ptr<T> &slot()
{
    // Built empty on the first call for this T and destroyed at exit along with the backend it
    // then holds. The language guards only this construction against races; the later test and
    // assignment in shared() take no lock.
    static std::unique_ptr<T> backend;
    return backend;
}

} // namespace

// Builds the default on first use and then hands out the same object. The reference is borrowed:
// it stays good until the next install(), which destroys the object behind it, so don't keep it
// across one.
Workspace &Workspace::shared()
{
    auto &s = slot<Workspace>();
    // The slot is filled only after the constructor returns, so a backend whose constructor called
    // its own shared() would find it still empty and recurse.
    if (!s)
        s = std::make_unique<LinuxWorkspace>();
    return *s;
}

// Takes ownership of the new backend. Passing null empties the slot, and the next shared() then
// builds the Linux default again.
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

// Installed before the first shared(), a fake keeps LinuxSystemInfo from being built at all;
// installed later, it replaces the one in use.
void SystemInfo::install(std::unique_ptr<SystemInfo> backend)
{
    slot<SystemInfo>() = std::move(backend);
}

#include "HostStats.h"
#include "linux/LinuxHostStats.h"

HostStats &HostStats::shared()
{
    auto &s = slot<HostStats>();
    if (!s)
        s = std::make_unique<LinuxHostStats>();
    return *s;
}

void HostStats::install(std::unique_ptr<HostStats> backend)
{
    slot<HostStats>() = std::move(backend);
}

#include "ProcessMemory.h"
#include "linux/LinuxProcessMemory.h"

// State kept inside the backend lasts across calls, since each one reaches the same object until
// another is installed.
ProcessMemory &ProcessMemory::shared()
{
    auto &s = slot<ProcessMemory>();
    if (!s)
        s = std::make_unique<LinuxProcessMemory>();
    return *s;
}

void ProcessMemory::install(std::unique_ptr<ProcessMemory> backend)
{
    slot<ProcessMemory>() = std::move(backend);
}

#include "Announcer.h"
#include "Appearance.h"
#include "linux/LinuxAnnouncer.h"
#include "linux/LinuxAppearance.h"

Appearance &Appearance::shared()
{
    auto &s = slot<Appearance>();
    if (!s)
        s = std::make_unique<LinuxAppearance>();
    return *s;
}

void Appearance::install(std::unique_ptr<Appearance> backend)
{
    slot<Appearance>() = std::move(backend);
}

Announcer &Announcer::shared()
{
    auto &s = slot<Announcer>();
    if (!s)
        s = std::make_unique<LinuxAnnouncer>();
    return *s;
}

void Announcer::install(std::unique_ptr<Announcer> backend)
{
    slot<Announcer>() = std::move(backend);
}

#include "Keychain.h"
#include "linux/LinuxKeychain.h"

Keychain &Keychain::shared()
{
    auto &s = slot<Keychain>();
    if (!s)
        s = std::make_unique<LinuxKeychain>();
    return *s;
}

// The assignment stores the new pointer before it deletes the old backend, so an old destructor
// that calls shared() already gets the new one.
void Keychain::install(std::unique_ptr<Keychain> backend)
{
    slot<Keychain>() = std::move(backend);
}

#include "IdleClock.h"
#include "InstanceHandOff.h"
#include "StatusItem.h"
#include "linux/LinuxIdleClock.h"
#include "linux/LinuxInstanceHandOff.h"
#include "linux/LinuxStatusItem.h"

StatusItem &StatusItem::shared()
{
    auto &s = slot<StatusItem>();
    if (!s)
        s = std::make_unique<LinuxStatusItem>();
    return *s;
}

void StatusItem::install(std::unique_ptr<StatusItem> backend)
{
    slot<StatusItem>() = std::move(backend);
}

IdleClock &IdleClock::shared()
{
    auto &s = slot<IdleClock>();
    if (!s)
        s = std::make_unique<LinuxIdleClock>();
    return *s;
}

void IdleClock::install(std::unique_ptr<IdleClock> backend)
{
    slot<IdleClock>() = std::move(backend);
}

// Being lazy, the default costs nothing in a run that never asks for it; its constructor runs
// inside whichever call comes first.
InstanceHandOff &InstanceHandOff::shared()
{
    auto &s = slot<InstanceHandOff>();
    if (!s)
        s = std::make_unique<LinuxInstanceHandOff>();
    return *s;
}

void InstanceHandOff::install(std::unique_ptr<InstanceHandOff> backend)
{
    slot<InstanceHandOff>() = std::move(backend);
}

#include "Pasteboard.h"
#include "linux/LinuxPasteboard.h"

Pasteboard &Pasteboard::shared()
{
    auto &s = slot<Pasteboard>();
    if (!s)
        s = std::make_unique<LinuxPasteboard>();
    return *s;
}

void Pasteboard::install(std::unique_ptr<Pasteboard> backend)
{
    slot<Pasteboard>() = std::move(backend);
}

#include "InputMonitor.h"
#include "ScreenLock.h"
#include "WindowStates.h"
#include "linux/LinuxInputMonitor.h"
#include "linux/LinuxScreenLock.h"
#include "linux/LinuxWindowStates.h"

InputMonitor &InputMonitor::shared()
{
    auto &s = slot<InputMonitor>();
    if (!s)
        s = std::make_unique<LinuxInputMonitor>();
    return *s;
}

void InputMonitor::install(std::unique_ptr<InputMonitor> backend)
{
    slot<InputMonitor>() = std::move(backend);
}

WindowStates &WindowStates::shared()
{
    auto &s = slot<WindowStates>();
    if (!s)
        s = std::make_unique<LinuxWindowStates>();
    return *s;
}

void WindowStates::install(std::unique_ptr<WindowStates> backend)
{
    slot<WindowStates>() = std::move(backend);
}

ScreenLock &ScreenLock::shared()
{
    auto &s = slot<ScreenLock>();
    if (!s)
        s = std::make_unique<LinuxScreenLock>();
    return *s;
}

void ScreenLock::install(std::unique_ptr<ScreenLock> backend)
{
    slot<ScreenLock>() = std::move(backend);
}

#include "SystemSounds.h"
#include "linux/LinuxSystemSounds.h"

SystemSounds &SystemSounds::shared()
{
    auto &s = slot<SystemSounds>();
    if (!s)
        s = std::make_unique<LinuxSystemSounds>();
    return *s;
}

void SystemSounds::install(std::unique_ptr<SystemSounds> backend)
{
    slot<SystemSounds>() = std::move(backend);
}

#include "InkSurface.h"
#include <QWindow>
#include "linux/X11InkSurface.h"

// The X11 backend is picked without looking at the windowing system in use, so another one has to
// be installed before it is needed.
InkSurface &InkSurface::shared()
{
    auto &s = slot<InkSurface>();
    if (!s)
        s = std::make_unique<X11InkSurface>();
    return *s;
}

void InkSurface::install(std::unique_ptr<InkSurface> backend)
{
    slot<InkSurface>() = std::move(backend);
}

// Uses neither the slot nor any backend state, only the window it is given.
void InkSurface::stack(QWindow *layer)
{
    // A null layer is accepted and does nothing; otherwise the window is asked to go beneath the
    // others.
    if (layer)
        layer->lower();
}

#include "SystemNotifier.h"
#include "linux/LinuxSystemNotifier.h"

SystemNotifier &SystemNotifier::shared()
{
    auto &s = slot<SystemNotifier>();
    if (!s)
        s = std::make_unique<LinuxSystemNotifier>();
    return *s;
}

void SystemNotifier::install(std::unique_ptr<SystemNotifier> backend)
{
    slot<SystemNotifier>() = std::move(backend);
}
