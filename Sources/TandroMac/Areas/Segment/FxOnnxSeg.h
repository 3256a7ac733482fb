#pragma once
// The person mask source over the ONNX segmentation model: the frame squashed onto the model's
// input, the model run through the store, its probabilities as an 8-bit mask. Asks for the
// model group on first use and gives no mask until it is on. Called on the camera processor's
// segmentation thread.

#include "MtMaskSource.h"

#include <mutex>
#include <vector>

class FxOnnxSeg final : public MtMaskSource
{
public:
    static FxOnnxSeg &shared();

    bool sameFrame() const override { return false; }
    std::optional<MtPersonMask> run(const uint8_t *bgra, int width, int height, int stride) override;

private:
    std::mutex m_lock;
    std::vector<float> m_input, m_output;
};
