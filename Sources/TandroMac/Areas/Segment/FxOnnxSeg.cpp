#include "FxOnnxSeg.h"

#include "FxOnnx.h"
#include "GridStab.h"
#include "SegBudget.h"

#include <algorithm>
#include <cmath>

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
    const int state = FxOnnx::segState();
    if (state == FxOnnx::NotRequested)
        FxOnnx::wantSeg();
    if (state != FxOnnx::On || !bgra || width < 2 || height < 2 || stride < 4 * width)
        return std::nullopt;
    const std::vector<int> shape = FxOnnx::shapeOf(FxOnnx::Segmentation);
    if (shape.size() != 4)
        return std::nullopt;
    const int inH = shape[2], inW = shape[3], area = inW * inH;
    std::lock_guard guard(m_lock);
    m_input.resize(size_t(area) * 3);
    m_output.resize(size_t(area));
    // Box average of the frame pixels that fall into each input cell, planar R, G, B in 0..1.
    for (int r = 0; r < inH; ++r) {
        const int y0 = r * height / inH, y1 = std::max(y0 + 1, (r + 1) * height / inH);
        for (int c = 0; c < inW; ++c) {
            const int x0 = c * width / inW, x1 = std::max(x0 + 1, (c + 1) * width / inW);
            // Every other pixel each way is enough for a cell of a low-resolution mask.
            unsigned sum[3] = {}, n = 0;
            for (int y = y0; y < y1; y += 2) {
                const uint8_t *p = bgra + size_t(y) * size_t(stride);
                for (int x = x0; x < x1; x += 2, ++n) {
                    sum[0] += p[4 * x + 2];
                    sum[1] += p[4 * x + 1];
                    sum[2] += p[4 * x];
                }
            }
            for (int k = 0; k < 3; ++k)
                m_input[size_t(k) * size_t(area) + size_t(r) * size_t(inW) + size_t(c)] =
                    float(sum[k]) / (255.0f * float(n));
        }
    }
    if (!FxOnnx::runModel(FxOnnx::Segmentation, m_input.data(), int(m_input.size()), m_output.data(), area, nullptr, 0))
        return std::nullopt;
    // Without an edge model every model frame gets the firm pass.
    if (tandro::segFirmOn())
        tandro::segFirm(m_output.data(), area);
    const float *probs = m_output.data();
    if (stablePath()) {
        // A new input size starts the filter afresh.
        const bool reset = !m_primed || m_stab.size() != size_t(area);
        // The planes are 0..1 here; the filter's thresholds are in 8-bit levels.
        for (float &v : m_input)
            v *= 255.0f;
        if (reset) {
            m_stab.assign(size_t(area), 0.0f);
            m_motion.assign(size_t(area), 0.0f);
            m_rowMax.assign(size_t(area), 0.0f);
            m_hold.assign(size_t(area), 0);
            m_prevInput = m_input;
        }
        const float *c = m_input.data(), *p = m_prevInput.data();
        m_luma.resize(size_t(area));
        for (int i = 0; i < area; ++i)
            m_luma[size_t(i)] = 0.299f * c[i] + 0.587f * c[area + i] + 0.114f * c[2 * area + i];
        if (reset)
            m_prevLuma = m_luma;
        m_flow.estimate(m_luma.data(), m_prevLuma.data(), inW, inH, m_flowX, m_flowY, m_spread);
        m_fast.resize(size_t(area));
        m_fastScratch.resize(size_t(area));
        tandro::s55::fastMap(m_flowX.data(), m_flowY.data(), inW, inH, m_fast.data(), m_fastScratch.data());
        std::swap(m_prevLuma, m_luma);
        tandro::s57::gridStab(m_output.data(), m_stab.data(), m_hold.data(), c, c + area, c + 2 * area, p, p + area,
                              p + 2 * area, m_fast.data(), inW, inH, reset, m_motion.data(), m_rowMax.data());
        std::swap(m_prevInput, m_input);
        m_primed = true;
        probs = m_stab.data();
    }
    MtPersonMask mask;
    mask.width = inW;
    mask.height = inH;
    mask.bytes.resize(size_t(area));
    for (int i = 0; i < area; ++i) {
        const float p = probs[size_t(i)];
        mask.bytes[size_t(i)] = std::isfinite(p) ? uint8_t(std::lround(std::clamp(p, 0.0f, 1.0f) * 255.0f)) : 0;
    }
    return mask;
}
