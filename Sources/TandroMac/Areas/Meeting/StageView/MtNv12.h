#pragma once
// NV12 camera pictures to 32-bit BGRX (the byte order of QImage::Format_RGB32 on little-endian
// machines), studio-range BT.601, the way webcams and decoders hand them over.

#include <cstdint>

namespace MtNv12 {

void toBgrx(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *out,
            int outStride);

} // namespace MtNv12
