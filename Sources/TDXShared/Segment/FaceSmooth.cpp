#include "FaceSmooth.h"
#include "SmoothStep.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

namespace tandro::face {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kCanon = 44;

// Mesh index and the canonical face's x, y, z (y up, z towards the camera).
struct Canon
{
    int i;
    float x, y, z;
};
constexpr Canon kFace[kCanon] = {
    {10, 0, 8.2618f, 4.4815f},
    {151, 0, 6.5454f, 5.0273f},
    {9, 0, 4.886f, 5.3853f},
    {8, 0, 4.019f, 5.2848f},
    {168, 0, 3.271f, 5.236f},
    {6, 0, 2.4733f, 5.7886f},
    {197, 0, 1.7284f, 6.3167f},
    {195, 0, 1.0594f, 6.7746f},
    {5, 0, 0.3657f, 7.2429f},
    {4, 0, -0.4632f, 7.5866f},
    {1, 0, -1.1269f, 7.4756f},
    {19, 0, -1.5011f, 7.1122f},
    {33, -4.4459f, 2.664f, 3.1734f},
    {133, -1.8564f, 2.5852f, 3.7579f},
    {263, 4.4459f, 2.664f, 3.1734f},
    {362, 1.8564f, 2.5852f, 3.7579f},
    {127, -7.7431f, 2.365f, -2.0052f},
    {356, 7.7431f, 2.365f, -2.0052f},
    {234, -7.6642f, 0.6731f, -2.4359f},
    {454, 7.6642f, 0.6731f, -2.4359f},
    {93, -7.5422f, -1.0493f, -2.4313f},
    {323, 7.5422f, -1.0493f, -2.4313f},
    {116, -6.4652f, 0.9371f, 1.6899f},
    {345, 6.4652f, 0.9371f, 1.6899f},
    {123, -6.3381f, -0.5293f, 1.8812f},
    {352, 6.3381f, -0.5293f, 1.8812f},
    {50, -4.7655f, -0.7016f, 3.5346f},
    {280, 4.7655f, -0.7016f, 3.5346f},
    {98, -1.4056f, -1.7142f, 5.2411f},
    {327, 1.4056f, -1.7142f, 5.2411f},
    {129, -1.7858f, -0.9783f, 4.8505f},
    {358, 1.7858f, -0.9783f, 4.8505f},
    {67, -3.524f, 8.006f, 3.7292f},
    {297, 3.524f, 8.006f, 3.7292f},
    {109, -1.8914f, 8.2364f, 4.275f},
    {338, 1.8914f, 8.2364f, 4.275f},
    {103, -5.1332f, 7.4856f, 2.6604f},
    {332, 5.1332f, 7.4856f, 2.6604f},
    {54, -6.2793f, 6.6154f, 1.4259f},
    {284, 6.2793f, 6.6154f, 1.4259f},
    {21, -7.088f, 5.4348f, 0.0996f},
    {251, 7.088f, 5.4348f, 0.0996f},
    {118, -4.4323f, 0.7221f, 3.5226f},
    {347, 4.4323f, 0.7221f, 3.5226f},
};

float alpha(float fc, float dt)
{
    return 1.f / (1.f + 1.f / (2.f * kPi * fc * dt));
}

float dist3(const float *x, const float *y, const float *z, int a, int b)
{
    return std::sqrt((x[a] - x[b]) * (x[a] - x[b]) + (y[a] - y[b]) * (y[a] - y[b]) + (z[a] - z[b]) * (z[a] - z[b]));
}

// The canonical points centred, as the mesh sees them: (X, -Y) in the picture's plane.
struct CanonCentred
{
    float x[kCanon], yn[kCanon];
    CanonCentred()
    {
        float mx = 0, my = 0;
        for (const Canon &c : kFace) {
            mx += c.x;
            my -= c.y;
        }
        mx /= kCanon;
        my /= kCanon;
        for (int k = 0; k < kCanon; ++k) {
            x[k] = kFace[k].x - mx;
            yn[k] = -kFace[k].y - my;
        }
    }
};

// The eigenvector of the largest eigenvalue of a symmetric 4 x 4 matrix, by cyclic Jacobi.
void largestEigen(double a[4][4], double out[4])
{
    double v[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int sweep = 0; sweep < 12; ++sweep) {
        double off = 0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q)
                off += a[p][q] * a[p][q];
        if (off < 1e-18)
            break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (std::fabs(a[p][q]) < 1e-30)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (a[k][k] > a[best][best])
            best = k;
    for (int k = 0; k < 4; ++k)
        out[k] = v[k][best];
}

} // namespace

void Smoother::reset()
{
    invalidate();
    m_base[0] = m_base[1] = 0.3f;
    m_out.leftEyeOpen = m_out.rightEyeOpen = 1.f;
}

void Smoother::invalidate()
{
    m_valid = false;
    m_out.valid = false;
    std::fill(std::begin(m_vel), std::end(m_vel), 0.f);
}

