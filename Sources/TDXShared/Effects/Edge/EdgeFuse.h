#pragma once
// The edge model's mask merged into the segmentation mask before refinement: where the
// segmentation sees a person the edge model's cover decides the outline; where it does not,
// the edge model cannot add one. Any thread.

#include <cstdint>

extern "C" {
// The edge mask may have any size; each mask pixel averages the edge pixels of its box. 1 when
// fused in place; 0 with the mask untouched for a null pointer, a side below 8 or a stride below
// its width.
int32_t tdx_fx_edge_fuse(uint8_t *mask, int32_t maskW, int32_t maskH, int32_t maskStride, const uint8_t *edge,
                         int32_t edgeW, int32_t edgeH, int32_t edgeStride);
}
