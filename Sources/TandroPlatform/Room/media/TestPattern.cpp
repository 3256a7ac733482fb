/*
 * Paints the number in block digits from a 3x5 bit font straight into the luma plane, working from
 * the last digit back to the first.
 */
#include "TestPattern.h"

#include <algorithm>
#include <cstring>

namespace tandro::room {

namespace {

// 3x5 digits, one row per byte, bit 2 the left column.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kScale = 6;
constexpr int kDigitCount = 6;

} // namespace

void drawFrameCounter(uint8_t *luma, int stride, int width, int height, uint64_t number)
{
    // Six digits of four cells plus one margin cell make 25 cells, 150 by 42 pixels; a smaller
    // picture clips the box and the digits.
    const int boxW = std::min(width, (kDigitCount * 4 + 1) * kScale);
    const int boxH = std::min(height, 7 * kScale);
    for (int y = 0; y < boxH; ++y)
        std::memset(luma + size_t(y) * size_t(stride), 16, size_t(boxW));
    // Just the lowest six digits are shown, with leading zeros: 42 gives 000042 and 1234567 gives
    // 234567.
    for (int d = kDigitCount - 1; d >= 0; --d) {
        const int digit = int(number % 10);
        number /= 10;
        const int left = (d * 4 + 1) * kScale;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                // Row value 5 is binary 101, so columns 0 and 2 are lit.
                if (!(kDigits[digit][row] & (4 >> col)))
                    continue;
                for (int y = (row + 1) * kScale; y < (row + 2) * kScale && y < boxH; ++y)
                    for (int x = left + col * kScale; x < left + (col + 1) * kScale && x < boxW; ++x)
                        luma[size_t(y) * size_t(stride) + size_t(x)] = 235;
            }
    }
}

} // namespace tandro::room
