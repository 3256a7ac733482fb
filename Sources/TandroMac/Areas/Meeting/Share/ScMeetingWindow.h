#pragma once
// Hiding the meeting window for a share and bringing it back as it was: minimising forgets
// whether it was maximised or full screen, so the state before is kept on the window.

#include "WindowStates.h"

#include <QVariant>
#include <QWindow>

namespace ScMeetingWindow {

inline constexpr char kStatesBefore[] = "tandroStatesBeforeMinimise";

inline void minimise(QWindow *w)
{
    if (!w || (w->windowStates() & Qt::WindowMinimized))
        return;
    w->setProperty(kStatesBefore, int(w->windowStates()));
    WindowStates::shared().minimise(w);
}

// The state the window had before minimise(): maximised, full screen or normal.
inline void restore(QWindow *w)
{
    if (!w)
        return;
    const auto before = Qt::WindowStates(w->property(kStatesBefore).toInt());
    w->setProperty(kStatesBefore, QVariant());
    if (before & Qt::WindowFullScreen)
        w->showFullScreen();
    else if (before & Qt::WindowMaximized)
        w->showMaximized();
    else
        w->showNormal();
}

} // namespace ScMeetingWindow
