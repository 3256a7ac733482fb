#pragma once
// Milliseconds on the monotonic clock: what the effects' budgets, trials and fades are timed by.

#include <chrono>

namespace tandro {

inline double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace tandro
