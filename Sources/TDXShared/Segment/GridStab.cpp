#include "GridStab.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The person mask's temporal stabilisation and the fine pass's cost judge.
namespace tandro::s57 {

void gridStab(const float *src, float *dst, uint8_t *hold, const float *curY, const float *curCb, const float *curCr,
              const float *prevY, const float *prevCb, const float *prevCr, const float *fast, int w, int h, bool reset,
              float *motion, float *rowMax)
{
    if (!src || !dst || !hold || w < 1 || h < 1)
        return;
    const size_t cells = size_t(w) * size_t(h);
    if (reset) {
        std::memcpy(dst, src, cells * sizeof(float));
        std::memset(hold, 0, cells);
        return;
    }
    for (size_t i = 0; i < cells; ++i)
        motion[i] =
            std::max({std::fabs(curY[i] - prevY[i]), std::fabs(curCb[i] - prevCb[i]), std::fabs(curCr[i] - prevCr[i])});
    // 3 x 3 maximum, clipped at the edges: rows into rowMax, then columns back into motion.
    for (int y = 0; y < h; ++y) {
        const float *m = motion + size_t(y) * size_t(w);
        float *r = rowMax + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            float v = m[x];
            if (x > 0)
                v = std::max(v, m[x - 1]);
            if (x + 1 < w)
                v = std::max(v, m[x + 1]);
            r[x] = v;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = rowMax[size_t(y) * size_t(w) + size_t(x)];
            if (y > 0)
                v = std::max(v, rowMax[size_t(y - 1) * size_t(w) + size_t(x)]);
            if (y + 1 < h)
                v = std::max(v, rowMax[size_t(y + 1) * size_t(w) + size_t(x)]);
            motion[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    for (size_t i = 0; i < cells; ++i) {
        const float diff = src[i] - dst[i];
        if (diff == 0) {
            hold[i] = 0;
            continue;
        }
        float b = smoothstep((motion[i] - 2.0f) * 0.25f);
        if (fast)
            b = std::max(b, fast[i]);
        const float d = std::fabs(diff);
        if (d > 0.3f)
            hold[i] = uint8_t(std::min(255, hold[i] + 1));
        else
            hold[i] = 0;
        if (hold[i] >= 2) {
            dst[i] = src[i];
            hold[i] = 0;
            continue;
        }
        const float rate = d > 0.3f ? b : (b < 0.5f && d < 0.03f) ? 0.0f : 0.25f + 0.75f * b;
        dst[i] += rate * diff;
        if (rate >= 1.0f)
            hold[i] = 0;
    }
}

} // namespace tandro::s57
