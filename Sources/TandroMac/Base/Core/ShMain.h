#pragma once
// Main-thread helpers: leave the current handler and do the work as a new main-thread task.

#include <functional>

class ShMain
{
public:
    // Runs the callback on the main thread as a new task, also when called there.
    static void run(std::function<void()> work);
    // Runs the callback on the main thread after the delay in seconds.
    static void later(double seconds, std::function<void()> work);
};
