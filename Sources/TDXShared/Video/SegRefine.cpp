/*
 * Turns a coarse person mask into a frame-sized matte that stays steady over time. A call softens
 * the mask, samples the frame's colour at each mask cell, stabilises the cells against the last
 * call, enlarges them and sorts 4 x 4 tiles into background, person and edge. The fine pass then
 * runs if the tier and its time judge allow, and edge tiles that are still are held near the
 * previous output. The history sits in one shared state, so calls should come in frame order and
 * two streams would mix.
 */
#include "SegRefine.h"

#include "GridStab.h"
#include "SegTables.h"
#include "SmoothStep.h"
#include "SteadyClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

using ::tandro::steadyMs;

// Atomic and outside the lock, so a tier change never waits for a refinement; a running call keeps
// the value it read at its start.
std::atomic<int> g_tier{2};

struct SegState
{
    std::mutex lock;
    int frameW = 0, frameH = 0, maskW = 0, maskH = 0, tilesX = 0, tilesY = 0;
    std::vector<float> smooth, stab, stabScratchA, stabScratchB, lumaCur, cbCur, crCur, lumaPrev, cbPrev, crPrev;
    std::vector<uint8_t> stabCount, upMask, outMask, prevOut, tileClass, tileLuma, tileCb, tileCr;
    std::vector<int> tileX0, tileY0, colIndex, colWeight;
    bool hasHistory = false;
    bool hasPrevOut = false;
    tandro::s55::Fine fine;
    tandro::s55::StillGate still;
    tandro::s57::FineJudge judge;
    int lowLevel = 0;
    double lowAvgMs = -1;
    int lowSamples = 0;
    int lowCalm = 0;

    void resize(int fw, int fh, int mw, int mh)
    {
        frameW = fw;
        frameH = fh;
        maskW = mw;
        maskH = mh;
        tilesX = (fw + 3) / 4;
        tilesY = (fh + 3) / 4;
        const size_t cells = size_t(mw) * size_t(mh), pixels = size_t(fw) * size_t(fh);
        const size_t tiles = size_t(tilesX) * size_t(tilesY);
        for (auto *v :
             {&smooth, &stab, &stabScratchA, &stabScratchB, &lumaCur, &cbCur, &crCur, &lumaPrev, &cbPrev, &crPrev})
            v->assign(cells, 0.0f);
        stabCount.assign(cells, 0);
        for (auto *v : {&upMask, &outMask, &prevOut})
            v->assign(pixels, 0);
        for (auto *v : {&tileClass, &tileLuma, &tileCb, &tileCr})
            v->assign(tiles, 0);
        tileX0.resize(size_t(tilesX) + 1);
        tileY0.resize(size_t(tilesY) + 1);
        // Edges of the 4-pixel tiles, the last one cut at the frame: a width of 66 has 17 tiles,
        // the last from 64 to 66.
        for (int i = 0; i <= tilesX; ++i)
            tileX0[size_t(i)] = std::min(4 * i, fw);
        for (int i = 0; i <= tilesY; ++i)
            tileY0[size_t(i)] = std::min(4 * i, fh);
        colIndex.resize(size_t(fw));
        colWeight.resize(size_t(fw));
        for (int c = 0; c < fw; ++c) {
            const double s = (c + 0.5) * mw / fw - 0.5;
            const int i = int(std::floor(s));
            // Column c blends cells colIndex and colIndex + 1. At the right edge the pair is held
            // at mw - 2 with full weight on the second, so the + 1 never leaves the row. From 160
            // cells to 640 pixels, c = 2 gives s = 0.125, index 0 and weight 32; c = 0 gives s =
            // -0.375 and is pinned to cell 0.
            if (std::max(i, 0) < mw - 1) {
                colIndex[size_t(c)] = std::max(i, 0);
                colWeight[size_t(c)] = i < 0 ? 0 : int(256 * (s - i) + 0.5);
            } else {
                colIndex[size_t(c)] = mw - 2;
                colWeight[size_t(c)] = 256;
            }
        }
        hasHistory = false;
        hasPrevOut = false;
        still.primed = false;
        judge = {};
    }
};

SegState *segState()
{
    // Made on first use and never freed. A failed allocation leaves null for good, so callers must
    // test for it.
    static SegState *state = new (std::nothrow) SegState;
    return state;
}

} // namespace

extern "C" void tdx_fx_seg_set_tier(int32_t tier)
{
    g_tier.store(std::clamp(tier, 0, 2));
}

