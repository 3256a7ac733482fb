/*
 * Feeds camera pictures to the face tracking core behind the tdx_fx_oface calls: BGRA is packed
 * into a reused NV12 buffer first, while NV12 goes straight through. As long as the core is not
 * ready, a picture is turned away and the face models are requested instead, so tracking can begin
 * on a later picture. The self-test drives the same core directly and resets it before and after,
 * which drops whatever it was tracking.
 */
#include "FxOnnxFace.h"

#include "FaceTracker.h"
#include "FxOnnx.h"
#include "PictureConvert.h"

#include <algorithm>
#include <chrono>
#include <thread>

FxOnnxFace &FxOnnxFace::shared()
{
    // Never destroyed: camera threads may still hand pictures over while the program exits.
    static auto *f = new FxOnnxFace;
    return *f;
}

bool FxOnnxFace::trackNv12(const uint8_t *luma, int lumaStride, const uint8_t *chroma, int chromaStride, int width,
                           int height, float cropL, float cropT, float cropW)
{
    if (!tdx_fx_oface_ready()) {
        FxOnnx::wantFace();
        return false;
    }
    // NV12 holds one chroma pair per 2 x 2 pixels, so both sides must be even.
    if (width < 64 || height < 64 || width % 2 || height % 2)
        return false;
    return tdx_fx_oface_track(luma, lumaStride, chroma, chromaStride, width, height, cropL, cropT, cropW) >= 0;
}

bool FxOnnxFace::track(const uint8_t *bgra, int width, int height, int stride, float cropL, float cropT, float cropW)
{
    if (!tdx_fx_oface_ready()) {
        FxOnnx::wantFace();
        return false;
    }
    if (!bgra || width < 64 || height < 64 || width % 2 || height % 2 || stride < 4 * width)
        return false;
    // Held until the core returns, because it is handed a pointer into m_nv12 that a second caller
    // could resize or overwrite. At 640 x 480 the buffer is 460800 bytes and chroma starts at byte
    // 307200.
    std::lock_guard guard(m_lock);
    m_nv12.resize(size_t(width) * size_t(height) * 3 / 2);
    tdx_fx_bgra_to_nv12(bgra, stride, width, height, m_nv12.data());
    const uint8_t *chroma = m_nv12.data() + size_t(width) * size_t(height);
    return trackNv12(m_nv12.data(), width, chroma, width, width, height, cropL, cropT, cropW);
}

std::optional<FxOnnxFace::SelfTest> FxOnnxFace::selfTest(const uint8_t *nv12, size_t bytes, int width, int height,
                                                         int frames)
{
    if (!tdx_fx_oface_ready() || !nv12 || width < 1 || height < 1 || bytes < size_t(width) * size_t(height) * 3 / 2)
        return std::nullopt;
    const uint8_t *chroma = nv12 + size_t(width) * size_t(height);
    tdx_fx_oface_reset();
    int last = -1;
    for (int i = 0; i < std::max(frames, 1); ++i) {
        last = tdx_fx_oface_track(nv12, width, chroma, width, width, height, 0, 0, 1);
        if (last < 0)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    SelfTest t;
    // Only the last track decides: a face seen earlier but lost on the final frame counts as not
    // found, and its probe is zeroed.
    t.found = last == 1 && tdx_fx_oface_probe(t.probe.data());
    if (!t.found)
        t.probe.fill(0);
    t.meshMs = tdx_fx_oface_mesh_ms();
    tdx_fx_oface_reset();
    return t;
}
