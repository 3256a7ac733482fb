// The registered effects and the pipeline that draws them into live and still frames, with the
// face they sit on.
#include "FaceState.h"
#include "FaceTracker.h"
#include "FxArt.h"
#include "FxEffect.h"
#include "FxLib.h"
#include "Frames/FramesFx.h"
#include "StudioLooks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace tandro::fx {
namespace {

// Held while any live or still pass draws, so passes run one at a time. It also guards g_face,
// which each live pass rewrites.
std::mutex g_fxProcLock;
Face g_face;

bool frameOk(const FxPicture &p)
{
    // NV12 stores one chroma pair for each 2 x 2 block, so odd sides would not divide evenly.
    return p.nv12 && p.width >= 64 && p.height >= 64 && p.width % 2 == 0 && p.height % 2 == 0;
}

size_t nv12Bytes(int w, int h)
{
    // Full-size luma plus half as many chroma rows of the same width: 64 x 64 takes 4096 + 2048 =
    // 6144 bytes.
    return size_t(w) * size_t(h) + size_t(w) * size_t(h / 2);
}

uint64_t frameTime(const FxPass &pass)
{
    // The cast needs a time that is not negative. Both entry points see to that before they run an
    // effect.
    return uint64_t(pass.timeMs);
}

// A face built from one landmark set, apart from the live one.
std::unique_ptr<Face> privateFace(const float *points, const int32_t *counts, int w, int h)
{
    // Nothing here touches g_face or the tracker state, so no lock is needed. Null means the
    // landmarks gave no valid face.
    const Face face = stillFace(points, counts, w, h);
    if (!face.valid)
        return nullptr;
    return std::make_unique<Face>(face);
}

bool never(const FxSettings &, const FxPass &)
{
    return false;
}

bool whileTracking(const FxSettings &, const FxPass &pass)
{
    return pass.tracking;
}

// Avatar: a character in place of the person, following the face.

bool avatarChosen(const FxSettings &s, const FxPass &pass)
{
    return s.avatar >= 0 && s.avatar < AvatarCount() && pass.tracking;
}

// Draws with or without a face, so pass.face may be null here.
bool avatarLive(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    RenderAvatar(AvatarAt(s.avatar), pass.face, p.nv12, p.width, p.height, frameTime(pass));
    return true;
}

bool avatarStill(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    // The avatar's scene is built on workers: one small synchronous draw first.
    AvatarFxSetSyncForTests(true);
    // A throwaway 64 x 64 picture takes the first draw, and the caller's picture then gets the
    // second. The synchronous switch is shared, so it is set and cleared while renderStill holds
    // the pass lock.
    std::vector<uint8_t> warm(nv12Bytes(64, 64), 16);
    RenderAvatar(AvatarAt(s.avatar), nullptr, warm.data(), 64, 64, frameTime(pass));
    RenderAvatar(AvatarAt(s.avatar), pass.face, p.nv12, p.width, p.height, frameTime(pass));
    AvatarFxSetSyncForTests(false);
    return true;
}

// Studio look: eyebrows, moustache and lip colour on the face.

FxTint tintOf(const FxTint &t, int count)
{
    // An index outside the table becomes -1, which means none, and the colour keeps its low 24
    // bits. Opacity is clamped to 0 to 1, but NaN and infinity both become 0: 1.7 gives 1,
    // infinity gives 0.
    return {t.index >= 0 && t.index < count ? t.index : -1, t.rgb & 0xFFFFFF,
            std::isfinite(t.alpha) ? std::min(std::max(t.alpha, 0.f), 1.f) : 0.f};
}

FxSettings lookOf(const FxSettings &s)
{
    // Only the three look fields are copied. The avatar, sticker and frame keep their defaults of
    // none.
    FxSettings l;
    l.brow = tintOf(s.brow, StudioEyebrowCount());
    l.moustache = tintOf(s.moustache, StudioMoustacheCount());
    // One lip colour: only index 0 exists.
    l.lip = tintOf(s.lip, 1);
    return l;
}

bool lookChosen(const FxSettings &s, const FxPass &)
{
    // Tested on the cleaned look, so an index past the end of its table does not count as a
    // choice.
    const FxSettings l = lookOf(s);
    return l.lip.index == 0 || l.brow.index >= 0 || l.moustache.index >= 0;
}

bool lookLive(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    // The face is dereferenced below, so a frame without one is left undrawn.
    if (!pass.tracking || !pass.face)
        return false;
    RenderStudio(lookOf(s), *pass.face, p.nv12, p.width, p.height);
    return true;
}

bool lookStill(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    if (!pass.face)
        return false;
    // A still picture has no frames to fade in over: the look at full strength.
    looks::DrawLook(lookOf(s), *pass.face, p.nv12, p.width, p.height, 1.f);
    return true;
}

// Stickers: a prop or an animal, on the face when the item needs one.

using StickerRender = void (*)(int, const Face *, uint8_t *, int, int, uint64_t);

bool stickerLive(const FxSettings &s, const FxPass &pass, FxPicture p, bool onFace, StickerRender render)
{
    if (onFace && !pass.tracking)
        return false;
    // An item that sits on the face gets the tracker's record even when it is not valid, so the
    // renderer must check it. Other items get a valid face or null.
    render(s.stickerIndex, onFace ? pass.tracked : pass.face, p.nv12, p.width, p.height, frameTime(pass));
    return true;
}

// Redraws from a clean copy, moving the time on by 100 ms each round, until four draws have
// changed the picture. If the art is ready at once and the time is 0, the draws are at 0, 100, 200
// and 300, and the last one is what stays in the picture.
bool stickerStill(const FxSettings &s, const FxPass &pass, FxPicture p, bool needsFace, StickerRender render)
{
    if (needsFace && !pass.face)
        return false;
    // Sticker art may still be building on its workers: draw until it shows.
    const size_t n = nv12Bytes(p.width, p.height);
    const std::vector<uint8_t> copy(p.nv12, p.nv12 + n);
    const auto start = std::chrono::steady_clock::now();
    double at = pass.timeMs;
    int changes = 0;
    for (;;) {
        // Renderers draw in place, so without this restore each round would draw over the one
        // before, and the comparison below would see old changes.
        std::memcpy(p.nv12, copy.data(), n);
        render(s.stickerIndex, pass.face, p.nv12, p.width, p.height, uint64_t(at));
        at += 100;
        if (std::memcmp(p.nv12, copy.data(), n) != 0) {
            if (++changes >= 4)
                return true;
            continue;
        }
        // Reached only after a draw that changed nothing, so the six-second limit applies to
        // waiting for art and not to the drawing rounds.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(6))
            return changes > 0;
        // Live passes need the same lock, so they can run during the sleep. It is taken again
        // before the next draw, because every render call must happen under it.
        if (pass.lock)
            pass.lock->unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        if (pass.lock)
            pass.lock->lock();
    }
}

bool propChosen(const FxSettings &s, const FxPass &)
{
    // The range check here protects the later PropItem lookups. Both the pipeline and process ask
    // this before they call any other function of the effect.
    return s.stickerKind == 1 && s.stickerIndex >= 0 && s.stickerIndex < PropCount();
}

bool propOnFace(const FxSettings &s)
{
    return PropItem(s.stickerIndex).flag != 0;
}

bool propWantsFace(const FxSettings &s, const FxPass &pass)
{
    // An item that does not sit on the face does not cause a face lookup by itself.
    return pass.tracking && propOnFace(s);
}

bool propLive(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    return stickerLive(s, pass, p, propOnFace(s), RenderProp);
}

bool propStill(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    return stickerStill(s, pass, p, propOnFace(s), RenderProp);
}

bool animalChosen(const FxSettings &s, const FxPass &)
{
    return s.stickerKind == 2 && s.stickerIndex >= 0 && s.stickerIndex < AnimalCount();
}

bool animalOnFace(const FxSettings &s)
{
    // The index must have passed animalChosen first.
    return AnimalItem(s.stickerIndex).flag != 0;
}

bool animalWantsFace(const FxSettings &s, const FxPass &pass)
{
    return pass.tracking && animalOnFace(s);
}

bool animalLive(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    return stickerLive(s, pass, p, animalOnFace(s), RenderAnimal);
}

// A still animal is only ever drawn on a face: without one its sprite has nowhere to sit.
bool animalStill(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    // The need for a face is fixed to true here, whatever the item's flag says, unlike in the live
    // path.
    return stickerStill(s, pass, p, true, RenderAnimal);
}

// Frame overlay: over the whole picture, last.

bool frameChosen(const FxSettings &s, const FxPass &)
{
    return s.frame >= 0 && s.frame < FrameCount();
}

bool frameLive(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    RenderFrame(s.frame, p.nv12, p.width, p.height, frameTime(pass));
    return true;
}

bool frameStill(const FxSettings &s, const FxPass &pass, FxPicture p)
{
    // Stills go through their own frame renderer and not the live RenderFrame.
    frm::RenderFrameStill(s.frame, p.nv12, p.width, p.height, frameTime(pass));
    return true;
}

// The order is the drawing order. The avatar comes first because it hides the person, which makes
// the pipeline skip the look and the stickers after it. The frame is not tied to the person and
// goes on top of everything. Prop and animal share stickerKind, so at most one of them is chosen.
const FxEffect kEffects[] = {
    {"avatar", "avatar", avatarChosen, whileTracking, avatarLive, avatarStill, true, false},
    {"look", "brow moustache lip", lookChosen, whileTracking, lookLive, lookStill, false, true},
    {"prop", "stickerKind stickerIndex", propChosen, propWantsFace, propLive, propStill, false, true},
    {"animal", "stickerKind stickerIndex", animalChosen, animalWantsFace, animalLive, animalStill, false, true},
    {"frame", "frame", frameChosen, never, frameLive, frameStill, false, false},
};

using Draw = bool (*)(const FxSettings &, const FxPass &, FxPicture);

// Runs the chosen effects in order; whether any drew.
bool runChosen(const FxSettings &s, const FxPass &pass, FxPicture p, Draw FxEffect::*draw)
{
    bool drew = false;
    bool personGone = false;
    for (const FxEffect &e : kEffects) {
        // With an avatar, a moustache and a frame all chosen, the avatar sets personGone, the
        // moustache is skipped and the frame is still drawn. With tracking off the avatar is not
        // chosen, so it hides nothing.
        if (!e.chosen(s, pass) || (personGone && e.onPerson))
            continue;
        // The draw stands on the left of the || so that it still runs when an earlier effect has
        // drawn.
        drew = (e.*draw)(s, pass, p) || drew;
        personGone = personGone || e.replacesPerson;
    }
    return drew;
}

} // namespace

