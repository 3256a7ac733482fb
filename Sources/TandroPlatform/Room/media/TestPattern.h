#pragma once
// Marks on generated pictures: a frame counter in large digits, so a moving test camera shows
// which frame a viewer got.

#include <cstdint>

namespace tandro::room {

// Draws `number` in white on a black box at the top left of an 8-bit luma plane.
void drawFrameCounter(uint8_t *luma, int stride, int width, int height, uint64_t number);

} // namespace tandro::room
