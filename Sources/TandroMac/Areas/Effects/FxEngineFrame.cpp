// The engine's per-frame work on the camera and segmentation sides: camera denoise, mask
// refinement with edge fusion, the shared matte, and the frame-cost governor.
#include "FxEngine.h"

#include "FxTier.h"

#include "Denoise.h"
#include "EdgeFuse.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "SegRefine.h"
#include "TdxLog.h"
#include "VideoFrame.h"

#include <algorithm>
#include <cstring>

using tandro::room::MemoryVideoBuffer;
using tandro::room::PixelFormat;
using tandro::room::VideoBuffer;

namespace {

bool frameSize(int w, int h)
{
    return w >= 64 && h >= 64 && w % 2 == 0 && h % 2 == 0;
}

// Above this smoothed cost for this many frames in a row the governor takes one step.
constexpr double kSlowMs = 55.0;
constexpr int kSlowFrames = 120;

// The denoisers cost a full pass a frame each; on light grain they change little that the
// encoder would not smooth away anyway. They start on a grainy picture and stop only once the
// picture is clearly clean again, so an estimate near one line does not switch them on and off.
constexpr float kGrainyFrom = 2.0f;
constexpr float kCleanBelow = 1.6f;

} // namespace

std::shared_ptr<MemoryVideoBuffer> FxEngine::cameraPrep(const VideoBuffer &buffer, bool alone)
{
    const int w = buffer.width(), h = buffer.height();
    if (buffer.format() != PixelFormat::Nv12 || !frameSize(w, h))
        return nullptr;
    bool bgDenoise = false;
    {
        std::lock_guard guard(m_lock);
        bgDenoise = m_choice.bgDenoise;
    }
    const uint8_t *y = buffer.plane(0), *uv = buffer.plane(1);
    if (!y || !uv)
        return nullptr;
    ++m_prepFrame;
    float sigma = m_sigma;
    if (m_prepFrame % 8 == 1 || sigma < 0) {
        const float r = tdx_fx_noise_sigma(y, w, h, buffer.stride(0));
        if (r >= 0) {
            sigma = sigma < 0 ? r : sigma + 0.25f * (r - sigma);
            m_sigma = sigma;
        }
    }
    const bool camHere = sigma >= (m_grainy ? kCleanBelow : kGrainyFrom);
    m_grainy = camHere;
    const bool bgHere = alone && bgDenoise && FxTier::value(m_settings) != 0 && camHere;
    if (!camHere && m_prepOn) {
        m_prepOn = false;
        tdx_fx_cam_denoise_reset();
    }
    if (!camHere && !bgHere) {
        if (alone && m_bgDnOn) {
            m_bgDnOn = false;
            tdx_fx_bg_denoise_reset();
        }
        return nullptr;
    }
    // The pooled buffer's planes are packed NV12 at even sides, so the denoisers work in it
    // and nothing is copied out again.
    if (!m_prepPool.empty() && (m_prepPool.front()->width() != w || m_prepPool.front()->height() != h))
        m_prepPool.clear();
    std::shared_ptr<MemoryVideoBuffer> out;
    // A buffer the encoder or a view still holds is not reused.
    for (const auto &b : m_prepPool)
        if (b.use_count() == 1) {
            out = b;
            break;
        }
    if (!out) {
        out = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, w, h);
        if (m_prepPool.size() < 4)
            m_prepPool.push_back(out);
    }
    uint8_t *nv12 = out->mutablePlane(0);
    // A camera frame already laid out as packed NV12 (as cameras and clips hand them over) is
    // read where it is and filtered into the pooled buffer, which spares a copy of the frame.
    const size_t lumaBytes = size_t(w) * size_t(h);
    const bool packed = buffer.stride(0) == w && buffer.stride(1) == w && uv == y + lumaBytes;
    bool filled = false, changed = false;
    if (camHere && packed) {
        m_prepOn = true;
        changed = filled = tdx_fx_cam_denoise_from(y, nv12, w, h) != 0;
    } else if (camHere) {
        m_prepOn = true;
        tdx_fx_nv12_pack(y, buffer.stride(0), uv, buffer.stride(1), w, h, nv12);
        filled = true;
        changed = tdx_fx_cam_denoise(nv12, w, h) != 0;
    }
    if (bgHere) {
        if (!filled)
            tdx_fx_nv12_pack(y, buffer.stride(0), uv, buffer.stride(1), w, h, nv12);
        m_bgDnOn = true;
        changed = tdx_fx_bg_denoise(nv12, w, h, nullptr, sigma) != 0 || changed;
    }
    if (!changed)
        return nullptr;
    return out;
}