void Smoother::ingest(const float *x, const float *y, const float *z, double t)
{
    static const CanonCentred canon;
    float cx = 0, cy = 0;
    for (const Canon &c : kFace) {
        cx += x[c.i];
        cy += y[c.i];
    }
    cx /= kCanon;
    cy /= kCanon;
    float num = 0, den = 0, r2 = 0;
    for (int k = 0; k < kCanon; ++k) {
        const float dx = x[kFace[k].i] - cx, dy = y[kFace[k].i] - cy;
        num += canon.x[k] * dy - canon.yn[k] * dx;
        den += canon.x[k] * dx + canon.yn[k] * dy;
        r2 += dx * dx + dy * dy;
    }
    float theta = std::atan2(num, den);
    const float g = std::sqrt(std::max(r2 / kCanon, 1e-6f));
    const float lambda = std::log(g);
    if (m_valid) {
        while (theta - m_smooth[3] > kPi)
            theta -= 2 * kPi;
        while (theta - m_smooth[3] < -kPi)
            theta += 2 * kPi;
    }
    const float ct = std::cos(theta), st = std::sin(theta);
    const float now[4] = {cx, cy, lambda, theta};
    const bool smooth = m_valid && t - m_last <= 400 &&
                        std::hypot(cx - m_smooth[0], cy - m_smooth[1]) <= 1.5f * std::exp(m_smooth[2]) &&
                        std::fabs(lambda - m_smooth[2]) <= 0.35f;
    const float dt = std::clamp(float((t - m_last) / 1000.0), 0.004f, 0.25f);
    if (!smooth) {
        for (int k = 0; k < 4; ++k) {
            m_raw[k] = m_smooth[k] = now[k];
            m_vel[k] = 0;
        }
    } else {
        const float a12 = alpha(12, dt);
        for (int k = 0; k < 4; ++k)
            m_vel[k] += a12 * ((now[k] - m_raw[k]) / dt - m_vel[k]);
        const float h = std::hypot(m_vel[0], m_vel[1]) / std::exp(m_smooth[2]);
        const float fc[4] = {0.9f + 6 * h, 0.9f + 6 * h, 0.6f + 6 * std::fabs(m_vel[2]) + 3 * h,
                             0.7f + 8 * std::fabs(m_vel[3]) + 3 * h};
        for (int k = 0; k < 4; ++k) {
            m_smooth[k] += alpha(fc[k], dt) * (now[k] - m_smooth[k]);
            m_raw[k] = now[k];
        }
    }
    const float a3 = alpha(3, dt);
    for (int i = 0; i < fx::kFacePoints; ++i) {
        const float dx = x[i] - cx, dy = y[i] - cy;
        const float nx = (dx * ct + dy * st) / g, ny = (-dx * st + dy * ct) / g, nz = z[i] / g;
        if (!smooth) {
            m_sx[i] = m_px[i] = nx;
            m_sy[i] = m_py[i] = ny;
            m_sz[i] = m_pz[i] = nz;
            m_speed[i] = 0;
            continue;
        }
        m_speed[i] += a3 * (std::hypot(nx - m_px[i], ny - m_py[i]) / dt - m_speed[i]);
        const float a = alpha(1.6f + 18 * m_speed[i], dt);
        m_sx[i] += a * (nx - m_sx[i]);
        m_sy[i] += a * (ny - m_sy[i]);
        m_sz[i] += a * (nz - m_sz[i]);
        m_px[i] = nx;
        m_py[i] = ny;
        m_pz[i] = nz;
    }
    m_last = t;
    m_valid = true;
    m_roiAngle = theta;
}

void Smoother::output(double f)
{
    const float b = std::clamp(float((f - m_last) / 1000.0), 0.f, 0.1f);
    const float angle = m_smooth[3] + m_vel[3] * b * std::clamp((std::fabs(m_vel[3]) - 0.15f) / 0.6f, 0.f, 1.f);
    const float scale = std::exp(m_smooth[2] + m_vel[2] * b * std::clamp((std::fabs(m_vel[2]) - 0.1f) * 2, 0.f, 1.f));
    const float r = std::hypot(m_vel[0], m_vel[1]) / std::exp(m_smooth[2]);
    const float horizon = std::clamp(r - 0.25f, 0.f, 1.f) * (1.f / (2 * kPi * (0.9f + 6 * r)) + b);
    const float cx = m_smooth[0] + m_vel[0] * horizon, cy = m_smooth[1] + m_vel[1] * horizon;
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < fx::kFacePoints; ++i) {
        m_out.x[i] = cx + scale * (m_sx[i] * ca - m_sy[i] * sa);
        m_out.y[i] = cy + scale * (m_sx[i] * sa + m_sy[i] * ca);
        m_out.z[i] = scale * m_sz[i];
    }
    describe();
}

