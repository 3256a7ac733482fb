#pragma once
// Temporal stabilisation of the person mask grid: where the picture is still, small changes of
// the mask are held back and large ones delayed by a frame, so a still person's edge does not
// crawl; where the picture moves the mask is followed at once. Re-entrant; the caller owns
// every buffer (w x h each).

#include <cstdint>

// The person mask's temporal stabilisation and the fine pass's cost judge.
namespace tandro::s57 {

// `src` the new mask, `dst` the stabilised mask kept between frames, `hold` the frames a large
// change has waited; the two plane sets are this and the previous frame's per-cell Y, Cb, Cr
// (0..255, only their difference counts); `fast` (may be null) a fast-motion weight 0..1;
// `motion` and `rowMax` are scratch. `reset` copies `src` and clears `hold`.
void gridStab(const float *src, float *dst, uint8_t *hold, const float *curY, const float *curCb, const float *curCr,
              const float *prevY, const float *prevCb, const float *prevCr, const float *fast, int w, int h, bool reset,
              float *motion, float *rowMax);

} // namespace tandro::s57
