#pragma once
// A face for the tracker's tests: the canonical frontal face with open eyes and a closed mouth,
// its other points on the face's oval, placed in any frame at any size, turn and yaw.

#include "FaceMeshRun.h"

#include <cmath>
#include <map>

namespace facefix {

struct P
{
    float x, y, z;
};

// Face units: x right, y up, z towards the camera; about 16 units from chin to forehead.
inline std::map<int, P> units(float eyeGap = 0.3f, float mouthGap = 0.15f)
{
    std::map<int, P> p = {
        {10, {0, 8.2618f, 4.4815f}},
        {151, {0, 6.5454f, 5.0273f}},
        {9, {0, 4.886f, 5.3853f}},
        {8, {0, 4.019f, 5.2848f}},
        {168, {0, 3.271f, 5.236f}},
        {6, {0, 2.4733f, 5.7886f}},
        {197, {0, 1.7284f, 6.3167f}},
        {195, {0, 1.0594f, 6.7746f}},
        {5, {0, 0.3657f, 7.2429f}},
        {4, {0, -0.4632f, 7.5866f}},
        {1, {0, -1.1269f, 7.4756f}},
        {19, {0, -1.5011f, 7.1122f}},
        {33, {-4.4459f, 2.664f, 3.1734f}},
        {133, {-1.8564f, 2.5852f, 3.7579f}},
        {127, {-7.7431f, 2.365f, -2.0052f}},
        {234, {-7.6642f, 0.6731f, -2.4359f}},
        {93, {-7.5422f, -1.0493f, -2.4313f}},
        {116, {-6.4652f, 0.9371f, 1.6899f}},
        {123, {-6.3381f, -0.5293f, 1.8812f}},
        {50, {-4.7655f, -0.7016f, 3.5346f}},
        {98, {-1.4056f, -1.7142f, 5.2411f}},
        {129, {-1.7858f, -0.9783f, 4.8505f}},
        {67, {-3.524f, 8.006f, 3.7292f}},
        {109, {-1.8914f, 8.2364f, 4.275f}},
        {103, {-5.1332f, 7.4856f, 2.6604f}},
        {54, {-6.2793f, 6.6154f, 1.4259f}},
        {21, {-7.088f, 5.4348f, 0.0996f}},
        {118, {-4.4323f, 0.7221f, 3.5226f}},
    };
    const int mirror[][2] = {{33, 263},  {133, 362}, {127, 356}, {234, 454}, {93, 323}, {116, 345},
                             {123, 352}, {50, 280},  {98, 327},  {129, 358}, {67, 297}, {109, 338},
                             {103, 332}, {54, 284},  {21, 251},  {118, 347}};
    for (const auto &m : mirror) {
        const P a = p[m[0]];
        p[m[1]] = {-a.x, a.y, a.z};
    }
    // Lids a third of the corner distance apart by default.
    const int lids[2][3][2] = {{{160, 144}, {159, 145}, {158, 153}}, {{387, 373}, {386, 374}, {385, 380}}};
    const int corners[2][2] = {{33, 133}, {263, 362}};
    for (int e = 0; e < 2; ++e) {
        const P o = p[corners[e][0]], in = p[corners[e][1]];
        for (int k = 0; k < 3; ++k) {
            const float t = float(k + 1) / 4;
            const P c{o.x + t * (in.x - o.x), o.y + t * (in.y - o.y), o.z + t * (in.z - o.z) + 0.3f};
            const float gap = std::fabs(in.x - o.x) * eyeGap / 2;
            p[lids[e][k][0]] = {c.x, c.y + gap, c.z};
            p[lids[e][k][1]] = {c.x, c.y - gap, c.z};
        }
    }
    p[13] = {0, -3.3f + mouthGap / 2, 6.2f};
    p[14] = {0, -3.3f - mouthGap / 2, 6.15f};
    p[82] = {-0.8f, -3.3f + mouthGap / 2, 6.0f};
    p[87] = {-0.8f, -3.3f - mouthGap / 2, 5.95f};
    p[312] = {0.8f, -3.3f + mouthGap / 2, 6.0f};
    p[317] = {0.8f, -3.3f - mouthGap / 2, 5.95f};
    p[61] = {-2.6f, -3.4f, 5.0f};
    p[291] = {2.6f, -3.4f, 5.0f};
    p[152] = {0, -7.6f, 4.5f};
    int k = 0;
    for (int i = 0; i < tandro::fx::kFacePoints; ++i)
        if (!p.count(i)) {
            const float a = 2 * 3.14159265f * float(k++) / 400;
            p[i] = {7.7f * std::sin(a), 0.35f + 7.95f * std::cos(a), 0};
        }
    return p;
}

// The face in frame pixels: `unit` pixels per face unit, centre (cx, cy), turned in the
// picture by `roll` and about its vertical axis by `yaw` (radians).
inline tandro::face::Mesh place(float cx, float cy, float unit, float roll = 0, float yaw = 0, float eyeGap = 0.3f,
                                float mouthGap = 0.15f)
{
    tandro::face::Mesh m{};
    const float cr = std::cos(roll), sr = std::sin(roll), cw = std::cos(yaw), sw = std::sin(yaw);
    for (const auto &[i, q] : units(eyeGap, mouthGap)) {
        const float x = q.x * cw + q.z * sw, z = -q.x * sw + q.z * cw, y = q.y - 0.35f;
        const float px = x * unit, py = -y * unit;
        m.x[i] = cx + px * cr - py * sr;
        m.y[i] = cy + px * sr + py * cr;
        m.z[i] = -z * unit;
    }
    return m;
}

} // namespace facefix