float Smoother::earOf(const float *x, const float *y, const float *z, bool eye263)
{
    static const int lids263[3][2] = {{385, 380}, {386, 374}, {387, 373}};
    static const int lids33[3][2] = {{160, 144}, {159, 145}, {158, 153}};
    const auto &lids = eye263 ? lids263 : lids33;
    const float corners = eye263 ? dist3(x, y, z, 263, 362) : dist3(x, y, z, 33, 133);
    if (corners < 0.001f)
        return 0.3f;
    float sum = 0;
    for (const auto &l : lids)
        sum += dist3(x, y, z, l[0], l[1]);
    return sum / (3 * corners);
}

void Smoother::describe()
{
    fx::Face &p = m_out;
    fx::measureEyeLine(p);

    // Pose: the rotation that takes the canonical face onto the mesh seen as (x, -y, -z).
    double ca[3] = {}, cb[3] = {};
    for (const Canon &c : kFace) {
        ca[0] += c.x;
        ca[1] += c.y;
        ca[2] += c.z;
        cb[0] += p.x[c.i];
        cb[1] -= p.y[c.i];
        cb[2] -= p.z[c.i];
    }
    for (int k = 0; k < 3; ++k) {
        ca[k] /= kCanon;
        cb[k] /= kCanon;
    }
    double m[3][3] = {}, canonSq = 0;
    double as[kCanon][3], bs[kCanon][3];
    for (int k = 0; k < kCanon; ++k) {
        const Canon &c = kFace[k];
        const double a[3] = {c.x - ca[0], c.y - ca[1], c.z - ca[2]};
        const double bb[3] = {p.x[c.i] - cb[0], -p.y[c.i] - cb[1], -p.z[c.i] - cb[2]};
        for (int i = 0; i < 3; ++i) {
            as[k][i] = a[i];
            bs[k][i] = bb[i];
            canonSq += a[i] * a[i];
            for (int j = 0; j < 3; ++j)
                m[i][j] += a[i] * bb[j];
        }
    }
    const double sxx = m[0][0], sxy = m[0][1], sxz = m[0][2], syx = m[1][0], syy = m[1][1], syz = m[1][2],
                 szx = m[2][0], szy = m[2][1], szz = m[2][2];
    double n[4][4] = {{sxx + syy + szz, syz - szy, szx - sxz, sxy - syx},
                      {syz - szy, sxx - syy - szz, sxy + syx, szx + sxz},
                      {szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy},
                      {sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz}};
    double q[4];
    largestEigen(n, q);
    const double qn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double w = q[0] / qn, x = q[1] / qn, y = q[2] / qn, z = q[3] / qn;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    const double t1 = std::atan2(r[0][1], r[1][1]);
    const double nn = r[0][2] * std::sin(t1) + r[1][2] * std::cos(t1);
    double yaw = std::atan2(r[0][2] * std::cos(t1) - r[1][2] * std::sin(t1), std::sqrt(nn * nn + r[2][2] * r[2][2]));
    double pitch = std::atan2(nn, r[2][2]);
    if (!std::isfinite(yaw))
        yaw = 0;
    if (!std::isfinite(pitch))
        pitch = 0;
    const bool clamped = std::fabs(yaw) > 1.4 || std::fabs(pitch) > 1.2;
    p.yaw = float(std::clamp(yaw, -1.4, 1.4));
    p.pitch = float(std::clamp(pitch, -1.2, 1.2));
    double fit = 0;
    for (int k = 0; k < kCanon; ++k)
        for (int i = 0; i < 3; ++i)
            fit += (r[i][0] * as[k][0] + r[i][1] * as[k][1] + r[i][2] * as[k][2]) * bs[k][i];
    const float s = canonSq > 0 ? float(fit / canonSq) : 0.f;

    if (s > 0.001f) {
        const float lips = dist3(p.x, p.y, p.z, 13, 14) + dist3(p.x, p.y, p.z, 82, 87) + dist3(p.x, p.y, p.z, 312, 317);
        p.mouthOpen = std::clamp((lips / (3 * s) - 0.5f) / 2.8f, 0.f, 1.f);
        if (p.mouthOpen < 0.03f)
            p.mouthOpen = 0;
    } else {
        p.mouthOpen = 0;
    }
    const bool frontal = std::fabs(p.yaw) < 0.45f && std::fabs(p.pitch) < 0.4f && !clamped;
    float open[2];
    for (int e = 0; e < 2; ++e) {
        const float aspect = earOf(p.x, p.y, p.z, e == 0);
        float &base = m_base[e];
        if (frontal) {
            base += (aspect - base) * (aspect > base ? 0.08f : 0.002f);
            base = std::clamp(base, 0.18f, 0.42f);
        }
        open[e] = smoothstep(std::clamp((aspect / base - 0.38f) / 0.42f, 0.f, 1.f));
    }
    p.leftEyeOpen = open[0];
    p.rightEyeOpen = open[1];
    p.valid = true;
    p.seq = ++m_described;
}

} // namespace tandro::face
