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

    bool sameFrame() const override { return false; }
    // The core runs the model every second or third frame on the Low tier and re-mattes between.
    bool pacesItself() const override { return true; }
    // A matte of width x height, or none (not ready, a frame it cannot read, or no new matte:
    // the caller keeps its previous one).
    std::optional<MtPersonMask> run(const uint8_t *bgra, int width, int height, int stride) override;

    // The stable path, read once per process.
    static bool stablePath();

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_nv12, m_alpha;
};
