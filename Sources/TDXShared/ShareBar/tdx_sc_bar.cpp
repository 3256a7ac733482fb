/*
 * Wraps the state machine in C functions around an opaque handle, turning ints into bools and the
 * flat zone array into rectangles. A null handle answers like a bar that is pinned, shown and at
 * rest. The handle owns its machine, from tdx_sc_bar_new until tdx_sc_bar_free.
 */
#include "tdx_sc_bar.h"

#include "ShareBarMachine.h"

#include <new>

struct tdx_sc_bar
{
    tandro::sbar::ShareBarMachine m;
};

extern "C" {

tdx_sc_bar *tdx_sc_bar_new(void)
{
    // A failed allocation gives null, so no bad_alloc crosses the C boundary.
    return new (std::nothrow) tdx_sc_bar();
}

void tdx_sc_bar_free(tdx_sc_bar *bar)
{
    delete bar;
}

int tdx_sc_bar_on_key(tdx_sc_bar *bar, int isOption, int down, int otherHeld, uint64_t nowMs)
{
    return bar ? bar->m.onKey(isOption != 0, down != 0, otherHeld != 0, nowMs) : 0;
}

void tdx_sc_bar_on_mouse_button(tdx_sc_bar *bar)
{
    if (bar)
        bar->m.onMouseButton();
}

int tdx_sc_bar_on_alt(tdx_sc_bar *bar, uint64_t nowMs)
{
    return bar ? bar->m.onAlt(nowMs) : 1;
}

void tdx_sc_bar_pin(tdx_sc_bar *bar, uint64_t nowMs)
{
    if (bar)
        bar->m.pin(nowMs);
}

double tdx_sc_bar_tick(tdx_sc_bar *bar, uint64_t nowMs, int mouseValid, int32_t mouseX, int32_t mouseY,
                       const int32_t *zones, int zoneCount, int hold)
{
    if (!bar)
        return 0.0;
    tandro::sbar::HvSample s;
    s.valid = mouseValid != 0;
    s.x = mouseX;
    s.y = mouseY;
    s.hold = hold != 0;
    // Without zones the count stays 0, so a valid pointer is near nothing and a revealed bar runs
    // out its linger. Zones past the third are ignored.
    if (zones && zoneCount >= 1) {
        const int n = zoneCount < 3 ? zoneCount : 3;
        for (int i = 0; i < n; ++i)
            s.rects[i] = {zones[4 * i], zones[4 * i + 1], zones[4 * i + 2], zones[4 * i + 3]};
        s.count = n;
    }
    return bar->m.tick(nowMs, s);
}

int tdx_sc_bar_pinned(const tdx_sc_bar *bar)
{
    return bar ? bar->m.hover.pinned : 1;
}

int tdx_sc_bar_sliding(const tdx_sc_bar *bar)
{
    return bar ? bar->m.sliding : 0;
}

int32_t tdx_sc_flush_top(int32_t barTop, int32_t barBottom, int32_t areaTop, int32_t areaBottom, int32_t margin)
{
    return tandro::sbar::flushTop(barTop, barBottom, areaTop, areaBottom, margin);
}

} // extern "C"
