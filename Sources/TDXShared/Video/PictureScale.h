#pragma once
// Bilinear scaling of packed pictures of 1 or 4 bytes a pixel, centres lined up, in fixed
// point; the vector and per-pixel loops give the same bytes.

#include "PictureConvert.h"

#include <cstdint>
#include <functional>

namespace tandro::video::detail {

// Each source row is widened once; then each output row, a blend of two widened rows, is
// written where `dest(y)` says and handed to `done(y)`.
void scaleRowsTo(const uint8_t *img, int w, int h, int ch, int ow, int oh, Path path,
                 const std::function<uint8_t *(int)> &dest, const std::function<void(int)> &done);

// The same into `out`, rows `ostride` apart.
void scaleRows(const uint8_t *img, int w, int h, int ch, uint8_t *out, int ow, int oh, int ostride, Path path);

// Box-averages a plane of `ch` (1 or 2) interleaved bytes a pixel, rows `stride` apart, down to
// ow x oh: each output pixel is the mean of the source pixels its span covers (at least one).
// Source and output lengths stand in the ratio num : den across and rowNum : rowDen down, so a
// chroma plane can follow its luma's ratio.
void boxShrink(const uint8_t *img, int stride, int w, int h, int ch, uint8_t *out, int ow, int oh, int ostride, int num,
               int den, int rowNum, int rowDen, Path path = Path::Vector);

} // namespace tandro::video::detail
