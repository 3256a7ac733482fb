#pragma once
// Motion of the picture on the person mask grid, from the previous and the current frame's
// mean luma per cell: a coarse-to-fine block matcher on a three-level pyramid with a sub-cell
// refinement, median-smoothed and spread back to every cell with an edge-aware interpolation.
// One object per mask state; it keeps only buffers between frames.

#include <vector>

// The person mask's motion estimate and clean-up.
namespace tandro::s46 {

class Flow
{
public:
    // `cur` and `prev` hold w x h luma values 0..255. Outputs per cell: the content of cell
    // (x, y) lay at (x + flowX, y + flowY) in the previous frame; `spread` says how much the
    // motion disagrees there.
    void estimate(const float *cur, const float *prev, int w, int h, std::vector<float> &flowX,
                  std::vector<float> &flowY, std::vector<float> &spread);
    // 3 x 3 median in place, the border replicated.
    void median3(std::vector<float> &field, int w, int h);

    int levelW(int k) const { return m_levelW[k]; }
    int levelH(int k) const { return m_levelH[k]; }

private:
    void rebuild(int w, int h);
    void estimateLevel(int level);
    void refine(int level, int left, int top, int bw, int bh, float &dx, float &dy) const;
    float cost(int level, int left, int top, int bw, int bh, int dx, int dy) const;

    int m_w0 = 0, m_h0 = 0;
    int m_levelW[3] = {}, m_levelH[3] = {};
    std::vector<float> m_cur[3], m_prev[3];
    std::vector<float> m_blockX, m_blockY, m_coarseX, m_coarseY;
    int m_across = 0, m_down = 0, m_coarseAcross = 0, m_coarseDown = 0;
    std::vector<float> m_cellX, m_cellY, m_cellSpread, m_medianScratch;
    std::vector<int> m_upLo, m_upHi;
    std::vector<float> m_upFrac;
};

} // namespace tandro::s46

// The segmentation driver's resampling, input conversion, still gate, fine edge pass and fast-motion map.
namespace tandro::s55 {

// Fast-motion weight per cell (0 at 1.5 cells per frame, 1 at 3), widened by a 9 x 9 maximum.
void fastMap(const float *flowX, const float *flowY, int w, int h, float *out, float *scratch);

} // namespace tandro::s55
