#pragma once
// The stages the mask refinement runs, as the person segmentation provides them. Until the
// segmentation is built they do the least: the stabiliser and the fine pass pass their input
// on; the stillness gate and the fine-pass judge are complete.

#include <cstdint>
#include <vector>

namespace tandro::seg {

// Temporal stabilisation of a float mask; this stand-in copies `in` to `out`.
void gridStab(const float *in, float *out, uint8_t *counters, int cells, bool first);

// Per-tile stillness from the tiles' mean colours.
struct StillGate
{
    std::vector<uint8_t> still;
    bool valid = false;
    void update(const uint8_t *luma, const uint8_t *cb, const uint8_t *cr, int tilesX, int tilesY);

private:
    std::vector<uint8_t> m_luma, m_cb, m_cr;
    int m_tilesX = 0, m_tilesY = 0;
};

// The fine pass over edge tiles; this stand-in copies the coarse matte.
struct Fine
{
    void run(const uint8_t *coarse, uint8_t *out, int frameW, int frameH);
};

// Whether the fine pass is worth its time, from a window of its durations.
struct FineJudge
{
    double window[31] = {};
    int skip = 10;
    bool on = true;
    bool firstJudgement = true;
    int writePos = 0;
    int offFrames = 0;
    int retryInterval = 1800;
    double lastMedian = -1;
    void note(double ms);
};

} // namespace tandro::seg
