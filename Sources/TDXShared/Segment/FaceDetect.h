#pragma once
// The face detector's side of the face tracker: the 128 x 128 NHWC input made from an NV12
// frame, the 896 anchors, and the choice of one face box from the detector's raw outputs.
// One object per thread; it owns its buffers.

#include <cstdint>
#include <optional>
#include <vector>

namespace tandro::face {

// A square region of the frame around a face, in frame pixels; angle in radians.
struct Roi
{
    float cx = 0, cy = 0, size = 0, angle = 0;
};

struct Detection
{
    // Box centre and size in frame pixels.
    float cx = 0, cy = 0, w = 0, h = 0;
    // Keypoints in frame pixels: 0 and 1 the two eyes, 2 the nose tip, 3 the mouth.
    float kx[4] = {}, ky[4] = {};
    float score = 0;
    Roi roi;
};

class Detector
{
public:
    static constexpr int kSide = 128;
    static constexpr int kAnchors = 896;
    static constexpr int kValues = 16;
    static constexpr int kMinRoi = 24;

    Detector();

    // False (input untouched) for a null plane, a stride below the width, or a side below 2.
    bool fill(const uint8_t *luma, int lumaStride, const uint8_t *chroma, int chromaStride, int width, int height);
    // Runs the detector model through the runner on the filled input; none when it fails or
    // finds no face (or only one whose region would be smaller than kMinRoi pixels).
    std::optional<Detection> detect(const Roi *prior);
    // The choice alone, on raw outputs: kAnchors x kValues regressions and kAnchors logits.
    std::optional<Detection> pick(const float *regress, const float *scores, const Roi *prior) const;
    // The choice again on the last run's outputs, with another prior.
    std::optional<Detection> pickAgain(const Roi *prior) const
    {
        return pick(m_regress.data(), m_scores.data(), prior);
    }

    const std::vector<float> &input() const { return m_input; }
    // False after a failed run; the model may be missing.
    bool lastRunOk() const { return m_runOk; }

private:
    std::vector<float> m_ax, m_ay;
    std::vector<float> m_input, m_regress, m_scores;
    float m_scale = 1, m_ox = 0, m_oy = 0;
    bool m_runOk = true;
};

} // namespace tandro::face
