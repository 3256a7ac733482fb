/*
 * Derives a size, two perpendicular axes and copied lip and jaw outlines from a face's points. The
 * point lists are checked before any measuring, and later tests can still reject the face, so fr
 * holds a full result only when BuildFrame returns true.
 */
#include "LookShapes.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx::looks {

namespace {

const int kJaw[21] = {234, 93,  132, 58,  172, 136, 150, 149, 176, 148, 152,
                      377, 400, 378, 379, 365, 397, 288, 361, 323, 454};
const int kMisc[11] = {1, 2, 0, 17, 152, 33, 133, 263, 362, 13, 14};
const int kUpperBrows[10] = {300, 293, 334, 296, 336, 70, 63, 105, 66, 107};
const int kUpperLip[11] = {61, 185, 40, 39, 37, 0, 267, 269, 270, 409, 291};
const int kLowerLip[11] = {61, 146, 91, 181, 84, 17, 314, 405, 321, 375, 291};

} // namespace

bool BuildFrame(const Face &face, int w, int h, FaceFrame &fr)
{
    const float fw = float(w), fh = float(h);
    auto ok = [&](const int *list, int n) {
        for (int i = 0; i < n; ++i) {
            const int k = list[i];
            if (k < 0 || k >= kFacePoints)
                return false;
            // Points up to one picture size outside the picture are accepted, so a face partly out
            // of view can still pass.
            const float x = face.x[k], y = face.y[k];
            if (!std::isfinite(x) || !std::isfinite(y) || !(x > -fw && x < 2 * fw && y > -fh && y < 2 * fh))
                return false;
        }
        return true;
    };
    if (!ok(kMisc, 11) || !ok(kLipsOuter, 20) || !ok(kLipsInner, 20) || !ok(kUpperBrows, 10) || !ok(kJaw, 21))
        return false;
    auto p = [&](int k) {
        return V2{face.x[k], face.y[k]};
    };
    const V2 A = (p(33) + p(133)) * 0.5f, B = (p(263) + p(362)) * 0.5f;
    float E = len(B - A);
    const float d = face.eyeDistance;
    if (d > 1.f && std::isfinite(d))
        E = (E + d) / 2.f;
    if (!(E > 8.f) || !std::isfinite(E))
        return false;
    const V2 m = p(291) - p(61);
    const float ml = len(m);
    fr.halfMouth = ml / 2.f;
    if (fr.halfMouth < 0.1f * E)
        return false;
    fr.E = E;
    fr.axis = ml > 1e-6f ? m * (1.f / ml) : V2{1, 0};
    const V2 M = (A + B) * 0.5f;
    fr.down = {-fr.axis.y, fr.axis.x};
    // The cross product is negative when point 152 lies on the other side of the axis, as with
    // mirrored points; down then flips towards it.
    if (fr.axis.x * (face.y[152] - M.y) - fr.axis.y * (face.x[152] - M.x) < 0)
        fr.down = {fr.axis.y, -fr.axis.x};
    fr.H = std::clamp(len((p(13) + p(14)) * 0.5f - M) / 0.97f, E, 1.7f * E);
    for (int i = 0; i < 11; ++i) {
        fr.upperLip[i] = p(kUpperLip[i]);
        fr.lowerLip[i] = p(kLowerLip[i]);
    }
    for (int i = 0; i < 21; ++i)
        fr.jaw[i] = p(kJaw[i]);
    const float s = dot(p(0) - p(2), fr.down);
    // With E = 100, point 2 is used only when it lies between 8 and 70 above point 0 along down;
    // otherwise the base is set 0.24 H above point 0.
    fr.noseBase = s > 0.08f * E && s < 0.7f * E ? p(2) : p(0) - fr.down * (0.24f * fr.H);
    fr.centre = (M + p(152)) * 0.5f;
    return true;
}

} // namespace tandro::fx::looks
