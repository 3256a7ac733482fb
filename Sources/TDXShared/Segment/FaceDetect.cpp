/*
 * Turns an NV12 frame into the detector's letterboxed RGB input, runs the model on it and reduces
 * the raw outputs to one face in frame pixels. fill stores the scale and offsets it used, and pick
 * needs them to map model coordinates back, so a choice belongs to the latest successful fill.
 * detect leaves the raw outputs in the object, which lets another choice be made without another
 * run. The choice takes the anchor with the best weight, then averages it with the overlapping
 * candidates.
 */
#include "FaceDetect.h"
#include "FaceShared.h"

#include "OnnxRunner.h"

#include <algorithm>
#include <cmath>

namespace tandro::face {

namespace {

constexpr int kDetectorModel = 4;

using shared::sigmoid;

float clamp255(float v)
{
    return std::clamp(v, 0.0f, 255.0f);
}

struct Box
{
    float x0, y0, x1, y1;
};

// Intersection over union. Two unit squares shifted by half a side share 0.5 of a union of 1.5,
// which gives 0.33 and just passes pick's 0.3 limit.
float iou(const Box &a, const Box &b)
{
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    if (w <= 0 || h <= 0)
        return 0;
    const float inter = w * h;
    const float uni = (a.x1 - a.x0) * (a.y1 - a.y0) + (b.x1 - b.x0) * (b.y1 - b.y0) - inter;
    return uni > 0 ? inter / uni : 0;
}

} // namespace

// The layers give 16 * 16 * 2 + 8 * 8 * 6 = 512 + 384 = 896 anchors. Their order has to match the
// rows of the model's outputs, because pick uses one index for both.
Detector::Detector()
    : m_input(size_t(kSide) * kSide * 3, 0.0f)
    , m_regress(size_t(kAnchors) * kValues, 0.0f)
    , m_scores(size_t(kAnchors), 0.0f)
{
    m_ax.reserve(kAnchors);
    m_ay.reserve(kAnchors);
    // Two anchors per cell of the 16 x 16 layer, then six per cell of the 8 x 8 layer.
    for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 16; ++k)
            for (int a = 0; a < 2; ++a) {
                // Centres are fractions of the input side: cell 0 gives 0.03125, which is pixel 4
                // of 128. Anchors of one cell share the centre.
                m_ax.push_back((float(k) + 0.5f) / 16.0f);
                m_ay.push_back((float(j) + 0.5f) / 16.0f);
            }
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 8; ++k)
            for (int a = 0; a < 6; ++a) {
                m_ax.push_back((float(k) + 0.5f) / 8.0f);
                m_ay.push_back((float(j) + 0.5f) / 8.0f);
            }
}

bool Detector::fill(const uint8_t *luma, int lumaStride, const uint8_t *chroma, int chromaStride, int width, int height)
{
    if (!luma || !chroma || width < 2 || height < 2 || lumaStride < width || chromaStride < width)
        return false;
    // The longer side fills the input and the shorter one is centred. A 1280 x 720 frame gives s =
    // 0.1, a picture of 128 x 72, m_ox = 0 and m_oy = 28.
    const float s = float(kSide) / float(std::max(width, height));
    m_scale = s;
    m_ox = std::floor((float(kSide) - float(width) * s) / 2.0f);
    m_oy = std::floor((float(kSide) - float(height) * s) / 2.0f);
    // A quarter of an input pixel, in frame pixels. At s = 0.1 one input pixel spans 10 frame
    // pixels, so the four luma samples sit 2.5 either side of its centre.
    const float d = 0.25f / s;
    const int cw = width / 2, ch = std::max(1, height / 2);
    auto lumaAt = [&](float x, float y) {
        const int xi = std::clamp(int(std::floor(x)), 0, width - 1);
        const int yi = std::clamp(int(std::floor(y)), 0, height - 1);
        return float(luma[size_t(yi) * size_t(lumaStride) + size_t(xi)]);
    };
    float *out = m_input.data();
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j, out += 3) {
            // Undoes the letterbox for the pixel's centre; toX and toY in pick apply the same
            // inverse to the results.
            const float x = (float(j) + 0.5f - m_ox) / s, y = (float(i) + 0.5f - m_oy) / s;
            if (x < 0 || y < 0 || x >= float(width) || y >= float(height)) {
                // Black in the detector's -1..1 range.
                out[0] = out[1] = out[2] = -1.0f;
                continue;
            }
            const float yv =
                (lumaAt(x - d, y - d) + lumaAt(x + d, y - d) + lumaAt(x - d, y + d) + lumaAt(x + d, y + d)) / 4.0f;
            // The clamp covers odd sizes: with width 5 there are 2 chroma pairs, and x = 4 would
            // otherwise ask for a third.
            const int cx = std::clamp(int(std::floor(x)) / 2, 0, cw - 1);
            const int cy = std::clamp(int(std::floor(y)) / 2, 0, ch - 1);
            const uint8_t *c = chroma + size_t(cy) * size_t(chromaStride) + size_t(2 * cx);
            const float cb = float(c[0]) - 128.0f, cr = float(c[1]) - 128.0f;
            // Limited-range luma: 16 becomes 0 and 235 becomes about 255.
            const float yy = 1.164f * (yv - 16.0f);
            out[0] = clamp255(yy + 1.596f * cr) * 2.0f / 255.0f - 1.0f;
            out[1] = clamp255(yy - 0.813f * cr - 0.392f * cb) * 2.0f / 255.0f - 1.0f;
            out[2] = clamp255(yy + 2.017f * cb) * 2.0f / 255.0f - 1.0f;
        }
    }
    return true;
}

