#include "MtNv12.h"

#include <algorithm>

namespace {

inline uint8_t clamp8(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

} // namespace

namespace MtNv12 {

// Fixed point with 8 fractional bits: 1.164, 1.596, 0.392, 0.813, 2.017.
void toBgrx(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *out,
            int outStride)
{
    for (int row = 0; row < height; ++row) {
        const uint8_t *yr = y + row * yStride;
        const uint8_t *uvr = uv + (row / 2) * uvStride;
        auto *o = reinterpret_cast<uint32_t *>(out + row * outStride);
        for (int col = 0; col < width; col += 2) {
            const int u = uvr[col] - 128;
            const int v = uvr[col + 1] - 128;
            const int rv = 409 * v;
            const int guv = -100 * u - 208 * v;
            const int bu = 516 * u;
            const int pair = std::min(2, width - col);
            for (int k = 0; k < pair; ++k) {
                const int c = 298 * (yr[col + k] - 16) + 128;
                o[col + k] = 0xff000000u | uint32_t(clamp8((c + rv) >> 8)) << 16 |
                             uint32_t(clamp8((c + guv) >> 8)) << 8 | uint32_t(clamp8((c + bu) >> 8));
            }
        }
    }
}

} // namespace MtNv12
