/*
 * Reads and changes window states through QWindow, and turns to xcb where the answer depends on
 * the X server. Watching a window installs an event filter that lives as long as the returned
 * object. The check for a running window manager decides whether minimising needs an extra unmap.
 * Two default bodies of the base class, WindowStates, stand here as well.
 */
#include "LinuxWindowStates.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {

// Null when Qt does not run on X11, or before the application object exists; callers take that as
// "no X work to do".
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Forwards one window's changes to the callbacks in Notices, any of which may be empty. Destroying
// the object ends the notices.
class WindowStateWatch final : public QObject, public WindowWatch
{
public:
    WindowStateWatch(QWindow *window, WindowStates::Notices notices)
        : m_window(window)
        , m_notices(std::move(notices))
    {
        window->installEventFilter(this);
        connect(window, &QWindow::windowStateChanged, this, [this] {
            if (m_notices.changed)
                m_notices.changed();
        });
    }
    ~WindowStateWatch() override
    {
        // The window may have been deleted first; the QPointer is null then.
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter runs before the window handles the event, so closing() is called while the
        // window is still open.
        if (event->type() == QEvent::Close && m_notices.closing)
            m_notices.closing();
        else if (event->type() == QEvent::Move && m_notices.moved)
            m_notices.moved();
        // False passes the event on: the watch observes and does not block a close or a move.
        return false;
    }

private:
    QPointer<QWindow> m_window;
    WindowStates::Notices m_notices;
};

} // namespace

std::unique_ptr<WindowWatch> LinuxWindowStates::watch(QWindow *window, Notices notices)
{
    if (!window)
        return nullptr;
    return std::make_unique<WindowStateWatch>(window, std::move(notices));
}

bool LinuxWindowStates::minimized(QWindow *window) const
{
    return window && (window->windowStates() & Qt::WindowMinimized);
}

bool LinuxWindowStates::fullScreen(QWindow *window) const
{
    return window && (window->windowStates() & Qt::WindowFullScreen);
}

void LinuxWindowStates::setFullScreen(QWindow *window, bool on)
{
    if (!window)
        return;
    if (on)
        window->showFullScreen();
    else
        window->showNormal();
}

bool LinuxWindowStates::windowManaged()
{
    xcb_connection_t *c = x11Connection();
    // Without X there is nothing to ask, and the window is treated as managed.
    if (!c)
        return true;
    // A running window manager names its check window on the root, and the window names itself.
    const std::string name = "_NET_SUPPORTING_WM_CHECK";
    // The 1 means "only if it exists": an atom nobody has created shows that no manager has set
    // the property.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t a = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    if (a == XCB_ATOM_NONE)
        return false;
    // Reads the property as one window id. A missing window, a missing property or another type
    // gives XCB_WINDOW_NONE.
    const auto checkOf = [&](xcb_window_t w) -> xcb_window_t {
        xcb_get_property_reply_t *p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t out = XCB_WINDOW_NONE;
        if (p && p->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(p) >= 4)
            out = *static_cast<const xcb_window_t *>(xcb_get_property_value(p));
        free(p);
        return out;
    };
    // For example, if the root names window 42, then 42 must name 42 too. A leftover id whose
    // window is gone fails the second read.
    const xcb_window_t check = checkOf(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
    // A manager that ended leaves the root's word behind.
    return check != XCB_WINDOW_NONE && checkOf(check) == check;
}

void WindowStates::minimise(QWindow *window)
{
    if (window)
        window->showMinimized();
}

void LinuxWindowStates::minimise(QWindow *window)
{
    if (!window)
        return;
    window->showMinimized();
    // Only a window manager iconifies: without one the window takes itself off the screen, and
    // Qt maps it again as it leaves the minimised state.
    xcb_connection_t *c = x11Connection();
    // The handle is tested first because winId() would create a native window. The flush sends the
    // buffered unmap now.
    if (c && window->handle() && !windowManaged()) {
        xcb_unmap_window(c, xcb_window_t(window->winId()));
        xcb_flush(c);
    }
}

void LinuxWindowStates::bringForward(QWindow *window)
{
    raiseNow(window);
}

void WindowStates::raiseNow(QWindow *window)
{
    if (!window)
        return;
    // Only the minimised flag is cleared, so a window that was maximised as well comes back
    // maximised.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    // Not show(): on X11 it is showNormal(), which takes a maximised window out of its state.
    if (!window->isVisible())
        window->setVisible(true);
    window->raise();
    window->requestActivate();
}

void LinuxWindowStates::makeFloatingPanel(QWindow *window)
{
    if (!window)
        return;
    // Replaces the whole set of flags. X11InkSurface finds the panels to keep above its layer by
    // the stays-on-top hint.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
}

QRect LinuxWindowStates::availableArea(QWindow *window) const
{
    // A missing window or screen falls back to the primary screen; with no screen at all the
    // result is an empty rectangle.
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool LinuxWindowStates::onAnyScreen(const QPoint &point) const
{
    for (QScreen *screen : QGuiApplication::screens()) {
        // The available area leaves out desktop panels and docks, so a point under one of them
        // does not count.
        if (screen->availableGeometry().contains(point))
            return true;
    }
    return false;
}
