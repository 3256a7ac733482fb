#pragma once
// What the meeting needs of its windows: minimised and full-screen state with change, close and
// move notices, full screen on and off, bringing a window back to the front, and the floating
// panel that never takes the keyboard.

#include <QRect>

#include <functional>
#include <memory>

class QWindow;

class WindowWatch
{
public:
    virtual ~WindowWatch() = default;
};

class WindowStates
{
public:
    struct Notices
    {
        std::function<void()> changed; // minimised or full screen changed
        std::function<void()> closing;
        std::function<void()> moved;
    };
    virtual ~WindowStates() = default;
    // Notices until the returned object is dropped.
    virtual std::unique_ptr<WindowWatch> watch(QWindow *window, Notices notices) = 0;
    virtual bool minimized(QWindow *window) const = 0;
    virtual bool fullScreen(QWindow *window) const = 0;
    virtual void setFullScreen(QWindow *window, bool on) = 0;
    // Takes the window off the screen as minimised; leaving the minimised state brings it back.
    virtual void minimise(QWindow *window);
    // Restores a minimised window, raises it and asks for the keyboard.
    virtual void bringForward(QWindow *window) = 0;
    // A frameless tool window above the others that does not take the keyboard when clicked.
    virtual void makeFloatingPanel(QWindow *window) = 0;
    // The usable area of the window's screen, else of the primary screen; empty when none.
    virtual QRect availableArea(QWindow *window) const = 0;
    // Whether the point lies on any attached screen's usable area.
    virtual bool onAnyScreen(const QPoint &point) const = 0;
    // Whether something frames the app's windows with a title and a close button (a window
    // manager); without it a window that relies on the frame draws its own.
    virtual bool framesWindows() const { return true; }

    static WindowStates &shared();
    static void install(std::unique_ptr<WindowStates> backend);
    // The plain Qt steps of bringing a window forward, for a caller that acts on the window
    // itself whichever backend is installed.
    static void raiseNow(QWindow *window);
};
