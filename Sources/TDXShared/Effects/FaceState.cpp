/*
 * Smooths meshes over time and predicts the face at a requested moment. Each accepted mesh is
 * split into centre, size, roll, head pose and landmark offsets relative to the face, and each
 * part gets its own low-pass filter that opens up as it moves faster. output() puts the parts
 * together again, pushes them ahead by their velocities and derives depth, mouth and eye opening.
 * clear, timeout, ingest and output take no lock themselves, so the caller holds the state's lock
 * around them, and a prediction needs an ingested mesh first.
 */
#include "FaceState.h"
#include "FxLib.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace tandro::fx {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Share of the new sample in a one-pole low-pass with cutoff fc in Hz and step dt in seconds. At
// 30 frames a second a cutoff of 12 gives about 0.72; a higher one follows faster and smooths
// less.
float gain(float fc, float dt)
{
    return 1.f / (1.f + 1.f / (2.f * kPi * fc * dt));
}

float clampf(float v, float a, float b)
{
    return std::min(std::max(v, a), b);
}

struct Raw
{
    float cx, cy, logSize, size, angle;
};

Raw measure(const RawFace &r)
{
    // Four eye corners and the nose tip. Their spread sets the size, floored so that the logarithm
    // stays finite when the points coincide.
    static const int anchors[5] = {33, 133, 263, 362, 1};
    const float ax = (r.x[263] + r.x[362]) * 0.5f - (r.x[33] + r.x[133]) * 0.5f;
    const float ay = (r.y[263] + r.y[362]) * 0.5f - (r.y[33] + r.y[133]) * 0.5f;
    float cx = 0, cy = 0;
    for (int a : anchors) {
        cx += r.x[a];
        cy += r.y[a];
    }
    cx /= 5;
    cy /= 5;
    float ms = 0;
    for (int a : anchors)
        ms += (r.x[a] - cx) * (r.x[a] - cx) + (r.y[a] - cy) * (r.y[a] - cy);
    const float size = 1.6565f * std::sqrt(std::max(ms / 5, 1e-6f));
    return {cx, cy, std::log(size), size, std::atan2(ay, ax)};
}

} // namespace

FaceState &faceState()
{
    static FaceState *s = new FaceState;
    return *s;
}

// Uses a state of its own, so the live track is untouched. The first mesh is taken over
// unfiltered, and reading it at the same time 0 adds no motion. The new calibration makes the
// pitch 0. A refused set returns an empty Face.
Face stillFace(const float *points, const int32_t *counts, int w, int h)
{
    auto state = std::make_unique<FaceState>();
    RawFace raw;
    std::lock_guard guard(state->lock);
    state->width = w;
    state->height = h;
    if (!buildMesh(points, counts, NAN, NAN, w, h, state->cal, raw))
        return {};
    state->ingest(raw, 0);
    state->output(0);
    return state->predicted;
}

void FaceState::clear()
{
    hasTrack = false;
    predicted.valid = false;
    lastIngest = lastSeen = -1e12;
    std::fill(std::begin(vel), std::end(vel), 0.f);
    std::fill(std::begin(poseVel), std::end(poseVel), 0.f);
    eyeBase[0] = eyeBase[1] = 0.3f;
    cal = {};
}

// Drops the track but, unlike clear(), keeps the pitch calibration, the eye baselines and
// lastSeen.
void FaceState::timeout()
{
    hasTrack = false;
    predicted.valid = false;
    lastIngest = -1e12;
    std::fill(std::begin(vel), std::end(vel), 0.f);
    std::fill(std::begin(poseVel), std::end(poseVel), 0.f);
}