extern "C" double tdx_fx_seg_refine(const uint8_t *mask, int32_t maskW, int32_t maskH, int32_t maskStride,
                                    const uint8_t *frame, int32_t frameW, int32_t frameH, uint8_t *out)
{
    if (!mask || !frame || !out || maskW < 8 || maskH < 8 || maskStride < maskW || frameW < 64 || frameH < 64 ||
        frameW % 2 || frameH % 2)
        return 0;
    SegState *st = segState();
    if (!st)
        return 0;
    std::lock_guard guard(st->lock);
    // The clock starts once the lock is held, so waiting for another call is not counted.
    const double t0 = steadyMs();
    const int tier = g_tier.load();
    try {
        if (frameW != st->frameW || frameH != st->frameH || maskW != st->maskW || maskH != st->maskH)
            st->resize(frameW, frameH, maskW, maskH);
    } catch (const std::bad_alloc &) {
        // No accepted size is 0, so the next call sees a mismatch and allocates again.
        st->frameW = st->frameH = st->maskW = st->maskH = 0;
        return 0;
    }
    // The last call's cells become the previous ones without a copy; the loop below overwrites the
    // current ones in full.
    std::swap(st->lumaCur, st->lumaPrev);
    std::swap(st->cbCur, st->cbPrev);
    std::swap(st->crCur, st->crPrev);
    const uint8_t *uvPlane = frame + size_t(frameW) * size_t(frameH);
    for (int r = 0; r < maskH; ++r) {
        const unsigned fr =
            std::min(unsigned(2 * r + 1) * unsigned(frameH) / unsigned(2 * maskH), unsigned(frameH - 1));
        for (int c = 0; c < maskW; ++c) {
            const size_t cell = size_t(r) * size_t(maskW) + size_t(c);
            // Stretches 0.15 to 0.8 onto 0 to 1: byte 204 gives 0.65 * 1.5384616 = 1.
            st->smooth[cell] =
                tandro::smoothstep((mask[size_t(r) * size_t(maskStride) + size_t(c)] / 255.0f - 0.15f) * 1.5384616f);
            const unsigned fc =
                std::min(unsigned(2 * c + 1) * unsigned(frameW) / unsigned(2 * maskW), unsigned(frameW - 1));
            const uint8_t *yRow = frame + size_t(fr) * size_t(frameW);
            st->lumaCur[cell] = (yRow[fc] + yRow[std::min(fc + 1, unsigned(frameW - 1))]) / 2.0f;
            const uint8_t *uvRow = uvPlane + size_t(fr / 2) * size_t(frameW);
            st->cbCur[cell] = uvRow[fc & ~1u];
            st->crCur[cell] = uvRow[fc | 1u];
        }
    }
    tandro::s57::gridStab(st->smooth.data(), st->stab.data(), st->stabCount.data(), st->lumaCur.data(),
                          st->cbCur.data(), st->crCur.data(), st->lumaPrev.data(), st->cbPrev.data(), st->crPrev.data(),
                          nullptr, maskW, maskH, !st->hasHistory, st->stabScratchA.data(), st->stabScratchB.data());
    st->hasHistory = true;
    for (int y = 0; y < frameH; ++y) {
        const double s = (y + 0.5) * maskH / frameH - 0.5;
        const int i = int(std::floor(s));
        double f = i < 0 ? 0 : s - i;
        int r0 = std::max(i, 0);
        if (r0 >= maskH - 1) {
            r0 = maskH - 2;
            f = 1;
        }
        const float *a = st->stab.data() + size_t(r0) * size_t(maskW);
        const float *b = a + maskW;
        uint8_t *o = st->upMask.data() + size_t(y) * size_t(frameW);
        for (int x = 0; x < frameW; ++x) {
            const int k = st->colIndex[size_t(x)];
            const float w = float(st->colWeight[size_t(x)]) / 256.0f;
            const float top = a[k] + (a[k + 1] - a[k]) * w;
            const float bottom = b[k] + (b[k + 1] - b[k]) * w;
            const float v = top + (bottom - top) * float(f);
            o[x] = uint8_t(std::clamp(int(v * 255 + 0.5f), 0, 255));
        }
    }
    for (int ty = 0; ty < st->tilesY; ++ty)
        for (int tx = 0; tx < st->tilesX; ++tx) {
            const int x0 = st->tileX0[size_t(tx)], x1 = st->tileX0[size_t(tx) + 1];
            const int y0 = st->tileY0[size_t(ty)], y1 = st->tileY0[size_t(ty) + 1];
            int lo = 255, hi = 0, sum = 0, n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++n) {
                    const int m = st->upMask[size_t(y) * size_t(frameW) + size_t(x)];
                    lo = std::min(lo, m);
                    hi = std::max(hi, m);
                    sum += frame[size_t(y) * size_t(frameW) + size_t(x)];
                }
            const size_t t = size_t(ty) * size_t(st->tilesX) + size_t(tx);
            // 0 is a tile with no person, 2 one that is fully person, 1 the rest; a flat tile of
            // 128 is also 1.
            st->tileClass[t] = hi == 0 ? 0 : lo == 255 ? 2 : 1;
            st->tileLuma[t] = uint8_t(n ? sum / n : 0);
            // A full tile covers 2 x 2 chroma pairs. At the frame's edge both columns or rows can
            // clamp to the same one, which then counts twice.
            const int cx0 = std::min(x0, frameW - 2) & ~1, cx1 = std::min(x0 + 2, frameW - 2) & ~1;
            const int cy0 = std::min(y0, frameH - 1) / 2, cy1 = std::min(y0 + 2, frameH - 1) / 2;
            const uint8_t *r0 = uvPlane + size_t(cy0) * size_t(frameW), *r1 = uvPlane + size_t(cy1) * size_t(frameW);
            st->tileCb[t] = uint8_t((r0[cx0] + r0[cx1] + r1[cx0] + r1[cx1] + 2) / 4);
            st->tileCr[t] = uint8_t((r0[cx0 + 1] + r0[cx1 + 1] + r1[cx0 + 1] + r1[cx1 + 1] + 2) / 4);
        }
    st->still.update(st->tileLuma.data(), st->tileCb.data(), st->tileCr.data(), st->tilesX, st->tilesY);
    // Must come before outMask is written: it saves the last matte as prevOut.
    std::swap(st->outMask, st->prevOut);
    if (tier != 0 && st->judge.active) {
        const double f0 = steadyMs();
        st->fine.run(frame, frameW, frameH, st->upMask.data(), st->outMask.data(), st->tileClass.data(), st->tilesX,
                     st->tilesY, st->tileX0.data(), st->tileY0.data());
        st->judge.note(steadyMs() - f0);
    } else {
        st->outMask = st->upMask;
        if (tier != 0)
            st->judge.note(-1);
    }
    const size_t tiles = size_t(st->tilesX) * size_t(st->tilesY);
    if (st->hasPrevOut && st->still.primed && st->still.still.size() == tiles) {
        for (int ty = 0; ty < st->tilesY; ++ty)
            for (int tx = 0; tx < st->tilesX; ++tx) {
                const size_t t = size_t(ty) * size_t(st->tilesX) + size_t(tx);
                if (st->tileClass[t] != 1 || !st->still.still[t])
                    continue;
                for (int y = st->tileY0[size_t(ty)]; y < st->tileY0[size_t(ty) + 1]; ++y)
                    for (int x = st->tileX0[size_t(tx)]; x < st->tileX0[size_t(tx) + 1]; ++x) {
                        const size_t at = size_t(y) * size_t(frameW) + size_t(x);
                        const int cur = st->outMask[at], prev = st->prevOut[at], d = cur - prev;
                        const int ad = std::abs(d);
                        // Differences under 5 keep the old value, those under 32 move a quarter of
                        // the way, larger ones pass. From 100, a new 104 stays 100, 120 gives 105
                        // and 150 gives 150. As the result is the next call's prev, a steady 120
                        // is approached until it is less than 5 away.
                        st->outMask[at] = uint8_t(ad < 5 ? prev : ad < 32 ? prev + d / 4 : cur);
                    }
            }
    }
    st->hasPrevOut = true;
    std::memcpy(out, st->outMask.data(), st->outMask.size());
    // Keeps a success apart from the 0 that means failure, even if the clock shows no time.
    return std::max(steadyMs() - t0, 1e-6);
}

