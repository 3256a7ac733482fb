// Drawing the chosen effects into live and still frames, with the face they sit on.
#include "FaceState.h"
#include "FaceTracker.h"
#include "FxArt.h"
#include "FxLib.h"
#include "Frames/FramesFx.h"
#include "StudioLooks.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace tandro::fx;

std::mutex g_fxProcLock;
Face g_face;

bool frameOk(const uint8_t *buffer, int32_t w, int32_t h)
{
    return buffer && w >= 64 && h >= 64 && w % 2 == 0 && h % 2 == 0;
}

size_t nv12Bytes(int w, int h)
{
    return size_t(w) * size_t(h) + size_t(w) * size_t(h / 2);
}

StudioLook lookOf(int32_t brow, uint32_t browRgb, int32_t moustache, uint32_t moustacheRgb, float lipAlpha, int32_t lip,
                  uint32_t lipRgb, bool &on)
{
    StudioLook l;
    l.brow = brow >= 0 && brow < StudioEyebrowCount() ? brow : -1;
    l.moustache = moustache >= 0 && moustache < StudioMoustacheCount() ? moustache : -1;
    l.browRgb = browRgb & 0xFFFFFF;
    l.moustacheRgb = moustacheRgb & 0xFFFFFF;
    l.lipRgb = lipRgb & 0xFFFFFF;
    l.lip = lip == 0 ? 0 : -1;
    l.lipAlpha = std::isfinite(lipAlpha) ? std::min(std::max(lipAlpha, 0.f), 1.f) : 0.f;
    on = l.lip == 0 || l.brow >= 0 || l.moustache >= 0;
    return l;
}

// A face built from one landmark set, apart from the live one.
std::unique_ptr<Face> privateFace(const float *points, const int32_t *counts, int w, int h)
{
    const Face face = stillFace(points, counts, w, h);
    if (!face.valid)
        return nullptr;
    return std::make_unique<Face>(face);
}

} // namespace

