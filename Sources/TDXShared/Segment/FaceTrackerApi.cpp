// The tracker's plain functions and the store of the last face handed out, which the face
// effects read from their own thread.
#include "FaceTracker.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

namespace {

std::mutex g_outLock;
tandro::fx::Face g_outFace;
double g_outT = -1e12;

void tell(char *buffer, int32_t size, const std::string &text)
{
    if (!buffer || size <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

namespace tandro {

bool onnxFaceCurrent(fx::Face &face)
{
    if (!FaceTracker::instance().ready())
        return false;
    const double now = faceClockMs();
    std::lock_guard guard(g_outLock);
    if (now - g_outT > 500)
        return false;
    face = g_outFace;
    return true;
}

} // namespace tandro

using tandro::FaceTracker;

extern "C" {

int32_t tdx_fx_oface_start(int32_t withDetector, char *buffer, int32_t size)
{
    try {
        std::string status;
        const bool on = FaceTracker::instance().start(withDetector != 0, status);
        tell(buffer, size, status);
        return on ? 1 : 0;
    } catch (...) {
        tell(buffer, size, "off - unexpected error while loading the face model");
        return 0;
    }
}

bool tdx_fx_oface_ready(void)
{
    return FaceTracker::instance().ready();
}

int32_t tdx_fx_oface_track(const uint8_t *luma, int32_t lumaStride, const uint8_t *chroma, int32_t chromaStride,
                           int32_t width, int32_t height, float cropL, float cropT, float cropW)
{
    FaceTracker &t = FaceTracker::instance();
    if (!t.ready())
        return -1;
    // Per camera thread: the record is large and the call is made every frame.
    static thread_local tandro::fx::Face face;
    bool found = false;
    try {
        found = t.track({luma, lumaStride, chroma, chromaStride}, width, height, face);
    } catch (...) {
        found = false;
        face.valid = false;
    }
    if (!t.ready())
        return -1;
    if (found && cropW > 0.01f && cropW < 0.9996f) {
        const float k = 1.f / cropW, ox = float(width) * cropL, oy = float(height) * cropT;
        for (int i = 0; i < tandro::fx::kFacePoints; ++i) {
            face.x[i] = (face.x[i] - ox) * k;
            face.y[i] = (face.y[i] - oy) * k;
            face.z[i] *= k;
        }
        face.centerX = (face.centerX - ox) * k;
        face.centerY = (face.centerY - oy) * k;
        face.eyeDistance *= k;
    }
    const double now = tandro::faceClockMs();
    std::lock_guard guard(g_outLock);
    g_outFace = face;
    g_outFace.valid = face.valid && found;
    g_outT = now;
    return found ? 1 : 0;
}

void tdx_fx_oface_reset(void)
{
    FaceTracker::instance().requestReset();
    std::lock_guard guard(g_outLock);
    g_outFace.valid = false;
    g_outT = -1e12;
}

double tdx_fx_oface_ms(void)
{
    return FaceTracker::instance().ms();
}

double tdx_fx_oface_mesh_ms(void)
{
    return FaceTracker::instance().meshMs();
}

bool tdx_fx_oface_same_frame(void)
{
    return FaceTracker::instance().meshMs() <= 6 && !FaceTracker::instance().lowTier();
}

bool tdx_fx_oface_probe(float *out)
{
    if (!out)
        return false;
    std::lock_guard guard(g_outLock);
    const tandro::fx::Face &f = g_outFace;
    if (!f.valid)
        return false;
    const float head[9] = {f.eyeDistance, f.roll,         f.yaw,     f.pitch,  f.mouthOpen,
                           f.leftEyeOpen, f.rightEyeOpen, f.centerX, f.centerY};
    std::copy(std::begin(head), std::end(head), out);
    const int points[9] = {33, 263, 1, 152, 10, 61, 291, 21, 251};
    for (int k = 0; k < 9; ++k) {
        out[9 + 2 * k] = f.x[points[k]];
        out[10 + 2 * k] = f.y[points[k]];
    }
    return true;
}

} // extern "C"
