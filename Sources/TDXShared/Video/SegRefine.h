#pragma once
// Person mask refinement: a coarse 8-bit person mask at the segmentation's resolution becomes
// a matte at camera-frame size, softened, stabilised over time, refined along the edge and
// held still where the picture does not move, with the segmentation's own stabiliser, stillness
// gate and fine pass. One process-wide state behind a lock; any thread.

#include <cstdint>

extern "C" {
// `frame` is packed NV12 of frameW x frameH; `out` gets frameW x frameH bytes. The time spent
// in milliseconds, or 0 (nothing written) for a mask side below 8, a stride below the mask
// width, a frame side below 64 or odd, or a null pointer.
double tdx_fx_seg_refine(const uint8_t *mask, int32_t maskW, int32_t maskH, int32_t maskStride, const uint8_t *frame,
                         int32_t frameW, int32_t frameH, uint8_t *out);
// Forgets the temporal state.
void tdx_fx_seg_reset(void);
// One whole-frame cost; the frames between two mask requests on the Low tier (2 or 3).
int32_t tdx_fx_seg_low_note(double ms);
// The effects tier the refinement reads: 0 Low, 1 Mid, 2 High.
void tdx_fx_seg_set_tier(int32_t tier);
}
