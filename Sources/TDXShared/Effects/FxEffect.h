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

// One part of the look: which one of its kind (-1 for none) in a colour 0xRRGGBB, at an opacity
// from 0 to 1 that only the lip colour is drawn with.
struct FxTint
{
    int32_t index = -1;
    uint32_t rgb = 0;
    float alpha = 0.f;

    bool operator==(const FxTint &) const = default;
};

// What the person picked: each index is -1 for none.
struct FxSettings
{
    int32_t avatar = -1;
    // A sticker: kind 1 prop or 2 animal, and its index in that kind.
    int32_t stickerKind = -1;
    int32_t stickerIndex = 0;
    int32_t frame = -1;
    // The look: eyebrows, moustache and lip colour (lip index 0 puts it on).
    FxTint brow{};
    FxTint moustache{};
    FxTint lip{};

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
