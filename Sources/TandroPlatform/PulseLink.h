#pragma once
// A short-lived connection to the sound server (PulseAudio, or PipeWire's Pulse server) for one
// question: nothing is cached, so a device plugged in since is seen. Callers link TandroPulse, which opens libpulse on first use.

#include <pulse/pulseaudio.h>

#include <QElapsedTimer>

namespace tandro::platform {

class PulseLink
{
public:
    // `limitMs`: how long one question may wait for the server.
    explicit PulseLink(int limitMs = 2000)
        : m_limitMs(limitMs)
    {
        m_loop = pa_mainloop_new();
        m_context = m_loop ? pa_context_new(pa_mainloop_get_api(m_loop), "tandro") : nullptr;
        if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        m_ready = runUntil([this] {
            const pa_context_state_t s = pa_context_get_state(m_context);
            return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        }) && pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }
    ~PulseLink()
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }
    PulseLink(const PulseLink &) = delete;
    PulseLink &operator=(const PulseLink &) = delete;

    bool ready() const { return m_ready; }
    pa_context *context() const { return m_context; }

    // Runs the loop until `done`, for at most the limit (a server that hangs does not hang us).
    template <typename Done> bool runUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > m_limitMs)
                return false;
            if (pa_mainloop_prepare(m_loop, 100000) < 0 || pa_mainloop_poll(m_loop) < 0 ||
                pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }
    bool wait(pa_operation *op)
    {
        if (!op)
            return false;
        const bool ok = runUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
        pa_operation_unref(op);
        return ok;
    }

private:
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
    int m_limitMs;
};

} // namespace tandro::platform
