#include "GridFlow.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>

// The person mask's motion estimate and clean-up.
namespace tandro::s46 {

namespace {

int roundAway(float v)
{
    return int(std::lround(v));
}

float bilinear(const std::vector<float> &img, int w, int h, float x, float y)
{
    x = std::clamp(x, 0.0f, float(w - 1));
    y = std::clamp(y, 0.0f, float(h - 1));
    const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const float top = img[size_t(y0 * w + x0)] + (img[size_t(y0 * w + x1)] - img[size_t(y0 * w + x0)]) * fx;
    const float bottom = img[size_t(y1 * w + x0)] + (img[size_t(y1 * w + x1)] - img[size_t(y1 * w + x0)]) * fx;
    return top + (bottom - top) * fy;
}

} // namespace

void Flow::rebuild(int w, int h)
{
    m_w0 = w;
    m_h0 = h;
    m_levelW[0] = w;
    m_levelH[0] = h;
    for (int k = 1; k < 3; ++k) {
        const int hw = m_levelW[k - 1] / 2, hh = m_levelH[k - 1] / 2;
        m_levelW[k] = hw < 4 ? 1 : hw;
        m_levelH[k] = hh < 4 ? 1 : hh;
    }
    for (int k = 0; k < 3; ++k) {
        m_cur[k].assign(size_t(m_levelW[k]) * size_t(m_levelH[k]), 0.0f);
        m_prev[k].assign(m_cur[k].size(), 0.0f);
    }
    const size_t blocks = size_t((h + 7) / 8 + 1) * size_t((w + 7) / 8 + 1);
    for (auto *v : {&m_blockX, &m_blockY, &m_coarseX, &m_coarseY, &m_medianScratch})
        v->assign(blocks, 0.0f);
    const size_t cells1 = size_t(m_levelW[1]) * size_t(m_levelH[1]);
    m_cellX.assign(cells1, 0.0f);
    m_cellY.assign(cells1, 0.0f);
    m_cellSpread.assign(cells1, 0.0f);
}

float Flow::cost(int level, int left, int top, int bw, int bh, int dx, int dy) const
{
    const int W = m_levelW[level], H = m_levelH[level];
    const auto &cur = m_cur[level], &prev = m_prev[level];
    float sum = 0;
    for (int y = top; y < top + bh; ++y) {
        const int py = std::clamp(y + dy, 0, H - 1);
        for (int x = left; x < left + bw; ++x)
            sum += std::fabs(cur[size_t(y * W + x)] - prev[size_t(py * W + std::clamp(x + dx, 0, W - 1))]);
    }
    return sum;
}

void Flow::refine(int level, int left, int top, int bw, int bh, float &dx, float &dy) const
{
    const int W = m_levelW[level], H = m_levelH[level];
    const auto &cur = m_cur[level];
    auto at = [&](int x, int y) {
        return cur[size_t(std::clamp(y, 0, H - 1) * W + std::clamp(x, 0, W - 1))];
    };
    double sxx = 0, sxy = 0, syy = 0;
    for (int y = top; y < top + bh; ++y)
        for (int x = left; x < left + bw; ++x) {
            const double gx = (at(x + 1, y) - at(x - 1, y)) / 2.0, gy = (at(x, y + 1) - at(x, y - 1)) / 2.0;
            sxx += gx * gx;
            sxy += gx * gy;
            syy += gy * gy;
        }
    const double a = double(bw) * bh;
    const double a00 = sxx + a, a11 = syy + a, det = a00 * a11 - sxy * sxy;
    if (det <= 1e-6)
        return;
    const float ix = dx, iy = dy;
    float rx = dx, ry = dy;
    for (int it = 0; it < 3; ++it) {
        double bx = 0, by = 0;
        for (int y = top; y < top + bh; ++y)
            for (int x = left; x < left + bw; ++x) {
                const double gx = (at(x + 1, y) - at(x - 1, y)) / 2.0, gy = (at(x, y + 1) - at(x, y - 1)) / 2.0;
                const double e = bilinear(m_prev[level], W, H, float(x) + rx, float(y) + ry) - at(x, y);
                bx += gx * e;
                by += gy * e;
            }
        const float sx = std::clamp(float((a11 * bx - sxy * by) / det), -1.0f, 1.0f);
        const float sy = std::clamp(float((a00 * by - sxy * bx) / det), -1.0f, 1.0f);
        rx -= sx;
        ry -= sy;
        if (std::fabs(sx) + std::fabs(sy) < 0.02f)
            break;
    }
    // A refinement that walked away from the integer match is not trusted.
    if (std::fabs(rx - ix) <= 1.0f && std::fabs(ry - iy) <= 1.0f) {
        dx = rx;
        dy = ry;
    }
}

void Flow::estimateLevel(int level)
{
    const int W = m_levelW[level], H = m_levelH[level];
    const int bw = std::min(W, 8), bh = std::min(H, 8);
    m_across = (W + bw - 1) / bw;
    m_down = (H + bh - 1) / bh;
    for (int i = 0; i < m_down; ++i)
        for (int j = 0; j < m_across; ++j) {
            const int left = std::min(j * bw, W - bw), top = std::min(i * bh, H - bh);
            int bx = 0, by = 0;
            float best = 0;
            auto tryMove = [&](int dx, int dy) {
                const float c = cost(level, left, top, bw, bh, dx, dy);
                if (c < best) {
                    best = c;
                    bx = dx;
                    by = dy;
                }
            };
            if (level == 2) {
                best = 0.98f * cost(level, left, top, bw, bh, 0, 0);
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx)
                        if (dx || dy)
                            tryMove(dx, dy);
            } else {
                const float r =
                    std::clamp(((float(top) + bh * 0.5f) * 0.5f) / float(bh) - 0.5f, 0.0f, float(m_coarseDown - 1));
                const float c =
                    std::clamp(((float(left) + bw * 0.5f) * 0.5f) / float(bw) - 0.5f, 0.0f, float(m_coarseAcross - 1));
                bx = roundAway(2.0f * bilinear(m_coarseX, m_coarseAcross, m_coarseDown, c, r));
                by = roundAway(2.0f * bilinear(m_coarseY, m_coarseAcross, m_coarseDown, c, r));
                best = cost(level, left, top, bw, bh, bx, by);
                const float zero = 0.98f * cost(level, left, top, bw, bh, 0, 0);
                if (zero < best) {
                    best = zero;
                    bx = by = 0;
                }
                if (j > 0)
                    tryMove(roundAway(m_blockX[size_t(i * m_across + j - 1)]),
                            roundAway(m_blockY[size_t(i * m_across + j - 1)]));
                if (i > 0)
                    tryMove(roundAway(m_blockX[size_t((i - 1) * m_across + j)]),
                            roundAway(m_blockY[size_t((i - 1) * m_across + j)]));
                const int cx = bx, cy = by;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx || dy)
                            tryMove(cx + dx, cy + dy);
            }
            float fx = float(bx), fy = float(by);
            refine(level, left, top, bw, bh, fx, fy);
            m_blockX[size_t(i * m_across + j)] = fx;
            m_blockY[size_t(i * m_across + j)] = fy;
        }
    median3(m_blockX, m_across, m_down);
    median3(m_blockY, m_across, m_down);
}

