#pragma once
// Delayed work of the task store (saves, typing commits, toast expiry): one-shot, cancellable,
// on the main thread. Injected, so tests move time by hand.

#include <functional>
#include <memory>

// A scheduled piece of work; cancelling it keeps it from running.
class PgTaskWork
{
public:
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

class PgTaskTimers
{
public:
    virtual ~PgTaskTimers() = default;
    // Calls `fire` once after `ms`, never inside this call.
    virtual void after(int ms, std::function<void()> fire) = 0;

    // Runs `work` after `ms` unless the returned item was cancelled first.
    std::shared_ptr<PgTaskWork> schedule(int ms, std::function<void()> work);

    // Qt's timers.
    static PgTaskTimers &system();
};
