#pragma once
// The person mask source over the ONNX segmentation core: each BGRA frame is packed as NV12 and
// handed to tdx_fx_oseg_frame, which runs the model, its passes and the matte; the result is the
// person alpha at the frame's size. Asks for the model group on first use and gives nothing
// until the core is ready. Called on the camera processor's segmentation thread.

#include "MtMaskSource.h"

#include <mutex>
#include <vector>

class FxOnnxSeg final : public MtMaskSource
{
public:
    static FxOnnxSeg &shared();

    // On the camera's own frame while the core is ready, not on the Low tier, and fast: above
    // 20 ms a call it moves beside the camera, below 14 ms it comes back.
    bool sameFrame() const override;
    // The same decision for a given mean call time, with the core ready and the tier not Low.
    bool sameFrameAt(double ms) const;
    // The core runs the model every second or third frame on the Low tier and re-mattes between.
    bool pacesItself() const override { return true; }
    // A matte of width x height for a background, or none (not ready, a frame it cannot read, or
    // no new matte: the caller keeps its previous one).
    std::optional<MtPersonMask> run(const uint8_t *bgra, int width, int height, int stride) override;
    // For framing alone the result is the model's own mask grid, new every third frame.
    std::optional<MtPersonMask> runFor(const uint8_t *bgra, int width, int height, int stride,
                                       const MtMaskWant &want) override;

    // The stable path, read once per process.
    static bool stablePath();

private:
    std::mutex m_lock;
    mutable std::mutex m_modeLock;
    mutable bool m_tooSlow = false;
    std::vector<uint8_t> m_nv12, m_alpha;
};
