#pragma once
// The meeting's time: the wall clock and one-shot or repeating timers. Injected, so tests move
// time by hand. Main thread.

#include <QDateTime>

#include <functional>
#include <memory>

class MtTimer
{
public:
    virtual ~MtTimer() = default;
    virtual void cancel() = 0;
};

class MtClock
{
public:
    virtual ~MtClock() = default;
    virtual QDateTime now() const = 0;
    // Runs `work` after `ms` (every `ms` when repeating) until the timer is cancelled or dropped.
    virtual std::unique_ptr<MtTimer> schedule(int ms, bool repeat, std::function<void()> work) = 0;

    // The real clock.
    static MtClock &system();
};

// A repeating timer owned by whoever started it (the room clock, the waiting-room poll).
using MtRepeater = std::unique_ptr<MtTimer>;

// Runs `work` once after `ms` (a negative delay counts as 0), never inside the call itself.
// It cannot be cancelled: work that may no longer be wanted checks its owner's state.
void mtAfter(MtClock &clock, int ms, std::function<void()> work);
