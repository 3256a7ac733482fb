#include "FxOnnxSeg.h"

#include "FxOnnx.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "SegBudget.h"

bool FxOnnxSeg::stablePath()
{
    return tandro::segStableOn();
}

FxOnnxSeg &FxOnnxSeg::shared()
{
    static auto *s = new FxOnnxSeg;
    return *s;
}

std::optional<MtPersonMask> FxOnnxSeg::run(const uint8_t *bgra, int width, int height, int stride)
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
    // The processor asks for masks only while an effect needs one, and paces the requests itself.
    const int r = tdx_fx_oseg_frame(m_nv12.data(), width, height, 1, 0, 0, m_alpha.data());
    if (r < 0 || !(r & 1))
        return std::nullopt;
    MtPersonMask mask;
    mask.width = width;
    mask.height = height;
    mask.bytes.assign(m_alpha.begin(), m_alpha.begin() + std::ptrdiff_t(pixels));
    return mask;
}
