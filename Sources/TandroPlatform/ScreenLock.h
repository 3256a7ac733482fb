#pragma once
// The notice that the computer's screen was locked. Nothing arrives when the session offers no
// way to tell.

#include <functional>
#include <memory>

class LockWatch
{
public:
    virtual ~LockWatch() = default;
};

class ScreenLock
{
public:
    virtual ~ScreenLock() = default;
    // Calls onLock on the main thread at each lock until the returned object is dropped.
    virtual std::unique_ptr<LockWatch> watch(std::function<void()> onLock) = 0;

    static ScreenLock &shared();
    static void install(std::unique_ptr<ScreenLock> backend);
};
