#pragma once
// NV12 camera pictures to 32-bit BGRX (the byte order of QImage::Format_RGB32 on little-endian
// machines), studio-range BT.601, the way webcams and decoders hand them over.

#include <cstdint>

namespace MtNv12 {

void toBgrx(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *out,
            int outStride);

// The same picture at a smaller size (each output pixel the average of the pixels it covers),
// turned left for right if asked. Shrinking the planes first converts only the pixels shown.
// outWidth and outHeight are at least 2 and no larger than width and height.
void toBgrxScaled(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height,
                  uint8_t *out, int outStride, int outWidth, int outHeight, bool mirror);

} // namespace MtNv12
