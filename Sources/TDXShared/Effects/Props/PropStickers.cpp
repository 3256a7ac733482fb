// The prop stickers' catalogue and their frame path: the two props placed by the frame, and
// the face props, which fade in on a found face and out, at their last pose, on a lost one.
#include "FxArt.h"
#include "PropArt.h"
#include "PropMip.h"
#include "PropPlace.h"
#include "SmoothStep.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace tandro::fx {

namespace {

using namespace props;

// The position in this table is the prop number that RenderProp, PropLayers and PropThumb switch
// on, so entries cannot be reordered alone. The count 12 is also written out in PropCount,
// PropItem and the range checks.
const Item kProps[] = {{L"huh", L"Huh? bubble", 0},
                       {L"lights", L"String lights", 0},
                       {L"pixel-shades", L"Pixel sunglasses", 1},
                       {L"sprout", L"Sprout", 1},
                       {L"rainbow", L"Rainbow headband", 1},
                       {L"pizza", L"Pizza slice", 1},
                       {L"cap", L"Cap", 1},
                       {L"halo", L"Halo", 1},
                       {L"mask", L"Face mask", 1},
                       {L"crown", L"Crown", 1},
                       {L"heart-eyes", L"Heart eyes", 1},
                       {L"cat-ears", L"Cat ears", 1}};

// Written only by RenderProp, which the caller serialises.
struct FadeState
{
    // Matches no prop, so the first face prop drawn starts with a reset.
    int lastProp = -1;
    std::atomic<float> fade{0};
    std::atomic<uint64_t> lastMs{0}; // 0: never
    std::atomic<bool> poseValid{false};
    // The last pose found; meaningful only while poseValid is true.
    Pose pose{};
};
FadeState g_fade;

void RenderLights(uint8_t *frame, int w, int h, float t)
{
    bool ready = true;
    // ReadyMip stands left of && so that it is called for each art even after one has returned
    // null. The strip then appears with its bulbs or not at all.
    for (int art = 1; art <= 7; ++art)
        ready = ReadyMip(art) != nullptr && ready;
    if (!ready)
        return;
    // The strip is laid out 1000 units wide, whatever the frame width.
    const float u = float(w) / 1000;
    BlendArt(frame, w, h, 1, 0, 0, 0, 0, u, 1);
    for (int i = 0; i < 16; ++i) {
        // Each bulb swings at 1.3 to 3.1 rad/s from its own phase, so they do not blink in step.
        const float s = 0.5f + 0.5f * std::sin(t * (1.3f + 0.45f * float((7 * i) % 5)) + 2.399f * float(i));
        // Cubing keeps a bulb dim for most of its swing: s = 0.5 gives 0.125, and below about 0.43
        // it is skipped.
        const float b = s * s * s;
        if (b < 0.08f)
            continue;
        // The bulbs of the strip's wire: four to a span, hung at alternating angles.
        const float x = 250 * (float(i / 4) + (float(i % 4) + 0.5f) * 0.25f);
        const float span = std::min(std::floor(x / 250), 3.f);
        const float f = std::clamp(x / 250 - span, 0.f, 1.f);
        const float wy = 6 + 44 * std::sin(std::numbers::pi_v<float> * f);
        const float th = i % 2 ? 0.22f : -0.2f;
        // Steps 28.5 units from the wire to the bulb's centre. For i = 5, x = 343.75 and wy is
        // about 46.7; with th = 0.22 the centre is near (337.5, 74.5).
        const float cx = x - 28.5f * std::sin(th), cy = wy + 28.5f * std::cos(th);
        BlendArt(frame, w, h, 2 + i % 6, 50, 50, cx * u, cy * u, 0.69f * u, b);
    }
}

void RenderFaceProp(int prop, const Face *face, uint8_t *frame, int w, int h, uint64_t timeMs, float t)
{
    FadeState &g = g_fade;
    const uint64_t last = g.lastMs.load();
    // Zero on the first call and when time runs backwards, so the unsigned subtraction cannot
    // wrap.
    const uint64_t elapsed = last != 0 && timeMs >= last ? timeMs - last : 0;
    // After a gap of over 600 ms the stored pose is stale, and another prop must not inherit the
    // fade.
    if (prop != g.lastProp || elapsed > 600) {
        g.lastProp = prop;
        g.fade = 0;
        g.poseValid = false;
    }
    g.lastMs = timeMs;
    // Caps the effect of a late frame: 100 ms moves the fade in by at most 100 / 180, about 0.56.
    const float step = float(std::min<uint64_t>(elapsed, 100));
    Layer layers[3];
    const int n = PropLayers(prop, t, layers);
    bool ready = true;
    for (int i = 0; i < n; ++i)
        ready = ReadyMip(layers[i].art) != nullptr && ready;
    if (!ready) {
        // Held at zero while art is missing, so the prop fades in once it is ready instead of
        // popping up.
        g.fade = 0;
        return;
    }
    Pose pose;
    if (face && face->valid && FacePose(*face, w, pose)) {
        g.pose = pose;
        g.poseValid = true;
        // A full fade takes 180 ms in and 260 ms out.
        g.fade = std::min(g.fade.load() + step / 180, 1.f);
    } else {
        g.fade = std::max(g.fade.load() - step / 260, 0.f);
        // No face found since the last reset, so there is no pose to fade out at.
        if (!g.poseValid)
            return;
    }
    const float f = g.fade;
    if (!(f > 0))
        return;
    const int opacity = int(tandro::smoothstep(f) * 256 + 0.5f);
    for (int i = 0; i < n; ++i)
        DrawLayer(frame, w, h, layers[i], g.pose, opacity);
}

} // namespace

int PropCount()
{
    return 12;
}

Item PropItem(int index)
{
    // The cast turns a negative index into a huge one, so a single comparison covers both ends.
    return unsigned(index) < 12 ? kProps[index] : Item{};
}

void RenderProp(int index, const Face *face, uint8_t *frame, int w, int h, uint64_t timeMs)
{
    // NV12 stores one chroma pair per 2x2 pixels, hence the even sizes.
    if (index < 0 || index > 11 || !frame || w < 16 || h < 16 || w % 2 || h % 2)
        return;
    // Taking the hour's remainder first keeps t below 3600, where a float still resolves a quarter
    // of a millisecond.
    const float t = float(timeMs % 3600000) / 1000;
    if (index == 0) {
        // Sized so that 300 art units span 23.5% of the width: a 1920-pixel frame gives a scale of
        // about 1.5.
        if (ReadyMip(0))
            BlendArt(frame, w, h, 0, 0, 0, 0.03f * float(w), 0.035f * float(h), 0.235f * float(w) / 300, 1);
        return;
    }
    if (index == 1) {
        RenderLights(frame, w, h, t);
        return;
    }
    RenderFaceProp(index, face, frame, w, h, timeMs, t);
}

} // namespace tandro::fx
