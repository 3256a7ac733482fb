/*
 * Turns BGRA camera frames into person mattes through the tdx_fx_oseg core, and decides from the
 * core's mean call time whether that happens on the camera's own frame. A frame arriving before
 * the core is ready only starts the model load. Frame buffers and the speed decision have separate
 * locks, so asking for the mode does not wait for a running frame. The self-test calls the same
 * core with a matte buffer of its own and clears the core's state around its runs.
 */
#include "FxOnnxSeg.h"

#include "FxOnnx.h"
#include "FxLib.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "SegBudget.h"
#include "TdxLog.h"

#include <algorithm>

bool FxOnnxSeg::stablePath()
{
    return tandro::segStableOn();
}

bool FxOnnxSeg::ready()
{
    return tdx_fx_oseg_is_ready() != 0;
}

bool FxOnnxSeg::sameFrame() const
{
    if (tandro::segTier() == 0 || !tdx_fx_oseg_is_ready())
        return false;
    return sameFrameAt(tdx_fx_oseg_ms());
}

// Two limits keep the mode from flipping around one value: 21 ms moves the mask beside the camera,
// 17 ms then leaves it there, and 13 ms brings it back. From 14 to 20 ms the previous answer
// stands, and a line is logged only on a change.
bool FxOnnxSeg::sameFrameAt(double ms) const
{
    std::lock_guard guard(m_modeLock);
    if (m_tooSlow && ms < 14) {
        m_tooSlow = false;
        TdxLog::line(QStringLiteral("effects: person mask on the camera's own frame again (%1 ms)").arg(ms, 0, 'f', 1));
    } else if (!m_tooSlow && ms > 20) {
        m_tooSlow = true;
        TdxLog::line(QStringLiteral("effects: person mask takes %1 ms - computed beside the camera (the newest "
                                    "finished matte is used)")
                         .arg(ms, 0, 'f', 1));
    }
    return !m_tooSlow;
}

FxOnnxSeg &FxOnnxSeg::shared()
{
    static auto *s = new FxOnnxSeg;
    return *s;
}

std::optional<MtPersonMask> FxOnnxSeg::run(const uint8_t *bgra, int width, int height, int stride)
{
    return runFor(bgra, width, height, stride, MtMaskWant{});
}

std::optional<MtPersonMask> FxOnnxSeg::runFor(const uint8_t *bgra, int width, int height, int stride,
                                              const MtMaskWant &want)
{
    // Asked only from NotRequested, so frames arriving during the load or after it ended Off do
    // not ask again.
    if (!tdx_fx_oseg_is_ready()) {
        if (FxOnnx::segState() == FxOnnx::NotRequested)
            FxOnnx::wantSeg();
        return std::nullopt;
    }
    if (!bgra || width < 64 || height < 64 || (width & 1) || (height & 1) || stride < 4 * width)
        return std::nullopt;
    // Covers both buffers from packing to the copy of the matte. They only grow, so a smaller
    // frame reuses the larger allocation.
    std::lock_guard guard(m_lock);
    const size_t pixels = size_t(width) * size_t(height);
    if (m_nv12.size() < pixels * 3 / 2)
        m_nv12.resize(pixels * 3 / 2);
    if (m_alpha.size() < pixels)
        m_alpha.resize(pixels);
    tdx_fx_bgra_to_nv12(bgra, stride, width, height, m_nv12.data());
    const int r = tdx_fx_oseg_frame(m_nv12.data(), width, height, want.background ? 1 : 0, want.light ? 1 : 0,
                                    want.autoFrame ? 1 : 0, m_alpha.data());
    if (r < 0)
        return std::nullopt;
    MtPersonMask mask;
    // Bit 1 of the result marks a new model grid and bit 0 a new matte. A result of 2 therefore
    // gives gridNew with empty bytes, 3 gives both, and 0 an empty mask that still differs from
    // none.
    mask.gridNew = (r & 2) != 0;
    if (r & 1) {
        mask.width = width;
        mask.height = height;
        // Only this frame's pixels are copied, since m_alpha may still be sized for an earlier,
        // larger frame.
        mask.bytes.assign(m_alpha.begin(), m_alpha.begin() + std::ptrdiff_t(pixels));
    }
    return mask;
}

std::string FxOnnxSeg::noMask() const
{
    if (FxOnnx::segState() == FxOnnx::Off)
        return FxOnnx::segWhy().toStdString();
    // Loaded, then given up after failing runs.
    if (FxOnnx::segState() == FxOnnx::On && !tdx_fx_oseg_is_ready())
        return "the segmentation model stopped after failing runs";
    return {};
}

void FxOnnxSeg::askAgain()
{
    FxOnnx::askSegAgain();
}

std::optional<MtPersonMask> FxOnnxSeg::maskGrid() const
{
    // Room for the largest model input, 512 x 512.
    MtPersonMask grid;
    grid.bytes.resize(262144);
    if (tdx_fx_oseg_mask8(grid.bytes.data(), int(grid.bytes.size()), &grid.width, &grid.height) != 1 ||
        grid.width < 8 || grid.height < 8)
        return std::nullopt;
    // Cut to the real grid, so that the byte count equals width times height: a 256 x 144 grid
    // keeps 36864 bytes.
    grid.bytes.resize(size_t(grid.width) * size_t(grid.height));
    return grid;
}

std::optional<FxOnnxSeg::SelfTest> FxOnnxSeg::selfTest(const uint8_t *nv12, size_t bytes, int width, int height,
                                                       int runs) const
{
    if (!tdx_fx_oseg_is_ready() || !nv12 || width < 1 || height < 1 || bytes < size_t(width) * size_t(height) * 3 / 2)
        return std::nullopt;
    const int calls = std::max(runs, 1);
    std::vector<uint8_t> matte(size_t(width) * size_t(height), 0);
    tdx_fx_oseg_reset();
    const double t0 = tdx_fx_now_ms();
    bool failed = false, matted = false;
    for (int i = 0; i < calls && !failed; ++i) {
        const int r = tdx_fx_oseg_frame(nv12, width, height, 1, 0, 0, matte.data());
        failed = r < 0;
        // One matte among the calls is enough, as a call may succeed without making a new one.
        matted = matted || (r > 0 && (r & 1));
    }
    const double t1 = tdx_fx_now_ms();
    tdx_fx_oseg_reset();
    if (failed || !matted)
        return std::nullopt;
    // With 14400 of 57600 matte bytes at 128 or more, the person share is 0.25. The time is
    // averaged over all calls, the first included.
    const auto person = std::count_if(matte.begin(), matte.end(), [](uint8_t a) { return a >= 128; });
    return SelfTest{double(person) / double(matte.size()), (t1 - t0) / calls};
}
