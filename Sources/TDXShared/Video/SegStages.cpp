/*
 * Steps of a mask refinement. gridStab and the fine pass hand the mask through unchanged, the gate
 * marks tiles whose colour has hardly changed since the last call, and the judge clears its on
 * flag when the median of the reported times is too high. The gate and the judge keep state
 * between calls.
 */
#include "SegStages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tandro::seg {

void gridStab(const float *in, float *out, uint8_t *counters, int cells, bool first)
{
    std::memcpy(out, in, size_t(cells) * sizeof(float));
    if (first)
        std::memset(counters, 0, size_t(cells));
}

void StillGate::update(const uint8_t *luma, const uint8_t *cb, const uint8_t *cr, int tilesX, int tilesY)
{
    const size_t n = size_t(tilesX) * size_t(tilesY);
    const bool fresh = !valid || tilesX != m_tilesX || tilesY != m_tilesY || m_luma.size() != n;
    still.assign(n, 0);
    if (!fresh) {
        std::vector<int> diff(n);
        for (size_t i = 0; i < n; ++i)
            diff[i] = std::max({std::abs(luma[i] - m_luma[i]), std::abs(cb[i] - m_cb[i]), std::abs(cr[i] - m_cr[i])});
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                // A tile is still only if it and its neighbours each changed by less than 6, so
                // one moving tile also unsettles those around it.
                int most = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = tx + dx, y = ty + dy;
                        if (x >= 0 && y >= 0 && x < tilesX && y < tilesY)
                            most = std::max(most, diff[size_t(y) * size_t(tilesX) + size_t(x)]);
                    }
                still[size_t(ty) * size_t(tilesX) + size_t(tx)] = most < 6 ? 1 : 0;
            }
    }
    m_luma.assign(luma, luma + n);
    m_cb.assign(cb, cb + n);
    m_cr.assign(cr, cr + n);
    m_tilesX = tilesX;
    m_tilesY = tilesY;
    valid = true;
}

void Fine::run(const uint8_t *coarse, uint8_t *out, int frameW, int frameH)
{
    std::memcpy(out, coarse, size_t(frameW) * size_t(frameH));
}

void FineJudge::note(double ms)
{
    // While off, calls count towards a new trial and ms is ignored. Each trial doubles the next
    // wait, up to 14400, until a passed first judgement sets it to 1800.
    if (!on) {
        if (++offFrames >= retryInterval) {
            on = true;
            firstJudgement = true;
            skip = 2;
            writePos = 0;
            offFrames = 0;
            retryInterval = std::min(retryInterval * 2, 14400);
        }
        return;
    }
    if (ms < 0)
        return;
    if (skip > 0) {
        --skip;
        return;
    }
    window[writePos++] = ms;
    if (writePos < 31)
        return;
    writePos = 0;
    double sorted[31];
    std::copy(window, window + 31, sorted);
    std::nth_element(sorted, sorted + 15, sorted + 31);
    lastMedian = sorted[15];
    // A median of 3 ends a new trial but not a pass that has already been accepted, so the switch
    // does not flip around one limit.
    const double limit = firstJudgement ? 2.5 : 3.125;
    if (lastMedian > limit) {
        on = false;
        offFrames = 0;
    } else if (firstJudgement) {
        retryInterval = 1800;
    }
    firstJudgement = false;
}

} // namespace tandro::seg
