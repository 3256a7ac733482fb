#pragma once
// The blur's building blocks on packed 4-byte pictures (stride = 4 × width): a 4 × 4 box
// reduction and a box pass of radius r. The vector and per-pixel loops give the same bytes.

#include "PictureConvert.h"

#include <cstdint>

namespace tandro::video::detail {

// `dst` (qw × qh) gets the rounded mean of each 4 × 4 block of `src`; only the first
// min(qw, 4096) columns are written.
void reduceQuarter(const uint8_t *src, int stride, uint8_t *dst, int qw, int qh, Path path);

// One horizontal and one vertical box pass of radius r, in place; each output byte is
// (sum × (65536 / (2r + 1) + 1)) >> 16 of the 2r + 1 bytes around it, ends repeated.
void boxPass(uint8_t *img, int w, int h, int r, Path path);
// The same reading `src` (rows `srcStride` apart) and writing the packed `img`.
void boxPass(const uint8_t *src, int srcStride, uint8_t *img, int w, int h, int r, Path path);

} // namespace tandro::video::detail
