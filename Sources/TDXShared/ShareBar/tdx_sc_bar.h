#pragma once
// The share bar's hover-reveal core as plain functions: whether the bar is shown, its slide
// position, the Alt tap that toggles its pin, and the snap to the work area's edges. The caller
// samples pointer, keys and a monotonic millisecond clock; coordinates are top-down points.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tdx_sc_bar tdx_sc_bar;

// A new machine, pinned and shown; null when memory is exhausted.
tdx_sc_bar *tdx_sc_bar_new(void);
void tdx_sc_bar_free(tdx_sc_bar *bar);
// A key changed; true when an Alt tap has just completed.
int tdx_sc_bar_on_key(tdx_sc_bar *bar, int isOption, int down, int otherHeld, uint64_t nowMs);
// A mouse button went down (spoils an Alt tap in progress).
void tdx_sc_bar_on_mouse_button(tdx_sc_bar *bar);
// Toggles the pin; the new pinned state.
int tdx_sc_bar_on_alt(tdx_sc_bar *bar, uint64_t nowMs);
// Pins the bar and slides it in.
void tdx_sc_bar_pin(tdx_sc_bar *bar, uint64_t nowMs);
// One tick: zones are four int32 each (left, top, right, bottom; right and bottom exclusive).
// Returns the slide position, 0 shown to 1 slid away.
double tdx_sc_bar_tick(tdx_sc_bar *bar, uint64_t nowMs, int mouseValid, int32_t mouseX, int32_t mouseY,
                       const int32_t *zones, int zoneCount, int hold);
int tdx_sc_bar_pinned(const tdx_sc_bar *bar);
int tdx_sc_bar_sliding(const tdx_sc_bar *bar);
// The bar's new top after the snap to the area's top or bottom edge.
int32_t tdx_sc_flush_top(int32_t barTop, int32_t barBottom, int32_t areaTop, int32_t areaBottom, int32_t margin);

#ifdef __cplusplus
}
#endif