void Flow::median3(std::vector<float> &field, int w, int h)
{
    if (w < 1 || h < 1)
        return;
    m_medianScratch.assign(field.begin(), field.begin() + size_t(w) * size_t(h));
    float v[9];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    v[n++] = m_medianScratch[size_t(std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1))];
            std::nth_element(v, v + 4, v + 9);
            field[size_t(y * w + x)] = v[4];
        }
}

void Flow::estimate(const float *cur, const float *prev, int w, int h, std::vector<float> &flowX,
                    std::vector<float> &flowY, std::vector<float> &spread)
{
    const size_t cells = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    flowX.assign(cells, 0.0f);
    flowY.assign(cells, 0.0f);
    spread.assign(cells, 0.0f);
    if (!cur || !prev || w < 1 || h < 1)
        return;
    if (w != m_w0 || h != m_h0 || m_cur[0].empty())
        rebuild(w, h);
    std::copy(cur, cur + cells, m_cur[0].begin());
    std::copy(prev, prev + cells, m_prev[0].begin());
    for (int k = 0; k < 2; ++k) {
        const int W = m_levelW[k], H = m_levelH[k], NW = m_levelW[k + 1], NH = m_levelH[k + 1];
        for (auto *pyr : {m_cur, m_prev})
            for (int y = 0; y < NH; ++y)
                for (int x = 0; x < NW; ++x) {
                    const int x0 = std::min(2 * x, W - 1), x1 = std::min(2 * x + 1, W - 1);
                    const int y0 = std::min(2 * y, H - 1), y1 = std::min(2 * y + 1, H - 1);
                    const auto &s = pyr[k];
                    pyr[k + 1][size_t(y * NW + x)] = (s[size_t(y0 * W + x0)] + s[size_t(y0 * W + x1)] +
                                                      s[size_t(y1 * W + x0)] + s[size_t(y1 * W + x1)]) *
                                                     0.25f;
                }
    }
    estimateLevel(2);
    m_coarseX = m_blockX;
    m_coarseY = m_blockY;
    m_coarseAcross = m_across;
    m_coarseDown = m_down;
    estimateLevel(1);

    // Blocks of level 1 to its cells.
    const int W1 = m_levelW[1], H1 = m_levelH[1];
    const int bw = std::min(W1, 8), bh = std::min(H1, 8);
    for (int y = 0; y < H1; ++y)
        for (int x = 0; x < W1; ++x) {
            const float c = std::clamp((x + 0.5f) / bw - 0.5f, 0.0f, float(m_across - 1));
            const float r = std::clamp((y + 0.5f) / bh - 0.5f, 0.0f, float(m_down - 1));
            const int c0 = int(c), r0 = int(r), c1 = std::min(c0 + 1, m_across - 1), r1 = std::min(r0 + 1, m_down - 1);
            const float fc = c - float(c0), fr = r - float(r0);
            const int idx[4] = {r0 * m_across + c0, r0 * m_across + c1, r1 * m_across + c0, r1 * m_across + c1};
            const float wt[4] = {(1 - fc) * (1 - fr), fc * (1 - fr), (1 - fc) * fr, fc * fr};
            float vx[4], vy[4];
            for (int k = 0; k < 4; ++k) {
                vx[k] = m_blockX[size_t(idx[k])];
                vy[k] = m_blockY[size_t(idx[k])];
            }
            const float s = (*std::max_element(vx, vx + 4) - *std::min_element(vx, vx + 4)) +
                            (*std::max_element(vy, vy + 4) - *std::min_element(vy, vy + 4));
            const size_t out = size_t(y * W1 + x);
            m_cellSpread[out] = s;
            float sx = 0, sy = 0, sw = 0;
            for (int k = 0; k < 4; ++k) {
                float q = wt[k];
                if (s >= 0.5f) {
                    // Corners whose motion brings back a similar brightness count most.
                    const int px = std::clamp(x + roundAway(vx[k]), 0, W1 - 1);
                    const int py = std::clamp(y + roundAway(vy[k]), 0, H1 - 1);
                    const float d = m_prev[1][size_t(py * W1 + px)] - m_cur[1][out];
                    q = (wt[k] + 0.001f) / (1.0f + d * d * 0.027777778f);
                }
                sx += q * vx[k];
                sy += q * vy[k];
                sw += q;
            }
            m_cellX[out] = sw > 0 ? sx / sw : 0;
            m_cellY[out] = sw > 0 ? sy / sw : 0;
        }

    // Level 1 to the grid.
    if (int(m_upLo.size()) != w) {
        m_upLo.resize(size_t(w));
        m_upHi.resize(size_t(w));
        m_upFrac.resize(size_t(w));
        for (int x = 0; x < w; ++x) {
            const float p = std::clamp((x + 0.5f) * 0.5f - 0.5f, 0.0f, float(W1 - 1));
            m_upLo[size_t(x)] = int(p);
            m_upHi[size_t(x)] = std::min(int(p) + 1, W1 - 1);
            m_upFrac[size_t(x)] = p - float(int(p));
        }
    }
    for (int y = 0; y < h; ++y) {
        const float p = std::clamp((y + 0.5f) * 0.5f - 0.5f, 0.0f, float(H1 - 1));
        const int r0 = int(p), r1 = std::min(r0 + 1, H1 - 1);
        const float fr = p - float(r0);
        for (int x = 0; x < w; ++x) {
            const int c0 = m_upLo[size_t(x)], c1 = m_upHi[size_t(x)];
            const float fc = m_upFrac[size_t(x)];
            auto lerp2 = [&](const std::vector<float> &f) {
                const float top = f[size_t(r0 * W1 + c0)] + (f[size_t(r0 * W1 + c1)] - f[size_t(r0 * W1 + c0)]) * fc;
                const float bottom = f[size_t(r1 * W1 + c0)] + (f[size_t(r1 * W1 + c1)] - f[size_t(r1 * W1 + c0)]) * fc;
                return top + (bottom - top) * fr;
            };
            const size_t i = size_t(y * w + x);
            flowX[i] = 2.0f * lerp2(m_cellX);
            flowY[i] = 2.0f * lerp2(m_cellY);
            spread[i] = 2.0f * m_cellSpread[size_t((fr < 0.5f ? r0 : r1) * W1 + (fc < 0.5f ? c0 : c1))];
        }
    }
}

} // namespace tandro::s46

