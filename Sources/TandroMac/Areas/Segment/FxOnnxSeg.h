#pragma once
// The person mask source over the ONNX segmentation model: the frame squashed onto the model's
// input, the model run through the store, its probabilities firmed (unless TANDRO_VB_FIRM is
// "0") and stabilised over time (unless TANDRO_VB_STAB starts with "0"; fast motion goes
// through at once) as an 8-bit mask. Asks for the model group on first use and gives no mask
// until it is on. Called on the camera processor's segmentation thread.

#include "GridFlow.h"
#include "MtMaskSource.h"

#include <mutex>
#include <vector>

class FxOnnxSeg final : public MtMaskSource
{
public:
    static FxOnnxSeg &shared();

    bool sameFrame() const override { return false; }
    std::optional<MtPersonMask> run(const uint8_t *bgra, int width, int height, int stride) override;

    // The stable path, read once per process.
    static bool stablePath();

private:
    std::mutex m_lock;
    std::vector<float> m_input, m_prevInput, m_output;
    std::vector<float> m_stab, m_motion, m_rowMax;
    std::vector<uint8_t> m_hold;
    bool m_primed = false;
    // The picture's motion on the grid: fast motion lets the mask through at once.
    tandro::s46::Flow m_flow;
    std::vector<float> m_luma, m_prevLuma, m_flowX, m_flowY, m_spread, m_fast, m_fastScratch;
};
