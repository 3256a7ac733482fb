#pragma once
// The screen lock from the session's D-Bus signals: logind's Lock of this session on the system
// bus, and the desktop's screen saver ActiveChanged(true) on the session bus. Either may be
// missing; with neither nothing is ever reported.

#include "../ScreenLock.h"

class LinuxScreenLock : public ScreenLock
{
public:
    std::unique_ptr<LockWatch> watch(std::function<void()> onLock) override;
};
