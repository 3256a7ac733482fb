/*
 * Keeps the first press time through repeated presses; release accepts only an unspoiled hold of
 * at most 600 ms, such as 1000 to 1600.
 */
#include "MtAltAlone.h"

void MtAltAlone::press(quint64 now, bool othersHeld)
{
    if (down)
        return;
    down = true;
    at = now;
    spoiled = othersHeld;
}

void MtAltAlone::spoil()
{
    if (down)
        spoiled = true;
}

bool MtAltAlone::release(quint64 now, bool othersHeld)
{
    if (!down)
        return false;
    down = false;
    const bool counts = !spoiled && !othersHeld && now >= at && now - at <= kMaxHoldMs;
    spoiled = false;
    return counts;
}