// The table is static, so the span stays valid.
std::span<const FxEffect> effects()
{
    return kEffects;
}

// Gathers what the chosen effects need, finds a face once for all of them and then draws. The
// result tells that something was chosen, not that it was drawn: a look without a face still gives
// 1.
int32_t process(const FxSettings &s, bool faceTracking, FxPicture p)
{
    if (!frameOk(p))
        return 0;
    FxPass pass;
    pass.tracking = faceTracking;
    bool any = false;
    bool wantFace = false;
    for (const FxEffect &e : kEffects) {
        if (e.chosen(s, pass)) {
            any = true;
            wantFace = wantFace || e.wantsFace(s, pass);
        }
    }
    // With nothing chosen, the call ends before it takes a lock or looks for a face.
    if (!any)
        return 0;
    pass.timeMs = double(uint64_t(tdx_fx_now_ms()));
    try {
        std::unique_lock fx(g_fxProcLock);
        pass.lock = &fx;
        // The face of the last frame must not carry over. If no source supplies a new one, the
        // effects see no face.
        g_face.valid = false;
        // The mesh tracker's face, while it is fresh, in place of the landmark regions' face.
        const bool meshFace = wantFace && tandro::onnxFaceCurrent(g_face);
        if (wantFace && !meshFace) {
            FaceState &state = faceState();
            // Taken after the pass lock. It is held only while the face is worked out and copied,
            // and is released before drawing starts.
            std::lock_guard guard(state.lock);
            if (state.hasTrack) {
                const double at = tdx_fx_now_ms();
                // The low tier gets a longer limit before the track is dropped. A face last seen
                // 300 ms ago is still drawn on there, but times out on the other tiers.
                const double limit = tdx_fx_tier_is_low() ? 400 : 260;
                if (at - state.lastIngest > limit) {
                    state.timeout();
                } else {
                    state.output(at);
                    g_face = state.predicted;
                }
            }
        }
        pass.face = g_face.valid ? &g_face : nullptr;
        // Never null in a live pass, while pass.face is null whenever the record is not valid.
        pass.tracked = &g_face;
        runChosen(s, pass, p, &FxEffect::live);
        return 1;
    } catch (...) {
        return 0;
    }
}