bool FxEngine::refineMask(const Plane &mask, const uint8_t *bgra, int w, int h, int frameStride, const Plane *edge,
                          std::vector<uint8_t> &matte)
{
    if (!mask.data || !bgra || !frameSize(w, h) || frameStride < 4 * w || mask.width < 8 || mask.height < 8 ||
        mask.stride < mask.width)
        return false;
    // The meeting's and the preview's processors refine on threads of their own; the scratch
    // planes are the engine's.
    std::lock_guard guard(m_segLock);
    m_segNv12.resize(size_t(tandro::video::nv12Size(w, h)));
    tdx_fx_bgra_to_nv12(bgra, frameStride, w, h, m_segNv12.data());
    const uint8_t *use = mask.data;
    int stride = mask.stride;
    if (edge && edge->data) {
        m_segMask.resize(size_t(mask.width) * size_t(mask.height));
        for (int r = 0; r < mask.height; ++r)
            std::memcpy(m_segMask.data() + size_t(r) * size_t(mask.width), mask.data + size_t(r) * size_t(mask.stride),
                        size_t(mask.width));
        if (tdx_fx_edge_fuse(m_segMask.data(), mask.width, mask.height, mask.width, edge->data, edge->width,
                             edge->height, edge->stride)) {
            use = m_segMask.data();
            stride = mask.width;
        }
    }
    matte.resize(size_t(w) * size_t(h));
    if (tdx_fx_seg_refine(use, mask.width, mask.height, stride, m_segNv12.data(), w, h, matte.data()) <= 0)
        return false;
    noteMatte(matte.data(), w, h);
    return true;
}

void FxEngine::noteMatte(const uint8_t *bytes, int width, int height)
{
    if (!bytes || width <= 0 || height <= 0)
        return;
    std::lock_guard guard(m_lock);
    m_alphaShared.assign(bytes, bytes + size_t(width) * size_t(height));
    m_alphaW = width;
    m_alphaH = height;
    ++m_alphaSeq;
}

void FxEngine::clearMatte()
{
    std::lock_guard guard(m_lock);
    m_alphaW = m_alphaH = 0;
    ++m_alphaSeq;
}

quint64 FxEngine::matteSeq() const
{
    std::lock_guard guard(m_lock);
    return m_alphaSeq;
}

int FxEngine::floorLevel() const
{
    std::lock_guard guard(m_lock);
    return m_floorLevel;
}

int FxEngine::lowEvery() const
{
    std::lock_guard guard(m_lock);
    return m_lowEvery;
}

void FxEngine::noteFrameCost(double ms)
{
    if (!(ms >= 0))
        return;
    // The segmentation core weighs its optional passes against the rest of the frame's cost.
    tdx_fx_oseg_note_cost(ms);
    m_costAvg = m_costAvg < 0 ? ms : 0.1 * ms + 0.9 * m_costAvg;
    if (m_costAvg > kSlowMs) {
        if (++m_slowRun >= kSlowFrames) {
            m_slowRun = 0;
            const int n = int(m_costAvg);
            int on = 1;
            if (m_edgeState.compare_exchange_strong(on, 2)) {
                {
                    std::lock_guard guard(m_lock);
                    m_floorLevel = std::max(m_floorLevel, 1);
                }
                TdxLog::line(
                    QStringLiteral("effects: %1 ms a frame for 120 frames - the edge model is off for this run")
                        .arg(n));
            } else {
                bool step = false;
                {
                    std::lock_guard guard(m_lock);
                    if (m_floorLevel < 2) {
                        m_floorLevel = 2;
                        m_choice.bgDenoise = false;
                        step = true;
                    }
                }
                if (step) {
                    tdx_fx_bg_denoise_enable(0);
                    TdxLog::line(
                        QStringLiteral("effects: %1 ms a frame for 120 frames - background denoise is off for this run")
                            .arg(n));
                }
            }
        }
    } else {
        m_slowRun = 0;
    }
    if (FxTier::value(m_settings) == 0) {
        const int every = tdx_fx_seg_low_note(ms);
        std::lock_guard guard(m_lock);
        m_lowEvery = std::max(every, 1);
    }
}
