#pragma once
// Raw 468-point meshes, a few a second, become the face the renderers draw: each mesh is split
// into a similarity (centre, scale, angle) and a normalised shape, both smoothed with cut-offs
// that rise with speed, predicted to the drawing time, and measured (pose, eyes, mouth). Not
// thread-safe: the tracker calls it under its own lock.

#include "FxFace.h"

namespace tandro::face {

class Smoother
{
public:
    Smoother() { reset(); }

    // Face and output invalid, velocities 0, eye baselines back to their start.
    void reset();
    // The face lost: invalid, velocities 0; the eye baselines are kept.
    void invalidate();
    // 468 points each, frame pixels; `t` the ms of the frame the mesh was computed from.
    void ingest(const float *x, const float *y, const float *z, double t);
    // The output face predicted to the time `f` (ms), with its measures.
    void output(double f);
    // The measures of the output face's points.
    void describe();
    // Eye aspect ratio: the eye at 263/362 when `eye263`, else the one at 33/133.
    static float earOf(const float *x, const float *y, const float *z, bool eye263);

    bool valid() const { return m_valid; }
    const fx::Face &face() const { return m_out; }
    double lastIngest() const { return m_last; }
    // The raw angle of the last mesh, for the tracker's regions.
    float roiAngle() const { return m_roiAngle; }
    // Per second: centre x, centre y, log scale, angle.
    float velocity(int k) const { return m_vel[k]; }
    float eyeBaseline(int k) const { return m_base[k]; }

private:
    bool m_valid = false;
    double m_last = -1e12;
    float m_raw[4] = {}, m_smooth[4] = {}, m_vel[4] = {};
    float m_sx[fx::kFacePoints] = {}, m_sy[fx::kFacePoints] = {}, m_sz[fx::kFacePoints] = {};
    float m_px[fx::kFacePoints] = {}, m_py[fx::kFacePoints] = {}, m_pz[fx::kFacePoints] = {};
    float m_speed[fx::kFacePoints] = {};
    float m_roiAngle = 0;
    float m_base[2] = {0.3f, 0.3f};
    uint64_t m_described = 0;
    fx::Face m_out;
};

} // namespace tandro::face
