#include "FxOnnxSeg.h"

#include "FxOnnx.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "SegBudget.h"
#include "TdxLog.h"

bool FxOnnxSeg::stablePath()
{
    return tandro::segStableOn();
}

bool FxOnnxSeg::sameFrame() const
{
    if (tandro::segTier() == 0 || !tdx_fx_oseg_is_ready())
        return false;
    return sameFrameAt(tdx_fx_oseg_ms());
}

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
    if (!tdx_fx_oseg_is_ready()) {
        if (FxOnnx::segState() == FxOnnx::NotRequested)
            FxOnnx::wantSeg();
        return std::nullopt;
    }
    if (!bgra || width < 64 || height < 64 || (width & 1) || (height & 1) || stride < 4 * width)
        return std::nullopt;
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
    if (!(r & 1)) {
        if (!(r & 2) || want.background || want.light)
            return std::nullopt;
        // Framing alone: the new mask grid (at most the model's 512 x 512).
        mask.bytes.resize(512 * 512);
        if (!tdx_fx_oseg_mask8(mask.bytes.data(), int(mask.bytes.size()), &mask.width, &mask.height) ||
            mask.width < 8 || mask.height < 8)
            return std::nullopt;
        mask.bytes.resize(size_t(mask.width) * size_t(mask.height));
        return mask;
    }
    mask.width = width;
    mask.height = height;
    mask.bytes.assign(m_alpha.begin(), m_alpha.begin() + std::ptrdiff_t(pixels));
    return mask;
}
