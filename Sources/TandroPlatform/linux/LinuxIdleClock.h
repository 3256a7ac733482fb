#pragma once
// The session's idle time: on X11 the screen-saver extension's idle counter, on Wayland the
// compositor's idle monitor over the session bus (org.gnome.Mutter.IdleMonitor) where there
// is one. The source is chosen on the first read, once the application exists.

#include "../IdleClock.h"

class LinuxIdleClock : public IdleClock
{
public:
    LinuxIdleClock();
    ~LinuxIdleClock() override;

    double secondsSinceLastInput() override;

private:
    enum class Source { Unchosen, Nothing, X11, Mutter };

    void choose();
    double x11Seconds();
    static double mutterSeconds();

    Source m_source = Source::Unchosen;
    void *m_display = nullptr; // Display *, owned by the Qt platform plugin
    void *m_info = nullptr;    // XScreenSaverInfo *, ours
};
