/*
 * Builds a sample face scene, renders effects on a copy of its NV12 frame and turns NV12 bytes
 * into pictures. A scene exists only when both the face and its landmarks succeeded, and render()
 * leaves it unchanged, so one scene can serve many renders.
 */
#include "FxSample.h"

#include "FxCatalog.h"
#include "FxEffect.h"
#include "FxLib.h"
#include "PictureConvert.h"
#include "SampleFace.h"

#include <cmath>

std::optional<FxSample::Scene> FxSample::scene(int width, int height)
{
    if (width % 2 || height % 2 || width < 64 || height < 64 || width > 4096 || height > 4096)
        return std::nullopt;
    Scene s;
    s.width = width;
    s.height = height;
    s.nv12.assign(size_t(tandro::video::nv12Size(width, height)), 0);
    if (!tdx_fx_sample_face(s.nv12.data(), width, height))
        return std::nullopt;
    if (tdx_fx_sample_landmarks(width, height, s.points.data(), s.regionCounts.data()) <= 0)
        return std::nullopt;
    return s;
}

FxSample::Result FxSample::render(const Pick &p, const Scene &in, bool face, double timeMs)
{
    const double t0 = tdx_fx_now_ms();
    Result r;
    r.nv12 = in.nv12;
    // Without a face the landmark pointers are null. The time taken covers the frame copy and the
    // render, but not the comparison after it.
    r.code = tandro::fx::renderStill(p, timeMs, face ? in.points.data() : nullptr,
                                     face ? in.regionCounts.data() : nullptr, {r.nv12.data(), in.width, in.height});
    r.ms = tdx_fx_now_ms() - t0;
    r.changed = tdx_fx_diff(in.nv12.data(), r.nv12.data(), int32_t(r.nv12.size()), 2);
    return r;
}

QImage FxSample::image(const std::vector<uint8_t> &nv12, int width, int height, std::optional<QRectF> crop)
{
    if (width < 2 || height < 2 || qint64(nv12.size()) < tandro::video::nv12Size(width, height))
        return {};
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4, 255);
    tdx_fx_nv12_to_bgra(nv12.data(), width, height, bgra.data(), width * 4);
    const QImage whole = FxCatalog::image(bgra.data(), qsizetype(bgra.size()), width, height);
    if (whole.isNull() || !crop)
        return whole;
    // The crop grows outward to whole pixels, then is clipped to the frame: 10.4 to 15.6 becomes
    // pixels 10 to 15, six wide.
    const QRect grown = crop->toAlignedRect().intersected(QRect(0, 0, width, height));
    if (grown.width() < 2 || grown.height() < 2)
        return whole;
    const QImage cut = whole.copy(grown);
    return cut.isNull() ? whole : cut;
}
