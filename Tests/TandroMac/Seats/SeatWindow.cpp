/*
 * Puts a plain Xlib window on a given display over a connection of its own, then answers questions
 * about it by asking the X server afresh each time. open() has to succeed before the other calls
 * that use the connection, since they all go through the m_x and m_window it sets. Input is
 * recorded only when pump() runs: until then events wait in the connection's queue, and open()
 * itself pumps while it waits for the window to show.
 */
#include "SeatWindow.h"

#include "TestEnv.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Xlib ignores the returned value; what matters is that the handler returns, so the process goes
// on after the failed request.
int tolerateGoneWindows(Display *, XErrorEvent *e)
{
    if (e->error_code != BadWindow && e->error_code != BadDrawable)
        qWarning("X error %d on request %d", int(e->error_code), int(e->request_code));
    return 0;
}

} // namespace

_XDisplay *openSeatDisplay(const QString &display)
{
    // The static's initialiser runs once per process, and the handler it installs serves every
    // display connection in the process, not just this one.
    static const auto once = XSetErrorHandler(tolerateGoneWindows);
    Q_UNUSED(once);
    return XOpenDisplay(display.toLatin1().constData());
}

SeatWindow::~SeatWindow()
{
    if (m_x) {
        if (m_window)
            XDestroyWindow(m_x, m_window);
        XCloseDisplay(m_x);
    }
}

bool SeatWindow::open(const QString &display, const QRect &want, QString *why, bool below)
{
    m_x = openSeatDisplay(display);
    if (!m_x) {
        *why = QStringLiteral("cannot open %1").arg(display);
        return false;
    }
    const int screen = DefaultScreen(m_x);
    m_window = XCreateSimpleWindow(m_x, RootWindow(m_x, screen), want.x(), want.y(), unsigned(want.width()),
                                   unsigned(want.height()), 0, BlackPixel(m_x, screen), m_colour);
    XStoreName(m_x, m_window, m_title.toUtf8().constData());
    // Placed where asked, as a program that remembers its place asks the window manager.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = want.x();
    hints.y = want.y();
    hints.width = want.width();
    hints.height = want.height();
    XSetWMNormalHints(m_x, m_window, &hints);
    XSelectInput(m_x, m_window, ButtonPressMask | KeyPressMask | LeaveWindowMask | StructureNotifyMask);
    XMapRaised(m_x, m_window);
    if (below)
        XLowerWindow(m_x, m_window);
    XSync(m_x, False);
    // XSync only proves the server has handled the requests; a window manager may map the window
    // later, so the map state is polled. On a timeout the window and connection stay for the
    // destructor to free.
    if (!TestEnv::waitFor(
            [this] {
                pump();
                XWindowAttributes a{};
                return XGetWindowAttributes(m_x, m_window, &a) && a.map_state == IsViewable;
            },
            15000)) {
        *why = QStringLiteral("the test's window was not shown on %1").arg(display);
        return false;
    }
    // Once a window manager has taken it, its word on the stack is the one that counts.
    if (below) {
        XLowerWindow(m_x, m_window);
        XSync(m_x, False);
    }
    return true;
}

void SeatWindow::raise()
{
    XRaiseWindow(m_x, m_window);
    XSync(m_x, False);
}

QRect SeatWindow::place() const
{
    XWindowAttributes a{};
    XGetWindowAttributes(m_x, m_window, &a);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame, so the origin is translated to the root.
    XTranslateCoordinates(m_x, m_window, DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

bool SeatWindow::onTopAt(QPoint at) const
{
    Window root = DefaultRootWindow(m_x);
    Window from = root;
    Window child = 0;
    int tx = 0;
    int ty = 0;
    // Each step goes one level down to the mapped child under the point, for example root, frame,
    // then ours. Another window on top leads the descent elsewhere, and it ends without a match.
    while (XTranslateCoordinates(m_x, root, from, at.x(), at.y(), &tx, &ty, &child) && child) {
        if (child == m_window)
            return true;
        from = child;
    }
    return false;
}

bool SeatWindow::focused() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_x, &focus, &revert);
    return focus == m_window;
}

QPoint pointerOf(_XDisplay *display)
{
    Window root = 0;
    Window child = 0;
    int rx = 0;
    int ry = 0;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

QPoint SeatWindow::pointer() const
{
    return pointerOf(m_x);
}

std::optional<QPoint> SeatWindow::bareSpot() const
{
    const Window root = DefaultRootWindow(m_x);
    const int width = DisplayWidth(m_x, DefaultScreen(m_x));
    const int height = DisplayHeight(m_x, DefaultScreen(m_x));
    // On a screen 800 high the rows run 790, 750 and so on up to 110.
    for (int y = height - 10; y > 100; y -= 40) {
        for (int x = 10; x < width; x += 40) {
            Window child = 0;
            int tx = 0;
            int ty = 0;
            if (XTranslateCoordinates(m_x, root, root, x, y, &tx, &ty, &child) && !child)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

void SeatWindow::pump()
{
    // XNextEvent blocks on an empty queue, so XPending is asked first. Keys are stored by their
    // unshifted symbol, and leave events caused by grabs are not counted.
    while (XPending(m_x)) {
        XEvent e{};
        XNextEvent(m_x, &e);
        if (e.type == ButtonPress && e.xbutton.button == Button1) {
            presses.append(QPoint(e.xbutton.x_root, e.xbutton.y_root));
        }
        else if (e.type == KeyPress)
            keys.append(XLookupKeysym(&e.xkey, 0));
        else if (e.type == LeaveNotify && e.xcrossing.mode == NotifyNormal)
            ++left;
    }
}