// An empty result means either a failed run or no acceptable face; lastRunOk tells the two apart.
std::optional<Detection> Detector::detect(const Roi *prior)
{
    m_runOk = onnxRun(kDetectorModel, m_input.data(), int(m_input.size()), m_regress.data(), int(m_regress.size()),
                      m_scores.data(), int(m_scores.size()));
    if (!m_runOk)
        return std::nullopt;
    return pick(m_regress.data(), m_scores.data(), prior);
}

std::optional<Detection> Detector::pick(const float *regress, const float *scores, const Roi *prior) const
{
    if (!regress || !scores)
        return std::nullopt;
    const float s = m_scale;
    int best = -1;
    float bestWeight = 0;
    for (int k = 0; k < kAnchors; ++k) {
        const float p = sigmoid(scores[k]);
        // Written as a negation so that a NaN score is skipped too.
        if (!(p >= 0.5f))
            continue;
        const float *r = regress + size_t(k) * kValues;
        // The regressions are in input pixels relative to the anchor, so an offset of 12.8 moves
        // the centre by 0.1 of the side.
        const float cx = r[0] / kSide + m_ax[size_t(k)], cy = r[1] / kSide + m_ay[size_t(k)];
        const float w = r[2] / kSide, h = r[3] / kSide;
        // Score times the geometric mean of the sides, so of two equally sure faces the larger
        // wins.
        float weight = p * std::sqrt(std::max(w * h, 0.0f));
        if (prior) {
            // The prior goes into the letterbox's 0..1 units, and the distance is counted in prior
            // sizes. At 0.5 the weight is halved; beyond 0.6 the candidate is dropped.
            const float px = (prior->cx * s + m_ox) / kSide, py = (prior->cy * s + m_oy) / kSide;
            const float dist = std::hypot(cx - px, cy - py) / std::max(prior->size * s / kSide, 0.001f);
            if (dist > 0.6f)
                continue;
            weight /= 1.0f + 4.0f * dist * dist;
        } else {
            // Without a prior, faces near the middle are preferred: the factor falls from 1 at the
            // centre to 0.4 at half a side away or more.
            const float c = std::clamp(2.0f * std::hypot(cx - 0.5f, cy - 0.5f), 0.0f, 1.0f);
            weight *= 1.0f - 0.6f * c;
        }
        if (!std::isfinite(weight))
            continue;
        if (best < 0 || weight > bestWeight) {
            best = k;
            bestWeight = weight;
        }
    }
    if (best < 0)
        return std::nullopt;
    auto boxOf = [&](int k) {
        const float *r = regress + size_t(k) * kValues;
        const float cx = r[0] / kSide + m_ax[size_t(k)], cy = r[1] / kSide + m_ay[size_t(k)];
        const float w = r[2] / kSide, h = r[3] / kSide;
        return Box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    };
    const Box top = boxOf(best);
    // Overlapping detections of the same face are averaged, weighted by their scores.
    double sum = 0, b[4] = {}, kp[8] = {};
    // The prior no longer filters here, only the score and the overlap with the winner. The winner
    // is exempt from the overlap test, so sum is at least 0.5 and can be divided by.
    for (int k = 0; k < kAnchors; ++k) {
        const float p = sigmoid(scores[k]);
        if (!(p >= 0.5f))
            continue;
        const Box bx = boxOf(k);
        if (k != best && iou(bx, top) < 0.3f)
            continue;
        const float *r = regress + size_t(k) * kValues;
        sum += p;
        b[0] += p * bx.x0;
        b[1] += p * bx.y0;
        b[2] += p * bx.x1;
        b[3] += p * bx.y1;
        for (int q = 0; q < 4; ++q) {
            kp[2 * q] += p * (r[4 + 2 * q] / kSide + m_ax[size_t(k)]);
            kp[2 * q + 1] += p * (r[5 + 2 * q] / kSide + m_ay[size_t(k)]);
        }
    }
    // For the 1280 x 720 example, a height of 0.5 maps to (64 - 28) / 0.1 = 360, the middle of the
    // frame.
    auto toX = [&](double v) {
        return float((kSide * v - m_ox) / s);
    };
    auto toY = [&](double v) {
        return float((kSide * v - m_oy) / s);
    };
    Detection d;
    const float x0 = toX(b[0] / sum), y0 = toY(b[1] / sum), x1 = toX(b[2] / sum), y1 = toY(b[3] / sum);
    d.cx = (x0 + x1) / 2;
    d.cy = (y0 + y1) / 2;
    d.w = x1 - x0;
    d.h = y1 - y0;
    for (int q = 0; q < 4; ++q) {
        d.kx[q] = toX(kp[2 * q] / sum);
        d.ky[q] = toY(kp[2 * q + 1] / sum);
    }
    d.score = sigmoid(scores[best]);
    // The region is a square 1.5 times the longer box side, turned to follow the line from
    // keypoint 0 to keypoint 1; level eyes give angle 0.
    d.roi = {d.cx, d.cy, 1.5f * std::max(d.w, d.h), std::atan2(d.ky[1] - d.ky[0], d.kx[1] - d.kx[0])};
    if (!std::isfinite(d.roi.size) || d.roi.size < float(kMinRoi))
        return std::nullopt;
    return d;
}

} // namespace tandro::face
