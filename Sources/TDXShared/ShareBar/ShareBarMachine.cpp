/*
 * Decides when an unpinned bar shows and turns each change of that decision into a timed, eased
 * slide. The tick hands the pointer sample to the hover logic, and a changed answer starts a slide
 * from wherever the bar stands, so a reversal carries on from there. Alt taps are only reported by
 * onKey; the pin itself changes in onAlt and pin, which also reset the hover state. Time comes
 * from the caller, and a clock that steps back is tolerated.
 */
#include "ShareBarMachine.h"

#include <cmath>

namespace tandro::sbar {

namespace {

constexpr double kFullSlideMs = 300.0;
constexpr int32_t kSlack = 6;
constexpr uint64_t kLingerMs = 1000;
constexpr uint64_t kRehideMs = 100;
constexpr uint64_t kTapMs = 600;

bool wellFormed(const HvRect &r)
{
    return r.left < r.right && r.top < r.bottom;
}

} // namespace

double easeInOut(double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    if (t < 0.5)
        return 4 * t * t * t;
    const double u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

bool HoverReveal::OnTick(uint64_t nowMs, const HvSample &s)
{
    if (pinned)
        return true;
    bool inside = false;
    bool near = false;
    int64_t dist = 0;
    if (s.valid && s.count >= 1) {
        const int n = s.count < 3 ? s.count : 3;
        for (int i = 0; i < n; ++i) {
            const HvRect &r = s.rects[i];
            if (!wellFormed(r))
                continue;
            // 64-bit, so zones at the far ends of int32 do not overflow.
            const int64_t x = s.x, y = s.y;
            if (r.left <= x && x < r.right && r.top <= y && y < r.bottom)
                inside = true;
            if (int64_t(r.left) - kSlack <= x && x < int64_t(r.right) + kSlack && int64_t(r.top) - kSlack <= y &&
                y < int64_t(r.bottom) + kSlack)
                near = true;
        }
        const HvRect &f = s.rects[0];
        // Twice the offset from the first zone's centre, which keeps half points whole: edges 0
        // and 5 give 2x - 5. Only comparisons use the squared distance, so the scale does not
        // matter.
        const int64_t dx = 2 * int64_t(s.x) - (int64_t(f.left) + f.right);
        const int64_t dy = 2 * int64_t(s.y) - (int64_t(f.top) + f.bottom);
        dist = dx * dx + dy * dy;
    }
    const bool approaching = !lastValid || dist <= lastDist;
    lastValid = s.valid;
    lastDist = dist;

    if (revealed) {
        // An invalid sample, a hold or a clock that went back restarts the linger instead of
        // hiding the bar. The clock test also keeps the unsigned subtraction below from wrapping.
        if (near || !s.valid || s.hold || nowMs < lastNearMs) {
            lastNearMs = nowMs;
            return true;
        }
        if (nowMs - lastNearMs < kLingerMs)
            return true;
        revealed = false;
        hiddenAtMs = nowMs;
        return false;
    }
    // After unpinning, one valid sample away from the zones has to come first, so a bar unpinned
    // under the pointer is not revealed again at once.
    if (!armed) {
        if (s.valid && !near)
            armed = true;
        return false;
    }
    if (!inside)
        return false;
    // Just after a hide, a pointer moving away from the first zone's centre does not bring the bar
    // back; one standing still counts as approaching. A zero time means there was no hide.
    if (hiddenAtMs != 0 && hiddenAtMs <= nowMs && nowMs < hiddenAtMs + kRehideMs && !approaching)
        return false;
    revealed = true;
    lastNearMs = nowMs;
    return true;
}

void ShareBarMachine::startSlide(uint64_t nowMs)
{
    from = pos;
    to = shown ? 0.0 : 1.0;
    startMs = nowMs;
    // The time shrinks with the distance left: from 0.25 to 1 takes 225 ms.
    durMs = uint64_t(std::floor(std::fabs(to - from) * kFullSlideMs + 0.5));
    if (durMs == 0) {
        pos = to;
        sliding = false;
    } else {
        sliding = true;
    }
}

void ShareBarMachine::stepSlide(uint64_t nowMs)
{
    const uint64_t elapsed = nowMs < startMs ? 0 : nowMs - startMs;
    if (elapsed >= durMs) {
        pos = to;
        sliding = false;
        return;
    }
    const double t = double(elapsed) / double(durMs);
    pos = from + (to - from) * easeInOut(t);
}

double ShareBarMachine::tick(uint64_t nowMs, const HvSample &s)
{
    const bool want = hover.OnTick(nowMs, s);
    if (want != shown) {
        shown = want;
        startSlide(nowMs);
        if (!sliding)
            return pos;
    } else if (!sliding) {
        return pos;
    }
    stepSlide(nowMs);
    return pos;
}

bool ShareBarMachine::onKey(bool isOption, bool down, bool otherHeld, uint64_t nowMs)
{
    if (isOption && down) {
        // Key repeat must not restart the tap's clock or clear a spoiled tap.
        if (optDown)
            return false;
        optDown = true;
        optSpoiled = otherHeld;
        optDownMs = nowMs;
        return false;
    }
    if (isOption) {
        if (!optDown)
            return false;
        optDown = false;
        const bool tap = !otherHeld && !optSpoiled && nowMs >= optDownMs && nowMs - optDownMs <= kTapMs;
        optSpoiled = false;
        return tap;
    }
    if (down && optDown)
        optSpoiled = true;
    return false;
}

void ShareBarMachine::onMouseButton()
{
    if (optDown)
        optSpoiled = true;
}

bool ShareBarMachine::onAlt(uint64_t nowMs)
{
    const bool nowPinned = !hover.pinned;
    if (nowPinned) {
        hover.lastDist = 0;
        hover.lastNearMs = 0;
    }
    hover.hiddenAtMs = 0;
    hover.lastValid = false;
    hover.revealed = false;
    hover.armed = false;
    hover.pinned = nowPinned;
    // A bar already revealed by hover is pinned where it is, and a slide under way simply runs on.
    if (shown == nowPinned)
        return nowPinned;
    shown = nowPinned;
    startSlide(nowMs);
    return nowPinned;
}

void ShareBarMachine::pin(uint64_t nowMs)
{
    hover.pinned = true;
    hover.revealed = false;
    hover.armed = false;
    hover.lastValid = false;
    hover.lastDist = 0;
    hover.lastNearMs = 0;
    hover.hiddenAtMs = 0;
    if (shown)
        return;
    shown = true;
    startSlide(nowMs);
}

int32_t flushTop(int32_t barTop, int32_t barBottom, int32_t areaTop, int32_t areaBottom, int32_t margin)
{
    if (areaBottom <= areaTop)
        return barTop;
    // The top edge wins when both are within reach. With an area of 0 to 1000 and a margin of 10,
    // a bar at 955 to 995 moves to 960.
    if (int64_t(barTop) <= int64_t(areaTop) + margin)
        return areaTop;
    if (int64_t(barBottom) < int64_t(areaBottom) - margin)
        return barTop;
    return int32_t(int64_t(barTop) + (int64_t(areaBottom) - barBottom));
}

} // namespace tandro::sbar
