#include "FxFaceFit.h"

#include "SampleFace.h"

#include <algorithm>
#include <cmath>

namespace FxFaceFit {

namespace {

constexpr int kSide = 1024;

struct Template
{
    std::vector<float> points;
    std::array<int32_t, 10> counts{};
    float eye[2][2] = {}; // image-left eye, image-right eye
    float mouth[2] = {};
};

const Template &sample()
{
    // Never destroyed: the face thread may still fit a face while the program exits.
    static const Template &t = *new Template([] {
        Template s;
        s.points.resize(2 * 98);
        const int n = tdx_fx_sample_landmarks(kSide, kSide, s.points.data(), s.counts.data());
        s.points.resize(size_t(2 * std::max(n, 0)));
        auto mean = [&](int first, int count, float out[2]) {
            out[0] = out[1] = 0;
            for (int i = first; i < first + count; ++i) {
                out[0] += s.points[size_t(2 * i)] / float(count);
                out[1] += s.points[size_t(2 * i + 1)] / float(count);
            }
        };
        float a[2], b[2];
        mean(0, s.counts[0], a);
        mean(s.counts[0], s.counts[1], b);
        const bool aLeft = a[0] < b[0];
        std::copy_n(aLeft ? a : b, 2, s.eye[0]);
        std::copy_n(aLeft ? b : a, 2, s.eye[1]);
        int lips = 0;
        for (int r = 0; r < 4; ++r)
            lips += s.counts[size_t(r)];
        mean(lips, s.counts[4], s.mouth);
        return s;
    }());
    return t;
}

} // namespace

Fit fit(const float eyes[4], const float nose[2], const float mouth[2])
{
    Fit out;
    const Template &t = sample();
    if (t.points.empty())
        return out;
    const bool firstLeft = eyes[0] <= eyes[2];
    const float dl[2] = {firstLeft ? eyes[0] : eyes[2], firstLeft ? eyes[1] : eyes[3]};
    const float dr[2] = {firstLeft ? eyes[2] : eyes[0], firstLeft ? eyes[3] : eyes[1]};
    // Solve the affine map M (2 x 3) with M * (sx, sy, 1) = d for the three point pairs.
    const double sx[3] = {t.eye[0][0], t.eye[1][0], t.mouth[0]}, sy[3] = {t.eye[0][1], t.eye[1][1], t.mouth[1]};
    const double dx[3] = {dl[0], dr[0], mouth[0]}, dy[3] = {dl[1], dr[1], mouth[1]};
    const double det = sx[0] * (sy[1] - sy[2]) - sy[0] * (sx[1] - sx[2]) + (sx[1] * sy[2] - sx[2] * sy[1]);
    const double eyeGap = std::hypot(dr[0] - dl[0], dr[1] - dl[1]);
    if (!(std::fabs(det) > 1e-6) || !(eyeGap > 1e-3))
        return out;
    auto solve = [&](const double v[3], double m[3]) {
        m[0] = (v[0] * (sy[1] - sy[2]) - sy[0] * (v[1] - v[2]) + (v[1] * sy[2] - v[2] * sy[1])) / det;
        m[1] = (sx[0] * (v[1] - v[2]) - v[0] * (sx[1] - sx[2]) + (sx[1] * v[2] - sx[2] * v[1])) / det;
        m[2] = (sx[0] * (sy[1] * v[2] - sy[2] * v[1]) - sy[0] * (sx[1] * v[2] - sx[2] * v[1]) +
                v[0] * (sx[1] * sy[2] - sx[2] * sy[1])) /
               det;
    };
    double mx[3], my[3];
    solve(dx, mx);
    solve(dy, my);
    // The same cross-check the mouth gives: a line of three points has no usable map.
    const double cross = (dr[0] - dl[0]) * (mouth[1] - dl[1]) - (dr[1] - dl[1]) * (mouth[0] - dl[0]);
    if (!(std::fabs(cross) > 1e-3 * eyeGap * eyeGap) || !std::isfinite(mx[0] + mx[1] + mx[2] + my[0] + my[1] + my[2]))
        return out;
    out.points.resize(t.points.size());
    for (size_t i = 0; i + 1 < t.points.size(); i += 2) {
        const double x = t.points[i], y = t.points[i + 1];
        out.points[i] = float(mx[0] * x + mx[1] * y + mx[2]);
        out.points[i + 1] = float(my[0] * x + my[1] * y + my[2]);
    }
    out.counts = t.counts;
    // The nose tip's offset from the eyes' middle, across the eye line, as a turn of the head.
    const double ux = (dr[0] - dl[0]) / eyeGap, uy = (dr[1] - dl[1]) / eyeGap;
    const double along = ((nose[0] - (dl[0] + dr[0]) / 2) * ux + (nose[1] - (dl[1] + dr[1]) / 2) * uy) / eyeGap;
    out.yaw = float(std::asin(std::clamp(along * 2.0, -1.0, 1.0)) * 0.5);
    return out;
}

} // namespace FxFaceFit
