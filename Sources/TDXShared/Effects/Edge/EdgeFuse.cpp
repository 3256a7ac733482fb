/*
 * Merges one 8-bit mask into another of a possibly different size, in place and row by row. Column
 * ranges are worked out once up front and row ranges once per mask row, and each mask pixel then
 * becomes the smaller of its own ramped value and the mean of the edge pixels in its box.
 */
#include "EdgeFuse.h"

#include <algorithm>
#include <new>
#include <vector>

extern "C" int32_t tdx_fx_edge_fuse(uint8_t *mask, int32_t maskW, int32_t maskH, int32_t maskStride,
                                    const uint8_t *edge, int32_t edgeW, int32_t edgeH, int32_t edgeStride)
{
    if (!mask || !edge || maskW < 8 || maskH < 8 || edgeW < 8 || edgeH < 8 || maskStride < maskW ||
        edgeStride < edgeW)
        return 0;
    // Everything is allocated before the first byte is written, so a failure leaves the mask as it was.
    std::vector<int32_t> x0, x1, colSum;
    std::vector<double> row;
    try {
        x0.resize(size_t(maskW));
        x1.resize(size_t(maskW));
        colSum.resize(size_t(maskW));
        row.resize(size_t(maskW));
    } catch (const std::bad_alloc &) {
        return 0;
    }
    for (int j = 0; j < maskW; ++j) {
        // The widening to 64 bits keeps the product from overflowing. The a + 1 floor gives each
        // box at least one column when the edge mask is the smaller one: with maskW 16 and edgeW
        // 8, columns 2 and 3 both read edge column 1.
        const int a = int(int64_t(j) * edgeW / maskW);
        x0[size_t(j)] = a;
        x1[size_t(j)] = std::min(std::max(int(int64_t(j + 1) * edgeW / maskW), a + 1), int(edgeW));
    }
    for (int i = 0; i < maskH; ++i) {
        const int y0 = int(int64_t(i) * edgeH / maskH);
        const int y1 = std::min(std::max(int(int64_t(i + 1) * edgeH / maskH), y0 + 1), int(edgeH));
        uint8_t *m = mask + size_t(i) * size_t(maskStride);
        for (int j = 0; j < maskW; ++j) {
            int64_t sum = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t *e = edge + size_t(y) * size_t(edgeStride);
                for (int x = x0[size_t(j)]; x < x1[size_t(j)]; ++x)
                    sum += e[x];
            }
            const int64_t area = int64_t(y1 - y0) * (x1[size_t(j)] - x0[size_t(j)]);
            const double cover = area > 0 ? double(sum) / (double(area) * 255.0) : 0.0;
            const double v = m[j] / 255.0;
            // The segmentation's own mask opens from 3 % to 15 % of full scale.
            const double ramp = std::clamp((v - 0.03) * 8.333333, 0.0, 1.0);
            // The minimum means either mask can lower a pixel but neither can raise it past the
            // other: full ramp with cover 0.4 stores 102, and ramp 0 stays 0 under any cover.
            const double result = std::min(ramp, std::clamp(cover, 0.0, 1.0));
            row[size_t(j)] = result;
        }
        for (int j = 0; j < maskW; ++j)
            m[j] = uint8_t(std::clamp(int(row[size_t(j)] * 255.0 + 0.5), 0, 255));
    }
    return 1;
}
