/*
 * Starts each slide from the current p, so turning back at 0.4 takes 120 ms of the full 300.
 */
#include "MtBarSlide.h"

#include <cmath>

bool MtBarMachine::request(bool shown, quint64 now)
{
    if (want == shown)
        return false;
    want = shown;
    from = p;
    to = shown ? 0 : 1;
    dur = quint64(std::abs(to - from) * kFullSlideMs + 0.5);
    t0 = now;
    if (dur == 0) {
        p = to;
        running = false;
    } else {
        running = true;
    }
    return true;
}
