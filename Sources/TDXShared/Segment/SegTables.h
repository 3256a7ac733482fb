#pragma once
// The pieces the per-frame segmentation driver is built from: resampling tables between the
// frame, the refine grid, the mask grid and the models' inputs; the NV12 to tensor conversion;
// the mask clean-up; the Low tier's cost governor; the still-picture gate; the fine pass over
// soft edges and the judge that keeps it only while it is cheap. Plain C++, re-entrant.

#include <cstdint>
#include <vector>

namespace tandro {

// Bilinear table: output i sits at (offset + step * i) * src / scale - 0.5 of the source,
// clamped; `frac` in 1/256 towards `hi`.
void lerpTable(int n, int src, double offset, double step, double scale, std::vector<int> &lo, std::vector<int> &hi,
               std::vector<int> &frac);
// Area (box) table with up to 5 taps per output; returns the taps the caller applies.
int areaTable5(int n, int src, std::vector<int> &first, std::vector<float> &weights);

} // namespace tandro

// The segmentation driver's resampling, input conversion, still gate, fine edge pass and fast-motion map.
namespace tandro::s55 {

// Area table with up to 8 taps per output; -1 (nothing touched) when it needs more.
int areaTable(int n, int src, std::vector<int> &first, std::vector<float> &weights);

// Every area table for one NV12 source size onto one tensor size.
struct Nv12Area
{
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    int tapsLumaX = 0, tapsLumaY = 0, tapsChromaX = 0, tapsChromaY = 0;
    std::vector<int> firstLumaX, firstLumaY, firstChromaX, firstChromaY;
    std::vector<float> weightLumaX, weightLumaY, weightChromaX, weightChromaY;
    std::vector<float> rowY, rowCb, rowCr;
    bool build(int srcW, int srcH, int dstW, int dstH);
};

// Planar R, G, B of dstW x dstH in -1..1 from a packed NV12 frame of the area's source size.
void nv12ToInput(const uint8_t *nv12, Nv12Area &area, float *out);

// Which refine cells kept their colours since the last update.
struct StillGate
{
    std::vector<uint8_t> lastY, lastCb, lastCr, diff, rowMax, still;
    bool primed = false;
    void update(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int w, int h);
};

// The fine pass: soft edges re-fitted at half resolution in 32 x 32 pixel tiles.
struct Fine
{
    std::vector<float> scratch;
    std::vector<float> halfL, halfC, halfP;
    std::vector<uint8_t> tileNeeded, blockReady, cellTouched;
    uint8_t curve[1025] = {};
    uint8_t steep[256] = {};
    bool tablesBuilt = false;
    int tableVersion = 0;
    int tilesLast = 0;

    int run(const uint8_t *nv12, int W, int H, const uint8_t *alphaIn, uint8_t *alphaOut, uint8_t *cellClass,
            int refW, int refH, const int *cellCol0, const int *cellRow0);

private:
    void buildTables();
    void prepareBlock(const uint8_t *nv12, int W, int H, const uint8_t *alphaIn, int bx, int by);
    int m_w2 = 0, m_h2 = 0, m_tilesX = 0, m_tilesY = 0;
};

} // namespace tandro::s55

// The person mask's temporal stabilisation and the fine pass's cost judge.
namespace tandro::s57 {

// Keeps the fine pass only while its median cost fits; retries later with growing pauses.
struct FineJudge
{
    double times[31] = {};
    int pos = 0;
    int warmup = 10;
    bool active = true;
    bool firstTrial = true;
    int wait = 0;
    int pause = 1800;
    double median = -1;
    // +1 a trial ended in favour of the pass, -1 the pass is switched off, 0 otherwise.
    int note(double ms);
    // The waiting step of an inactive judge.
    void idle();
};

} // namespace tandro::s57

// The Low tier's cost governor.
namespace tandro::s56 {

// The Low tier's cost governor: level 0, 1 or 2, each cheaper than the last.
struct LowGovernor
{
    int level = 0;
    double meanMs = -1;
    int samples = 0;
    int calm = 0;
    bool capped = false;
    // +1 one level cheaper, -1 one level back up, 0 no change.
    int note(double ms, double budget);
};

} // namespace tandro::s56

// The person mask's motion estimate and clean-up.
namespace tandro::s46 {

struct CleanScratch
{
    struct Run
    {
        int row, start, end, label;
    };
    std::vector<Run> runs;
    std::vector<int> rowStart, parent, area;
    std::vector<uint8_t> touchesBorder, remove;
};

// Removes small person islands and fills small holes; returns the cells changed.
int cleanMask(float *mask, int w, int h, CleanScratch &scratch);

} // namespace tandro::s46
