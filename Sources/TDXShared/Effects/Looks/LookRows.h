#pragma once
// The drawing kit's row loops, four cells a step or one by one, beside its hair painter: a
// polygon's mask row, and the floor and ceiling the painters share. Both forms give the same
// values. Internal to the drawing kit.

#include "LookKit.h"

#include <cstdint>

namespace tandro::fx::looks {

// floor and ceiling to int without the library calls this build makes for them; values
// beyond the int range are held at its ends.
int FloorInt(float v);
int CeilInt(float v);

// A mask row from its span areas and the cover steps at span ends.
void CoverageRow(const float *area, const float *cover, uint8_t *mask, int cols, video::Path path);

} // namespace tandro::fx::looks
