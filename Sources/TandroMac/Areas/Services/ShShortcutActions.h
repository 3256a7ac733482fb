#pragma once
// The shell's side of the shortcut dispatcher: which window is the main one, whether the Chat
// page shows, Ctrl+W for the main window, and the actions of the rail-tab and calendar
// entries. Main thread only.

#include "StShortcutCenter.h"

#include <QKeyEvent>

class AppState;
class QWindow;
class ShHomeModel;
class ShLive;
class ShWindowGuard;

class ShShortcutActions final : public StShortcutCenter::Shell
{
public:
    static constexpr int kNext = -2;
    static constexpr int kPrevious = -1;
    static constexpr int kLast = -3;
    static constexpr int kFirstDigit = 49; // the key value of "1"
    static constexpr int kTabKeys = 8;

    ShShortcutActions(const AppState &app, ShHomeModel &home, ShWindowGuard &windows, const ShLive &live);

    // Fills the dispatcher's hooks; the launch runs it once, before the dispatcher starts. This
    // object stays the dispatcher's shell, so it outlives it.
    void install(StShortcutCenter &center);
    // -2 next, -1 previous, -3 last, or a rail position from 0; true when a page was shown.
    bool railTab(int which);
    // The dispatcher's first look at every key press: Ctrl+W in the main window closes it the
    // way its close button does. True when handled.
    bool closeKey(const QKeyEvent &event, QWindow *eventWindow);

    bool inMeeting() const override;
    QWindow *mainWindow() const override;
    bool chatVisible() const override;
    bool preKey(const QKeyEvent &event, QWindow *window) override { return closeKey(event, window); }

private:
    const AppState &m_app;
    ShHomeModel &m_home;
    ShWindowGuard &m_windows;
    const ShLive &m_live;
};
