#include "MtNv12.h"

#include "PictureConvert.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace MtNv12 {

// Every picture on the stage comes through here, up to 30 times a second each: the camera
// pictures' vector conversion (the same BT.601 studio range), not a per-pixel loop.
void toBgrx(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *out,
            int outStride)
{
    tandro::video::nv12PlanesToBgra(y, yStride, uv, uvStride, width, height, out, outStride);
}

namespace {

// Where output pixel i starts in a source of `length` pixels, source and output lengths being in
// the ratio num : den (rounded, so the blocks are centred on the pixels they stand for).
void blockEdges(std::vector<int> &edge, int outLength, int length, int num, int den)
{
    edge.resize(size_t(outLength) + 1);
    for (int i = 0; i <= outLength; ++i)
        edge[size_t(i)] = int(std::min<int64_t>(length, (2 * int64_t(i) * num + den) / (2 * int64_t(den))));
}

// Box-averages a plane of `channels` interleaved bytes per pixel down to outWidth x outHeight,
// each output pixel the average of the source pixels its span covers (at least one). Rows are
// summed into column totals first, so each source byte is read once.
template <int channels>
void shrinkPlane(const uint8_t *in, int inStride, int width, int height, uint8_t *out, int outStride, int outWidth,
                 int outHeight, int num, int den, int rowNum, int rowDen)
{
    thread_local std::vector<uint32_t> sums;
    thread_local std::vector<int> columns, rows;
    sums.resize(size_t(width) * channels);
    blockEdges(columns, outWidth, width, num, den);
    blockEdges(rows, outHeight, height, rowNum, rowDen);
    const auto block = [](const std::vector<int> &edge, int i, int length) {
        const int first = std::min(edge[size_t(i)], length - 1);
        return std::pair(first, std::max(first + 1, edge[size_t(i) + 1]));
    };
    for (int oy = 0; oy < outHeight; ++oy) {
        const auto [top, bottom] = block(rows, oy, height);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = top; row < bottom; ++row) {
            const uint8_t *src = in + size_t(row) * size_t(inStride);
            uint32_t *sum = sums.data();
            for (int i = 0; i < width * channels; ++i)
                sum[i] += src[i];
        }
        uint8_t *dst = out + size_t(oy) * size_t(outStride);
        for (int ox = 0; ox < outWidth; ++ox) {
            const auto [left, right] = block(columns, ox, width);
            const uint32_t count = uint32_t((bottom - top) * (right - left));
            for (int c = 0; c < channels; ++c) {
                uint32_t total = 0;
                for (int x = left; x < right; ++x)
                    total += sums[size_t(x) * channels + size_t(c)];
                dst[size_t(ox) * channels + size_t(c)] = uint8_t((total + count / 2) / count);
            }
        }
    }
}

} // namespace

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
    shrinkPlane<1>(y, yStride, width, height, smallY, outWidth, outWidth, outHeight, width, outWidth, height,
                   outHeight);
    shrinkPlane<2>(uv, uvStride, pairs, chromaRows, smallUv, outPairs * 2, outPairs, outChromaRows, width, outWidth,
                   height, outHeight);
    tandro::video::nv12PlanesToBgra(smallY, outWidth, smallUv, outPairs * 2, outWidth, outHeight, out, outStride);
    if (mirror) {
        for (int row = 0; row < outHeight; ++row) {
            auto *px = reinterpret_cast<uint32_t *>(out + size_t(row) * size_t(outStride));
            std::reverse(px, px + outWidth);
        }
    }
}

} // namespace MtNv12
