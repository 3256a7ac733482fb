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
    // The core is loaded and usable: declared ready and not given up.
    static bool ready();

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
    // The matte when the core made one on this frame (else empty bytes: the caller keeps its
    // previous one), with `gridNew` when the model ran; none when the core did not run.
    std::optional<MtPersonMask> runFor(const uint8_t *bgra, int width, int height, int stride,
                                       const MtMaskWant &want) override;
    // The model's newest person mask grid; none before the first model frame or below 8 x 8.
    std::optional<MtPersonMask> maskGrid() const override;
    // The models' reason once the segmentation group has ended off.
    std::string noMask() const override;
    void askAgain() override;

    struct SelfTest
    {
        double person = 0; // share of the picture the matte calls person (bytes of 128 or more)
        double ms = 0;     // per frame call
    };
    // The whole segmentation `runs` times (at least once) on one NV12 picture, the temporal
    // state cleared before and after; none when the core is not ready, the bytes are too few, a
    // call fails or no call made a matte.
    std::optional<SelfTest> selfTest(const uint8_t *nv12, size_t bytes, int width, int height, int runs) const;

    // The stable path, read once per process.
    static bool stablePath();

private:
    std::mutex m_lock;
    mutable std::mutex m_modeLock;
    mutable bool m_tooSlow = false;
    std::vector<uint8_t> m_nv12, m_alpha;
};
