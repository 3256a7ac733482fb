#pragma once
// The state machines behind the share bar's hover reveal: when an unpinned bar shows, how it
// slides, and what counts as an Alt tap. Not thread-safe; one caller thread.

#include <cstdint>

namespace tandro::sbar {

struct HvRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct HvSample
{
    bool valid = false;
    int32_t x = 0;
    int32_t y = 0;
    HvRect rects[3];
    int32_t count = 0;
    bool hold = false;
};

struct HoverReveal
{
    bool pinned = true;
    bool revealed = false;
    bool armed = false;
    uint64_t lastNearMs = 0;
    uint64_t hiddenAtMs = 0;
    bool lastValid = false;
    int64_t lastDist = 0;

    // Whether the bar should be shown after this sample.
    bool OnTick(uint64_t nowMs, const HvSample &s);
};

struct ShareBarMachine
{
    bool shown = true;
    bool sliding = false;
    double pos = 0.0;
    double from = 0.0;
    double to = 0.0;
    uint64_t startMs = 0;
    uint64_t durMs = 0;
    bool optDown = false;
    bool optSpoiled = false;
    uint64_t optDownMs = 0;
    HoverReveal hover;

    bool onKey(bool isOption, bool down, bool otherHeld, uint64_t nowMs);
    void onMouseButton();
    bool onAlt(uint64_t nowMs);
    void pin(uint64_t nowMs);
    double tick(uint64_t nowMs, const HvSample &s);

private:
    void startSlide(uint64_t nowMs);
    void stepSlide(uint64_t nowMs);
};

// Cubic ease in and out of t in [0, 1].
double easeInOut(double t);
int32_t flushTop(int32_t barTop, int32_t barBottom, int32_t areaTop, int32_t areaBottom, int32_t margin);

} // namespace tandro::sbar