extern "C" {

int32_t tdx_fx_process(int32_t avatar, int32_t stickerKind, int32_t stickerIndex, int32_t frame, int32_t brow,
                       uint32_t browRgb, int32_t moustache, uint32_t moustacheRgb, float lipAlpha, int32_t lip,
                       uint32_t lipRgb, int32_t faceTracking, uint8_t *buffer, int32_t w, int32_t h)
{
    if (!frameOk(buffer, w, h))
        return 0;
    bool lookOn = false;
    const StudioLook look = lookOf(brow, browRgb, moustache, moustacheRgb, lipAlpha, lip, lipRgb, lookOn);
    const bool avatarOn = avatar >= 0 && avatar < AvatarCount() && faceTracking;
    const bool prop = stickerKind == 1 && stickerIndex >= 0 && stickerIndex < PropCount();
    const bool animal = stickerKind == 2 && stickerIndex >= 0 && stickerIndex < AnimalCount();
    const bool sticker = prop || animal;
    const bool stickerFace = prop     ? PropItem(stickerIndex).flag != 0
                             : animal ? AnimalItem(stickerIndex).flag != 0
                                      : false;
    const bool frameOn = frame >= 0 && frame < FrameCount();
    if (!lookOn && !sticker && !avatarOn && !frameOn)
        return 0;
    const double now = tdx_fx_now_ms();
    const auto t = uint64_t(now);
    const bool drawLook = faceTracking && lookOn;
    const bool drawSticker = sticker && (faceTracking || !stickerFace);
    const bool wantFace = faceTracking && (avatarOn || lookOn || (drawSticker && stickerFace));
    try {
        std::lock_guard fx(g_fxProcLock);
        g_face.valid = false;
        // The mesh tracker's face, while it is fresh, in place of the landmark regions' face.
        const bool meshFace = wantFace && tandro::onnxFaceCurrent(g_face);
        if (wantFace && !meshFace) {
            FaceState &s = faceState();
            std::lock_guard guard(s.lock);
            if (s.hasTrack) {
                const double at = tdx_fx_now_ms();
                const double limit = tdx_fx_tier_is_low() ? 400 : 260;
                if (at - s.lastIngest > limit) {
                    s.timeout();
                } else {
                    s.output(at);
                    g_face = s.predicted;
                }
            }
        }
        const Face *face = g_face.valid ? &g_face : nullptr;
        if (avatarOn) {
            RenderAvatar(AvatarAt(avatar), face, buffer, w, h, t);
        } else {
            if (drawLook && face)
                RenderStudio(look, *face, buffer, w, h);
            if (drawSticker) {
                const Face *given = stickerFace ? &g_face : face;
                if (prop)
                    RenderProp(stickerIndex, given, buffer, w, h, t);
                else
                    RenderAnimal(stickerIndex, given, buffer, w, h, t);
            }
        }
        if (frameOn)
            RenderFrame(frame, buffer, w, h, t);
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t tdx_fx_render_static(int32_t avatar, int32_t stickerKind, int32_t stickerIndex, int32_t frame, int32_t brow,
                             uint32_t browRgb, int32_t moustache, uint32_t moustacheRgb, float lipAlpha, double timeMs,
                             int32_t lip, uint32_t lipRgb, const float *points, const int32_t *counts, uint8_t *buffer,
                             int32_t w, int32_t h)
{
    if (!frameOk(buffer, w, h))
        return 0;
    try {
        std::unique_ptr<Face> face;
        if (points && counts) {
            face = privateFace(points, counts, w, h);
            if (!face)
                return -1;
        }
        bool lookOn = false;
        const StudioLook look = lookOf(brow, browRgb, moustache, moustacheRgb, lipAlpha, lip, lipRgb, lookOn);
        const bool frameOn = frame >= 0 && frame < FrameCount();
        if (!(timeMs >= 0))
            timeMs = 0;
        const auto t = uint64_t(timeMs);
        int32_t result = 0;
        std::unique_lock fx(g_fxProcLock);
        if (avatar >= 0 && avatar < AvatarCount()) {
            AvatarFxSetSyncForTests(true);
            std::vector<uint8_t> warm(nv12Bytes(64, 64), 16);
            RenderAvatar(AvatarAt(avatar), nullptr, warm.data(), 64, 64, t);
            RenderAvatar(AvatarAt(avatar), face.get(), buffer, w, h, t);
            AvatarFxSetSyncForTests(false);
            result = 1;
        } else {
            if (lookOn && face) {
                // A still picture has no frames to fade in over: the look at full strength.
                looks::DrawLook(look, *face, buffer, w, h, 1.f);
                result = 1;
            }
            const bool prop = stickerKind == 1 && stickerIndex >= 0 && stickerIndex < PropCount();
            const bool animal = stickerKind == 2 && stickerIndex >= 0 && stickerIndex < AnimalCount();
            const bool needs = prop ? PropItem(stickerIndex).flag != 0 : animal;
            if ((prop || animal) && (face || !needs)) {
                // Sticker art may still be building on its workers: draw until it shows.
                const size_t n = nv12Bytes(w, h);
                const std::vector<uint8_t> copy(buffer, buffer + n);
                const auto start = std::chrono::steady_clock::now();
                double at = timeMs;
                int changes = 0;
                for (;;) {
                    std::memcpy(buffer, copy.data(), n);
                    if (prop)
                        RenderProp(stickerIndex, face.get(), buffer, w, h, uint64_t(at));
                    else
                        RenderAnimal(stickerIndex, face.get(), buffer, w, h, uint64_t(at));
                    at += 100;
                    if (std::memcmp(buffer, copy.data(), n) != 0) {
                        if (++changes >= 4) {
                            result = 1;
                            break;
                        }
                        continue;
                    }
                    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(6)) {
                        if (changes > 0)
                            result = 1;
                        break;
                    }
                    fx.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(8));
                    fx.lock();
                }
            }
        }
        if (frameOn) {
            frm::RenderFrameStill(frame, buffer, w, h, t);
            result = 1;
        }
        return result;
    } catch (...) {
        return 0;
    }
}

int32_t tdx_fx_face_probe(const float *points, const int32_t *counts, int32_t w, int32_t h, float *record)
{
    if (!points || !counts || !record)
        return 0;
    try {
        const auto face = privateFace(points, counts, w, h);
        if (!face)
            return 0;
        const Face &f = *face;
        const float head[9] = {f.eyeDistance, f.roll,         f.yaw,     f.pitch,  f.mouthOpen,
                               f.leftEyeOpen, f.rightEyeOpen, f.centerX, f.centerY};
        std::memcpy(record, head, sizeof head);
        static const int keys[9] = {33, 263, 1, 152, 10, 61, 291, 21, 251};
        for (int i = 0; i < 9; ++i) {
            record[9 + 2 * i] = f.x[keys[i]];
            record[10 + 2 * i] = f.y[keys[i]];
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t tdx_fx_diff(const uint8_t *first, const uint8_t *second, int32_t count, int32_t tolerance)
{
    if (!first || !second || count < 1)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int d = int(first[i]) - int(second[i]);
        if (d > tolerance || d < -tolerance)
            ++n;
    }
    return n;
}

} // extern "C"
