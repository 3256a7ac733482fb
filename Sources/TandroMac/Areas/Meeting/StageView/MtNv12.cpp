#include "MtNv12.h"

#include "PictureConvert.h"
#include "PictureScale.h"

#include <algorithm>
#include <vector>

namespace MtNv12 {

// Every picture on the stage comes through here, up to 30 times a second each: the camera
// pictures' vector conversion (the same BT.601 studio range), not a per-pixel loop.
void toBgrx(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *out,
            int outStride)
{
    tandro::video::nv12PlanesToBgra(y, yStride, uv, uvStride, width, height, out, outStride);
}

void toBgrxScaled(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height,
                  uint8_t *out, int outStride, int outWidth, int outHeight, bool mirror)
{
    if (outWidth < 2 || outHeight < 2 || outWidth > width || outHeight > height)
        return;
    // The chroma plane as the converter reads it: width / 2 pairs, height / 2 rows.
    const int pairs = std::max(1, width / 2), chromaRows = std::max(1, height / 2);
    const int outPairs = (outWidth + 1) / 2, outChromaRows = (outHeight + 1) / 2;
    thread_local std::vector<uint8_t> small;
    small.resize(size_t(outWidth) * size_t(outHeight) + size_t(outPairs) * 2 * size_t(outChromaRows));
    uint8_t *smallY = small.data();
    uint8_t *smallUv = smallY + size_t(outWidth) * size_t(outHeight);
    // A chroma sample spans two luma pixels on both sides, so both planes shrink in the same ratio.
    tandro::video::detail::boxShrink(y, yStride, width, height, 1, smallY, outWidth, outHeight, outWidth, width,
                                     outWidth, height, outHeight);
    tandro::video::detail::boxShrink(uv, uvStride, pairs, chromaRows, 2, smallUv, outPairs, outChromaRows,
                                     outPairs * 2, width, outWidth, height, outHeight);
    tandro::video::nv12PlanesToBgra(smallY, outWidth, smallUv, outPairs * 2, outWidth, outHeight, out, outStride);
    if (mirror) {
        for (int row = 0; row < outHeight; ++row) {
            auto *px = reinterpret_cast<uint32_t *>(out + size_t(row) * size_t(outStride));
            std::reverse(px, px + outWidth);
        }
    }
}

} // namespace MtNv12
