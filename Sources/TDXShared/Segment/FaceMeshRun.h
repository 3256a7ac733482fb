#pragma once
// The face mesh model on one rotated square region of an NV12 frame: the 192 x 192 RGB input
// sampled from the region, the run through the runner (model 3), and the 468 points mapped back
// to frame pixels. One object per thread; it owns its buffers.

#include "FaceDetect.h"
#include "FxFace.h"

#include <cstdint>
#include <vector>

namespace tandro::face {

struct Nv12View
{
    const uint8_t *luma = nullptr;
    int lumaStride = 0;
    const uint8_t *chroma = nullptr; // Cb, Cr pairs at half resolution
    int chromaStride = 0;
    int width = 0, height = 0;
};

struct Mesh
{
    float x[fx::kFacePoints], y[fx::kFacePoints], z[fx::kFacePoints];
};

class MeshRun
{
public:
    static constexpr int kSide = 192;
    static constexpr int kModel = 3;
    enum Outcome { Failed, NoFace, Found };

    MeshRun();
    // Samples the region, runs the model and maps its points; Failed only when the run failed.
    Outcome landmarks(const Nv12View &frame, const Roi &roi, Mesh &out);
    // The model once on the input as it stands (warm-up and timing).
    bool runAsIs();
    std::vector<float> &input() { return m_input; }
    // Samples the region without running the model (tests); `scalar` takes the plain path only.
    void sampleForTests(const Nv12View &frame, const Roi &roi, bool scalar)
    {
        m_scalarForTests = scalar;
        sample(frame, roi);
        m_scalarForTests = false;
    }

private:
    void sample(const Nv12View &frame, const Roi &roi);

    std::vector<float> m_input, m_points;
    float m_presence = 0;
    bool m_scalarForTests = false;
    std::vector<uint8_t> m_half;
};

// A box of frame pixels, ends excluded; even corners, so its chroma rows and pairs are whole.
struct PixelBox
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The pixels of both planes that sampling the region reads, within the frame; empty for a region
// that is not finite.
PixelBox sampledBox(const Roi &roi, int width, int height);

// The region around a set of points: their box along `angle`, one and a half times its larger side.
Roi roiFromPoints(const float *x, const float *y, float angle);

} // namespace tandro::face