void FaceState::ingest(const RawFace &raw, double t)
{
    Raw m = measure(raw);
    if (hasTrack) {
        // Takes the turn nearest the smoothed angle: after 3.1, a reading of -3.1 becomes about
        // 3.18 and not a swing through zero.
        while (m.angle - angle > kPi)
            m.angle -= 2 * kPi;
        while (m.angle - angle < -kPi)
            m.angle += 2 * kPi;
    }
    const float jump = std::hypot(m.cx - center[0], m.cy - center[1]);
    // Filtering across a gap or onto another face would smear the two, so the track restarts after
    // 400 ms, a jump of 1.5 face sizes, or a size change beyond a factor of about 1.42 either way.
    const bool fresh =
        !hasTrack || t - tLast > 400 || jump > 1.5f * std::exp(logSize) || std::fabs(m.logSize - logSize) > 0.35f;
    const float ca = std::cos(m.angle), sa = std::sin(m.angle);
    // Removes position, roll and size, so moving the whole head does not count as landmark speed.
    auto norm = [&](int i, float &nx, float &ny) {
        const float dx = raw.x[i] - m.cx, dy = raw.y[i] - m.cy;
        nx = (dx * ca + dy * sa) / m.size;
        ny = (-dx * sa + dy * ca) / m.size;
    };
    if (fresh) {
        center[0] = rawCenter[0] = m.cx;
        center[1] = rawCenter[1] = m.cy;
        logSize = rawLogSize = m.logSize;
        angle = rawAngle = m.angle;
        std::fill(std::begin(vel), std::end(vel), 0.f);
        pose[0] = posePrev[0] = raw.yaw;
        pose[1] = posePrev[1] = raw.pitch;
        poseVel[0] = poseVel[1] = 0;
        for (int i : usedPoints()) {
            float nx, ny;
            norm(i, nx, ny);
            sx[i] = rx[i] = nx;
            sy[i] = ry[i] = ny;
            speed[i] = 0;
        }
        tLast = t;
        hasTrack = true;
        return;
    }
    // Seconds from here on. The lower limit keeps closely spaced stamps from producing huge
    // velocities.
    const float dt = clampf(float((t - tLast) / 1000.0), 0.004f, 0.25f);
    tLast = t;
    const float rawNow[4] = {m.cx, m.cy, m.logSize, m.angle};
    const float rawOld[4] = {rawCenter[0], rawCenter[1], rawLogSize, rawAngle};
    const float a12 = gain(12, dt);
    // Velocities come from successive raw readings; the smoothed values lag and would understate
    // them.
    for (int k = 0; k < 4; ++k)
        vel[k] += a12 * ((rawNow[k] - rawOld[k]) / dt - vel[k]);
    // Speed in face sizes a second, so the filters act alike for near and far faces. At rest the
    // centre's cutoff is 0.9 Hz, at q = 1 it is 6.9 Hz.
    const float q = std::hypot(vel[0], vel[1]) / std::exp(logSize);
    const float ac = gain(0.9f + 6 * q, dt);
    center[0] += ac * (m.cx - center[0]);
    center[1] += ac * (m.cy - center[1]);
    logSize += gain(0.6f + 6 * std::fabs(vel[2]) + 3 * q, dt) * (m.logSize - logSize);
    angle += gain(0.7f + 8 * std::fabs(vel[3]) + 3 * q, dt) * (m.angle - angle);
    rawCenter[0] = m.cx;
    rawCenter[1] = m.cy;
    rawLogSize = m.logSize;
    rawAngle = m.angle;
    const float rp[2] = {raw.yaw, raw.pitch};
    for (int k = 0; k < 2; ++k) {
        poseVel[k] += a12 * ((rp[k] - posePrev[k]) / dt - poseVel[k]);
        pose[k] += gain(0.7f + 8 * std::fabs(poseVel[k]) + 3 * q, dt) * (rp[k] - pose[k]);
        posePrev[k] = rp[k];
    }
    const float a3 = gain(3, dt);
    for (int i : usedPoints()) {
        float nx, ny;
        norm(i, nx, ny);
        speed[i] += a3 * (std::hypot(nx - rx[i], ny - ry[i]) / dt - speed[i]);
        const float g = gain(1.6f + 18 * speed[i], dt);
        sx[i] += g * (nx - sx[i]);
        sy[i] += g * (ny - sy[i]);
        rx[i] = nx;
        ry[i] = ny;
    }
}