// The segmentation driver's resampling, input conversion, still gate, fine edge pass and fast-motion map.
namespace tandro::s55 {

void fastMap(const float *flowX, const float *flowY, int w, int h, float *out, float *scratch)
{
    if (!flowX || !flowY || !out || !scratch || w < 1 || h < 1)
        return;
    const size_t cells = size_t(w) * size_t(h);
    bool any = false;
    for (size_t i = 0; i < cells; ++i) {
        const float s2 = flowX[i] * flowX[i] + flowY[i] * flowY[i];
        out[i] = s2 > 2.25f ? tandro::smoothstep((std::sqrt(s2) - 1.5f) * 0.6666667f) : 0.0f;
        any = any || out[i] > 0;
    }
    if (!any)
        return;
    for (int y = 0; y < h; ++y) {
        const float *g = out + size_t(y) * size_t(w);
        float *r = scratch + size_t(y) * size_t(w);
        if (std::none_of(g, g + w, [](float v) { return v > 0; })) {
            std::fill(r, r + w, 0.0f);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int k = std::max(0, x - 4); k <= std::min(w - 1, x + 4); ++k)
                m = std::max(m, g[k]);
            r[x] = m;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int k = std::max(0, y - 4); k <= std::min(h - 1, y + 4); ++k)
                m = std::max(m, scratch[size_t(k) * size_t(w) + size_t(x)]);
            out[size_t(y) * size_t(w) + size_t(x)] = m;
        }
}

} // namespace tandro::s55