// Uses a face of its own, so a live pass that runs while a sticker waits for its art cannot change
// it. Tracking keeps its default of true, which the avatar needs in order to be chosen.
int32_t renderStill(const FxSettings &s, double timeMs, const float *points, const int32_t *counts, FxPicture p)
{
    if (!frameOk(p))
        return 0;
    try {
        std::unique_ptr<Face> face;
        if (points && counts) {
            face = privateFace(points, counts, p.width, p.height);
            // Checked before the lock and before any drawing, which is what keeps the picture
            // untouched for -1.
            if (!face)
                return -1;
        }
        FxPass pass;
        pass.face = face.get();
        pass.tracked = face.get();
        // Negative times and NaN both fail the comparison and become 0.
        pass.timeMs = timeMs >= 0 ? timeMs : 0;
        std::unique_lock fx(g_fxProcLock);
        // Lets stickerStill release the lock while it sleeps.
        pass.lock = &fx;
        return runChosen(s, pass, p, &FxEffect::still) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace tandro::fx

using namespace tandro::fx;

extern "C" {

int32_t tdx_fx_face_probe(const float *points, const int32_t *counts, int32_t w, int32_t h, float *record)
{
    if (!points || !counts || !record)
        return 0;
    try {
        // The record is written only once a valid face exists, so a result of 0 leaves it as it
        // was.
        const auto face = privateFace(points, counts, w, h);
        if (!face)
            return 0;
        const Face &f = *face;
        const float head[9] = {f.eyeDistance, f.roll,         f.yaw,     f.pitch,  f.mouthOpen,
                               f.leftEyeOpen, f.rightEyeOpen, f.centerX, f.centerY};
        std::memcpy(record, head, sizeof head);
        static const int keys[9] = {33, 263, 1, 152, 10, 61, 291, 21, 251};
        for (int i = 0; i < 9; ++i) {
            // The pairs follow the nine head values: landmark 33 goes to places 9 and 10, and
            // landmark 251 to 25 and 26, the last of the 27.
            record[9 + 2 * i] = f.x[keys[i]];
            record[10 + 2 * i] = f.y[keys[i]];
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// Counts the bytes that differ by more than the tolerance. With a tolerance of 3, 100 against 103
// is not counted and 100 against 104 is. Null input or an empty range gives 0, the same result as
// equal pictures.
int32_t tdx_fx_diff(const uint8_t *first, const uint8_t *second, int32_t count, int32_t tolerance)
{
    if (!first || !second || count < 1)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Widened to int first, so the difference keeps its sign.
        const int d = int(first[i]) - int(second[i]);
        if (d > tolerance || d < -tolerance)
            ++n;
    }
    return n;
}

} // extern "C"