// Sizes, buffers and the fine pass's judge are kept; cleared flags alone mark the history as
// empty, and the Low tier's pacing starts again.
extern "C" void tdx_fx_seg_reset(void)
{
    SegState *st = segState();
    if (!st)
        return;
    std::lock_guard guard(st->lock);
    st->hasHistory = false;
    st->hasPrevOut = false;
    st->still.primed = false;
    st->lowLevel = 0;
    st->lowAvgMs = -1;
    st->lowSamples = 0;
    st->lowCalm = 0;
}

extern "C" int32_t tdx_fx_seg_low_note(double ms)
{
    SegState *st = segState();
    if (!st)
        return 2;
    std::lock_guard guard(st->lock);
    // Written as a negation so that NaN is rejected too; such a value leaves the average alone.
    if (!(ms >= 0 && ms <= 10000))
        return st->lowLevel > 0 ? 3 : 2;
    st->lowAvgMs = st->lowAvgMs < 0 ? ms : 0.95 * st->lowAvgMs + 0.05 * ms;
    ++st->lowSamples;
    if (st->lowSamples >= 60) {
        if (st->lowAvgMs > 15) {
            st->lowCalm = 0;
            if (st->lowLevel < 2) {
                ++st->lowLevel;
                st->lowAvgMs = -1;
                st->lowSamples = 0;
            }
        } else if (st->lowAvgMs < 7.5 && st->lowLevel >= 1) {
            // Going down takes 600 calls in a row with the average below 7.5 ms; one between 7.5
            // and 15 restarts the count, so the level does not flip around a single limit. With
            // the 60-sample wait, a step down needs at least 659 calls.
            if (++st->lowCalm >= 600) {
                --st->lowLevel;
                st->lowAvgMs = -1;
                st->lowSamples = 0;
                st->lowCalm = 0;
            }
        } else {
            st->lowCalm = 0;
        }
    }
    // Levels 1 and 2 both give 3, so from level 2 two calm spells are needed to get back to 2.
    return st->lowLevel > 0 ? 3 : 2;
}