void FaceState::output(double now)
{
    Face &p = predicted;
    // At most 100 ms of prediction, so a stalled track does not drift away.
    const float m = clampf(float((now - tLast) / 1000.0), 0.f, 0.1f);
    // Velocities near zero are mostly jitter, so the push fades in: none below 0.1, full from 0.6.
    const float size = std::exp(logSize + vel[2] * m * clampf((std::fabs(vel[2]) - 0.1f) * 2, 0, 1));
    const float ang = angle + vel[3] * m * clampf((std::fabs(vel[3]) - 0.15f) / 0.6f, 0, 1);
    const float v = std::hypot(vel[0], vel[1]) / std::exp(logSize);
    // Besides the elapsed time this makes up for the filter's own lag of 1 / (2 pi fc). At v = 1
    // and m = 0.02 s the centre moves ahead by 0.75 * (0.023 + 0.02), about 0.032 s of travel.
    const float k = clampf(v - 0.25f, 0, 1) * (1.f / (2 * kPi * (0.9f + 6 * v)) + m);
    const float cx = center[0] + vel[0] * k, cy = center[1] + vel[1] * k;
    const float ca = std::cos(ang), sa = std::sin(ang);
    for (int i : usedPoints()) {
        p.x[i] = (sx[i] * ca - sy[i] * sa) * size + cx;
        p.y[i] = (sx[i] * sa + sy[i] * ca) * size + cy;
    }
    float yp[2];
    for (int j = 0; j < 2; ++j)
        yp[j] = pose[j] + poseVel[j] * m * clampf((std::fabs(poseVel[j]) - 0.15f) / 0.6f, 0, 1);
    p.yaw = clampf(yp[0], -1.4f, 1.4f);
    p.pitch = clampf(yp[1], -1.2f, 1.2f);
    measureEyeLine(p);
    const float cw = std::cos(p.yaw), sw = std::sin(p.yaw), cp = std::cos(p.pitch), sp = std::sin(p.pitch);
    const float s = p.eyeDistance / (std::max(std::sqrt(cw * cw + sw * sw * sp * sp), 0.25f) * 6.3023f);
    // Depth is known only for canonical points; the rest stay at 0, the depth of the eye centre.
    // Smaller z is nearer to the viewer, and roll does not affect it.
    for (int i : usedPoints())
        p.z[i] = 0;
    int n = 0;
    const CanonPoint *c = canon(&n);
    for (int i = 0; i < n; ++i)
        p.z[c[i].landmark] = -s * ((-cp * sw) * c[i].x + (-sp) * (c[i].y - 2.6246f) + (cp * cw) * (c[i].z - 3.46565f));
    auto dist = [&p](int a, int b) {
        return std::hypot(p.x[a] - p.x[b], p.y[a] - p.y[b]);
    };
    if (s > 0.001f) {
        // Mean of three inner lip gaps in model units, so neither distance nor picture size
        // matters. A gap of 0.5 or less reads as closed, 1.9 as half open, 3.3 as fully open.
        const float r = (dist(13, 14) + dist(82, 87) + dist(312, 317)) / (3 * s);
        p.mouthOpen = clampf((r - 0.5f) / 2.8f, 0, 1);
        if (p.mouthOpen < 0.03f)
            p.mouthOpen = 0;
    } else {
        p.mouthOpen = 0;
    }
    const bool frontal = std::fabs(p.yaw) < 0.45f && std::fabs(p.pitch) < 0.4f;
    auto eye = [&](int c0, int c1, const int(*lids)[2], float &base) {
        const float w = dist(c0, c1);
        float e = 0.3f;
        if (w >= 0.001f)
            e = (dist(lids[0][0], lids[0][1]) + dist(lids[1][0], lids[1][1]) + dist(lids[2][0], lids[2][1])) / (3 * w);
        // The baseline learns this person's open eye: it rises by 8 % of the difference a call but
        // falls by only 0.2 %, so a blink hardly lowers it. Turned heads distort the ratio and are
        // left out.
        if (frontal) {
            base += (e - base) * (e > base ? 0.08f : 0.002f);
            base = clampf(base, 0.18f, 0.42f);
        }
        // The step starts at 38 % of the baseline and ends at 80 %.
        return tandro::smoothstep((e / base - 0.38f) / 0.42f);
    };
    static const int lidsL[3][2] = {{385, 380}, {386, 374}, {387, 373}};
    static const int lidsR[3][2] = {{160, 144}, {159, 145}, {158, 153}};
    p.leftEyeOpen = eye(263, 362, lidsL, eyeBase[0]);
    p.rightEyeOpen = eye(33, 133, lidsR, eyeBase[1]);
    p.valid = true;
    p.seq = ++predictions;
}

} // namespace tandro::fx

using tandro::fx::faceState;

extern "C" {

int32_t tdx_fx_face_ingest(const float *points, const int32_t *counts, int32_t width, int32_t height, float yaw,
                           float pitch, double stampMs)
{
    try {
        auto &s = faceState();
        static tandro::fx::RawFace raw;
        std::lock_guard guard(s.lock);
        // Tracked positions are pixels of the old picture size. Clearing must come before
        // buildMesh, which seeds the calibration that clear() wipes.
        if (s.resetPending || width != s.width || height != s.height) {
            s.resetPending = false;
            s.width = width;
            s.height = height;
            s.clear();
        }
        if (!tandro::fx::buildMesh(points, counts, yaw, pitch, width, height, s.cal, raw))
            return 0;
        // A stamp no newer than the last is not filtered, yet the call still returns 1 because the
        // mesh itself was accepted.
        if (!(s.hasTrack && stampMs <= s.tLast)) {
            s.ingest(raw, stampMs);
            s.lastIngest = s.lastSeen = stampMs;
        }
        return 1;
    } catch (...) {
        // Nothing may be thrown across the C interface; a failed allocation counts as a refused
        // face.
        return 0;
    }
}

void tdx_fx_face_miss(double) {}

void tdx_fx_face_reset(void)
{
    auto &s = faceState();
    std::lock_guard guard(s.lock);
    s.resetPending = true;
    s.clear();
}

double tdx_fx_face_age_ms(void)
{
    auto &s = faceState();
    double seen;
    {
        std::lock_guard guard(s.lock);
        seen = s.lastSeen;
    }
    // After a clear, lastSeen is -1e12, so the age comes out enormous until a face is ingested.
    return tdx_fx_now_ms() - seen;
}

} // extern "C"
