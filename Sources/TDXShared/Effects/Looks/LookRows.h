#pragma once
// The drawing kit's row loops, four cells a step or one by one: a hair piece's pixels along a
// row and the rows it reaches, and a polygon's mask row. Both forms give the same values.
// Internal to the drawing kit.

#include "LookKit.h"

#include <cstdint>

namespace tandro::fx::looks {

// floor and ceiling to int without the library calls this build makes for them; values
// beyond the int range are held at its ends.
int FloorInt(float v);
int CeilInt(float v);

// One straight piece of a hair, as each row of it steps across its pixels.
struct HairPiece
{
    float ds = 0, dc = 0;       // position and signed distance, per pixel
    float wa = 0, wb = 0;       // widths at both ends
    float k = 0, toneValue = 1; // strength and tone of the hair
    float out = 1;              // distance past which no pixel is painted
};

// Paints n pixels of a row from position s and signed distance cross. The vector form reads
// and writes up to three cells past the row's last one.
void HairRun(const HairPiece &p, float s, float cross, float *hair, float *tone, int n, video::Path path);

// The pixels rows y0 .. y0 + 3 of a hair's piece from P to Q (D = Q - P) can reach, widened
// by r: floor and ceiling of its x extent.
void RowSpans(V2 P, V2 Q, V2 D, float r, float invDy, int y0, int *xs, int *xe, video::Path path);

// A mask row from its span areas and the cover steps at span ends.
void CoverageRow(const float *area, const float *cover, uint8_t *mask, int cols, video::Path path);

} // namespace tandro::fx::looks
