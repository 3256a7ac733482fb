#pragma once
// The effects drawn on a picture. Each effect is one registration record: its name, the settings
// it reads, when those settings choose it and how it draws a live and a still frame. The pipeline
// runs the registered effects in their order on packed NV12 frames (even sides of at least 64).
// Every function may be called from any thread.

#include <cstdint>
#include <mutex>
#include <span>

namespace tandro::fx {

struct Face;

// What the person picked: each index is -1 for none, colours are 0xRRGGBB.
struct FxSettings
{
    int32_t avatar = -1;
    // A sticker: kind 1 prop or 2 animal, and its index in that kind.
    int32_t stickerKind = -1;
    int32_t stickerIndex = 0;
    int32_t frame = -1;
    // The look: eyebrows and moustache, each in a colour,
    int32_t brow = -1;
    uint32_t browRgb = 0;
    int32_t moustache = -1;
    uint32_t moustacheRgb = 0;
    // and lip colour (lip 0 puts it on) at an opacity.
    int32_t lip = -1;
    uint32_t lipRgb = 0;
    float lipAlpha = 0.f;

    bool operator==(const FxSettings &) const = default;
};

struct FxPicture
{
    uint8_t *nv12 = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// One run of the pipeline over one picture.
struct FxPass
{
    // Live only: whether the face tracker runs at all.
    bool tracking = true;
    // The face to draw on, null when none is known.
    const Face *face = nullptr;
    // Live only: the tracker's face record even when it holds no face.
    const Face *tracked = nullptr;
    double timeMs = 0;
    // Held over the pass; a still effect waiting for its art lets it go in between.
    std::unique_lock<std::mutex> *lock = nullptr;
};

struct FxEffect
{
    const char *name;
    // The FxSettings fields it reads, space separated.
    const char *settings;
    bool (*chosen)(const FxSettings &, const FxPass &);
    // Whether a live pass should find a face for it.
    bool (*wantsFace)(const FxSettings &, const FxPass &);
    // Each returns whether it drew.
    bool (*live)(const FxSettings &, const FxPass &, FxPicture);
    bool (*still)(const FxSettings &, const FxPass &, FxPicture);
    // It stands in for the person: the later effects drawn on the person are skipped.
    bool replacesPerson = false;
    bool onPerson = false;
};

// In the order the pipeline runs them.
std::span<const FxEffect> effects();

// A live camera frame, on the tracked face: 1 when some effect is chosen, 0 when none is or the
// frame is refused.
int32_t process(const FxSettings &settings, bool faceTracking, FxPicture picture);
// A still picture on the face of one landmark set, or on none when points or counts is null: 1
// when something was drawn, 0 when not, -1 when the landmarks make no face (picture untouched).
int32_t renderStill(const FxSettings &settings, double timeMs, const float *points, const int32_t *counts,
                    FxPicture picture);

} // namespace tandro::fx
