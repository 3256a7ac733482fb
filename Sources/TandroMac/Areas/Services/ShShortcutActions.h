#pragma once
// The shell's side of the shortcut dispatcher: which window is the main one, whether the Chat
// page shows, Ctrl+W for the main window, and the actions of the rail-tab and calendar
// entries. Main thread only.

#include <QKeyEvent>

class QWindow;

class ShShortcutActions
{
public:
    static constexpr int kNext = -2;
    static constexpr int kPrevious = -1;
    static constexpr int kLast = -3;
    static constexpr int kFirstDigit = 49; // the key value of "1"
    static constexpr int kTabKeys = 8;

    // Fills the dispatcher's hooks; the launch runs it once, before the dispatcher starts.
    static void install();
    // -2 next, -1 previous, -3 last, or a rail position from 0; true when a page was shown.
    static bool railTab(int which);
    // The dispatcher's first look at every key press: Ctrl+W in the main window closes it the
    // way its close button does. True when handled.
    static bool closeKey(const QKeyEvent &event, QWindow *eventWindow);
};
