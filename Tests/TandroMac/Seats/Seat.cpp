/*
 * Runs one copy of the tandro app as a user of its own would: on its own X server and desktop, in
 * a temporary home, with pointer and key events sent through XTest. Seat::start brings up the
 * display first, then the environment and session bus configuration, then the app, and last
 * connects to the app's probe socket. Questions to the probe go out as one line of JSON and come
 * back as one line, so answers must be read in the order the questions were posted. Steps by item
 * name combine two sources: the probe says where an item is, and the X server says which window
 * really lies there. Methods that can fail return false or an empty value and leave the reason in
 * m_error. The desktop's programs and the app lead process groups of their own, so stopping a seat
 * reaches their children too.
 */
#include "Seat.h"

#include "SeatWindow.h"
#include "SeatWorld.h"
#include "TestEnv.h"
#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRectF>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <functional>
#include <csignal>
#include <mutex>
#include <cstdlib>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status…) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Seconds since boot in the clock ticks /proc gives start times in.
unsigned long long ticksNow()
{
    // The first number of the line is the uptime in seconds. With 100 ticks a second, 12.50
    // becomes 1250, which compares directly with the start times groupAndStart reads.
    QFile uptime(QStringLiteral("/proc/uptime"));
    // With 0 as the answer, stopGroup's test "started no later than the stop" holds for
    // practically no process, so an unreadable uptime makes it kill too little rather than too
    // much.
    if (!uptime.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<unsigned long long>(uptime.readAll().split(' ').value(0).toDouble() *
                                           double(::sysconf(_SC_CLK_TCK)));
}

// Process group and start time of a process, from /proc/<pid>/stat (fields 5 and 22).
bool groupAndStart(const QString &pid, long long &group, unsigned long long &start)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it are plain.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Cutting at the last ')' drops fields 1 and 2, so field n of the line is f[n - 3]: the group,
    // field 5, is f[2] and the start time, field 22, is f[19]. Hence at least 20 entries are
    // needed.
    if (f.size() < 20)
        return false;
    group = f[2].toLongLong();
    start = f[19].toULongLong();
    return true;
}

// The seats' process groups, for a harness stopped by a signal: each seat's session bus outlives
// its launcher, which is all the death signal reaches, so the groups are ended first and the
// signal's earlier action (the test library's, or the default) runs after.
std::atomic<pid_t> g_groups[256];
// The action each signal had before, indexed by signal number. An entry is filled before the
// handler for that signal is installed, so the handler finds it ready.
struct sigaction g_before[NSIG];

// Runs inside a signal handler, so it keeps to atomic loads, kill, sigaction and raise.
// Allocation, locks or Qt calls would risk a deadlock here, as the signal may have interrupted the
// very code holding the lock.
void endGroupsOnSignal(int sig)
{
    // The whole table is walked, since forgetGroup leaves holes in it when seats stop in another
    // order than they started.
    for (auto &g : g_groups) {
        const pid_t group = g.load();
        // A zero marks a free slot and must be skipped: kill with a group of 0 would signal the
        // harness's own process group.
        if (group > 0)
            ::kill(-group, SIGTERM);
    }
    ::sigaction(sig, &g_before[sig], nullptr);
    ::raise(sig);
}

// Records a group for endGroupsOnSignal. The handlers go in with the first group, so a harness
// that starts no app keeps its signal actions untouched. The group takes the first free slot; with
// 256 groups already recorded it is not added.
void noteGroup(pid_t group)
{
    // Installing twice would store endGroupsOnSignal itself as the earlier action, and the raise
    // at its end would then call it again without end.
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            // A signal the harness was started ignoring (a job in the background) stays so.
            if (::sigaction(sig, nullptr, &g_before[sig]) != 0 || g_before[sig].sa_handler == SIG_IGN)
                continue;
            struct sigaction act {};
            act.sa_handler = endGroupsOnSignal;
            // With no flags set, the signal stays blocked while its own handler runs. The raise in
            // the handler therefore waits until the handler returns, and by then the earlier
            // action is back in place.
            sigemptyset(&act.sa_mask);
            ::sigaction(sig, &act, nullptr);
        }
    });
    for (auto &g : g_groups) {
        // A failed exchange writes the slot's present value into this variable, so it has to start
        // from 0 again for each slot.
        pid_t none = 0;
        // Claims the slot in one atomic step, so two threads starting seats at once cannot take
        // the same one.
        if (g.compare_exchange_strong(none, group))
            return;
    }
}

// Frees the slot of a group that has been ended. A number left in the table could later belong to
// another program's group, and a signal to the harness would then end that one.
void forgetGroup(pid_t group)
{
    for (auto &g : g_groups) {
        // Set afresh for each slot, as a failed exchange overwrites it.
        pid_t mine = group;
        if (g.compare_exchange_strong(mine, 0))
            return;
    }
}

// Ends a program and its group in three steps: SIGTERM to the group, SIGKILL to the group if the
// leader outlasts graceMs, then a walk through /proc for members that remain. It relies on the
// program having been started as leader of its own group, so that its process number is also the
// group's number.
void stopGroup(QProcess &proc, int graceMs)
{
    if (proc.state() == QProcess::NotRunning)
        return;
    // Taken now because QProcess gives 0 once the process has finished, and the number is needed
    // after that.
    const pid_t pid = static_cast<pid_t>(proc.processId());
    // Must be read before the first signal: it is the line between members of this group and later
    // programs that happen to get the same group number.
    const unsigned long long began = ticksNow();
    ::kill(-pid, SIGTERM);
    // Only the leader is waited for here; its children may still be running when this returns,
    // which is why the walk below follows.
    if (!proc.waitForFinished(graceMs)) {
        ::kill(-pid, SIGKILL);
        // Lets QProcess collect the killed leader, so the object ends in the NotRunning state. The
        // wait is bounded, so a stop takes at most about graceMs plus three seconds before the
        // walk.
        proc.waitForFinished(3000);
    }
    // Done as soon as the leader is gone, since from here on the number may be given out again.
    forgetGroup(pid);
    // Whatever of the group outlived its leader, one by one: once the leader is gone and its group
    // empty, the number may already lead another program's group (process numbers wrap), so
    // nothing started after the stop began is touched.
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : all) {
        // /proc also holds folders that are not processes; those whose names are not numbers are
        // passed over.
        bool number = false;
        const pid_t other = static_cast<pid_t>(entry.toLongLong(&number));
        long long group = 0;
        unsigned long long start = 0;
        // For a stop that began at tick 5000, a member started at tick 4200 is killed, while a
        // process of the same group number started at tick 5003 is left alone. A process that
        // ended meanwhile has no stat file and is skipped.
        if (number && groupAndStart(entry, group, start) && group == pid && start <= began)
            ::kill(other, SIGKILL);
    }
}

} // namespace

// Xvfb with the seat's desktop on it (openbox, icewm or fluxbox, each with or without xcompmgr,
// or nothing), and this test's own connection for input and for reading the stack.
class SeatDisplay
{
public:
    // A screen of 1280 by 800 becomes "1280x800x24". The depth of 24 bits is what lets screen()
    // copy rows instead of reading single pixels.
    explicit SeatDisplay(QSize screen)
        : m_xvfb(QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()))
    {
    }
    // Takes things down in the reverse of start: this connection, the compositing manager, then
    // the window manager. The X server goes last, with the member that holds it, so the desktop's
    // programs still have a display while they end.
    ~SeatDisplay()
    {
        if (m_x)
            XCloseDisplay(m_x);
        stopGroup(m_compositor, 2000);
        stopGroup(m_wm, 2000);
    }

    // Brings up the desktop in the order its parts depend on each other: the server, this
    // connection, the window manager, then the compositing manager. It stops at the first part
    // that fails; whatever did start is ended by the destructor.
    bool start(const QString &desktop, QString &error)
    {
        if (m_xvfb.display().isEmpty()) {
            error = QStringLiteral("Xvfb did not start");
            return false;
        }
        // Opened before the desktop's programs start, because startHelper watches the root window
        // and the selection through this connection to learn when they are ready.
        m_x = openSeatDisplay(m_xvfb.display());
        if (!m_x) {
            error = QStringLiteral("cannot open display %1").arg(m_xvfb.display());
            return false;
        }
        // "openbox+xcompmgr" gives two parts, in either order. An empty text gives no parts and so
        // the same bare server as "none".
        const QStringList parts = desktop.split(QLatin1Char('+'), Qt::SkipEmptyParts);
        // Each window manager as a person starts it, with its own defaults: a home of its own,
        // so nothing of this machine's user's settings is read or written.
        const QHash<QString, QStringList> managers{
            {QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}},
            {QStringLiteral("icewm"), {}},
            {QStringLiteral("fluxbox"), {}},
        };
        // If several managers are named the last one is taken, since a screen can have one window
        // manager at a time: "openbox+icewm" starts icewm.
        QString manager;
        for (const QString &part : parts) {
            // An unknown name is refused before anything is started, so a misspelt desktop does
            // not silently run as a bare one.
            if (part != QLatin1String("none") && part != QLatin1String("xcompmgr") && !managers.contains(part)) {
                error = QStringLiteral("no desktop named %1").arg(desktop);
                return false;
            }
            if (managers.contains(part))
                manager = part;
        }
        // A bare X session: nothing manages the windows.
        if (!manager.isEmpty() &&
            !startHelper(m_wm, manager, managers.value(manager), "_NET_SUPPORTING_WM_CHECK",
                         QStringLiteral("the window manager"), error))
            return false;
        // The compositing manager owns the screen's _NET_WM_CM_S0 selection once it blends.
        if (parts.contains(QStringLiteral("xcompmgr")) &&
            !startHelper(m_compositor, QStringLiteral("xcompmgr"), {}, nullptr,
                         QStringLiteral("the compositing manager"), error))
            return false;
        return true;
    }

    QString display() const { return m_xvfb.display(); }

    // The deepest window under the point, and the title of the top-level one holding it.
    unsigned long windowAt(int x, int y, QString *title)
    {
        // The point is given in root coordinates throughout; only the window whose children are
        // searched changes from step to step.
        Window root = DefaultRootWindow(m_x);
        Window from = root;
        Window child = 0;
        Window found = 0;
        int tx = 0;
        int ty = 0;
        // Each call names the child of the current window that holds the point, and the loop goes
        // down until there is none. The result is 0 when nothing but the root lies there.
        while (XTranslateCoordinates(m_x, root, from, x, y, &tx, &ty, &child) && child) {
            found = child;
            from = child;
            // A named window further down replaces the name found above it, so inside a window
            // manager's frame the title ends up as that of the innermost named window. If none has
            // a name, the caller's text is left as it was.
            if (title) {
                char *name = nullptr;
                if (XFetchName(m_x, child, &name) && name) {
                    *title = QString::fromUtf8(name);
                    XFree(name);
                }
            }
        }
        return found;
    }

    // The window the display's keyboard goes to, and its parents up to the root, innermost first.
    QList<unsigned long> focusChain()
    {
        // The focus is often on a window inside the client or on the client itself, so the parents
        // are collected too and the caller can match whichever of them it knows.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_x, &focus, &revert);
        QList<unsigned long> chain;
        const Window root = DefaultRootWindow(m_x);
        // No focus (0) and PointerRoot are special values, not windows, and give an empty chain.
        // The limit of 32 bounds the walk if the tree is changed while it is read.
        for (Window w = focus; w && w != root && w != PointerRoot && chain.size() < 32;) {
            chain.append(w);
            Window r = 0;
            Window parent = 0;
            Window *children = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(m_x, w, &r, &parent, &children, &n))
                break;
            // The children are not needed here, but XQueryTree allocates the list and the caller
            // has to free it.
            if (children)
                XFree(children);
            w = parent;
        }
        return chain;
    }

    // Where the X server has the window's top-left corner now; null when it has no such window.
    std::optional<QPoint> originOf(unsigned long window)
    {
        Window child = 0;
        int x = 0;
        int y = 0;
        // Maps the window's own 0,0 to the root, so for a client inside a frame this is the
        // client's corner and not the frame's.
        if (!window || !XTranslateCoordinates(m_x, Window(window), DefaultRootWindow(m_x), 0, 0, &x, &y, &child))
            return std::nullopt;
        return QPoint(x, y);
    }

    // Where the shown top-level window of that title is on the screen, as the X server has it.
    QRect windowTitled(const QString &title)
    {
        const Window root = DefaultRootWindow(m_x);
        return findTitled(root, root, title);
    }

    // Finds the app windows in two ways and joins them: by walking the tree for WM_STATE, which
    // window managers put on the clients they manage, and by the manager's own _NET_CLIENT_LIST.
    // The second pass then drops windows that are not on the screen and reads the properties of
    // the rest. With no window manager the plain top-level windows are returned.
    QList<Seat::Client> clients()
    {
        const Window root = DefaultRootWindow(m_x);
        const Atom wmState = XInternAtom(m_x, "WM_STATE", False);
        QList<Window> found;
        // Down each shown top-level window to the windows marked as clients.
        const std::function<bool(Window, int)> descend = [&](Window w, int depth) {
            // Bounds the recursion; a client normally sits a few levels below the root at most.
            if (depth > 16)
                return false;
            // The walk stops at a marked window, so its inner windows are not taken for further
            // clients.
            if (hasProperty(w, wmState)) {
                found.append(w);
                return true;
            }
            bool any = false;
            // The call stands before "|| any" on purpose: the other way round, the first client
            // found would cut off the search of the remaining children.
            for (Window child : childrenOf(w))
                any = descend(child, depth + 1) || any;
            return any;
        };
        for (Window top : childrenOf(root)) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(m_x, top, &a) || a.map_state != IsViewable)
                continue;
            // A top-level window with no marked client inside stands for itself, as on a bare X
            // session. Override-redirect ones, such as menus and tips, are left out because no
            // manager handles them as clients.
            if (!descend(top, 0) && !a.override_redirect)
                found.append(top);
        }
        // Adds what the manager lists but the walk did not reach. The check keeps a window from
        // appearing twice.
        for (Window listed : windowList(root, "_NET_CLIENT_LIST"))
            if (!found.contains(listed))
                found.append(listed);
        QList<Seat::Client> out;
        for (Window w : found) {
            // Looked at again because a listed window may be minimised, and one from the walk may
            // have been closed in the meantime.
            XWindowAttributes a{};
            if (!XGetWindowAttributes(m_x, w, &a) || a.map_state != IsViewable)
                continue;
            Seat::Client c;
            c.id = w;
            // A window without a name keeps an empty title but is still returned.
            char *name = nullptr;
            if (XFetchName(m_x, w, &name) && name) {
                c.title = QString::fromUtf8(name);
                XFree(name);
            }
            // The two strings are allocated by Xlib and freed one by one; they are joined as
            // instance name, space, class name.
            XClassHint hint{};
            if (XGetClassHint(m_x, w, &hint)) {
                c.wmClass = QString::fromLatin1(hint.res_name) + u' ' + QString::fromLatin1(hint.res_class);
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            int x = 0;
            int y = 0;
            Window child = 0;
            // The attributes give a position relative to the parent, which under a window manager
            // is the frame, so the place on the screen has to be asked for separately. Width and
            // height are taken from the attributes as they are.
            XTranslateCoordinates(m_x, w, root, 0, 0, &x, &y, &child);
            c.rect = QRect(x, y, a.width, a.height);
            c.types = atomNames(w, "_NET_WM_WINDOW_TYPE");
            c.states = atomNames(w, "_NET_WM_STATE");
            c.allowed = atomNames(w, "_NET_WM_ALLOWED_ACTIONS");
            c.motif = cardinals(w, "_MOTIF_WM_HINTS");
            out.append(c);
        }
        return out;
    }

    // The part of the screen the window manager leaves to windows, without panels and docks. When
    // no manager publishes it, the whole screen is the answer.
    QRect workArea()
    {
        const Window root = DefaultRootWindow(m_x);
        XWindowAttributes a{};
        XGetWindowAttributes(m_x, root, &a);
        const QRect screen(0, 0, a.width, a.height);
        const QList<long> current = cardinals(root, "_NET_CURRENT_DESKTOP");
        const QList<long> areas = cardinals(root, "_NET_WORKAREA");
        // _NET_WORKAREA holds x, y, width and height for one desktop after another. Desktop 2
        // starts at item 8, so the list must have at least 12 items. An unset current desktop
        // counts as the first.
        const qsizetype at = 4 * (current.isEmpty() ? 0 : current.first());
        if (areas.size() < at + 4)
            return screen;
        // Clipped to the screen, in case the manager reports an area reaching beyond it.
        return QRect(int(areas[at]), int(areas[at + 1]), int(areas[at + 2]), int(areas[at + 3])) & screen;
    }

    // Asks for a new size of the app's window of that title, as a person drags its corner: under
    // a window manager the request goes through it.
    bool resizeTitled(const QString &title, QSize size)
    {
        const Window root = DefaultRootWindow(m_x);
        Window found = 0;
        // The rectangle is not needed here; findTitled hands back the window itself through its
        // last argument.
        findTitled(root, root, title, &found);
        if (!found)
            return false;
        XResizeWindow(m_x, found, unsigned(size.width()), unsigned(size.height()));
        // Waits until the X server has taken the request, not until a window manager has acted on
        // it. Seat::resizeWindow therefore polls for the new size.
        XSync(m_x, False);
        return true;
    }

    // What a window's close box asks of it: WM_DELETE_WINDOW, as a window manager sends it.
    bool closeTitled(const QString &title)
    {
        const Window root = DefaultRootWindow(m_x);
        Window found = 0;
        findTitled(root, root, title, &found);
        if (!found)
            return false;
        // WM_DELETE_WINDOW is a request and not a kill: the app may ask a question first or stay
        // open, so success here means no more than that the message was sent.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = found;
        e.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
        // Format 32 makes Xlib read the data as longs, which is why the atom and the time go into
        // data.l.
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the event goes to the client that created the window, which is
        // how the protocol message has to reach the app.
        XSendEvent(m_x, found, False, NoEventMask, &e);
        XSync(m_x, False);
        return true;
    }

    // As the window manager's minimise button does: the client asks to be iconic.
    bool iconifyTitled(const QString &title)
    {
        const Window root = DefaultRootWindow(m_x);
        Window found = 0;
        findTitled(root, root, title, &found);
        if (!found)
            return false;
        // Sends a WM_CHANGE_STATE message to the root, which a window manager acts on. On a bare X
        // session there is nobody to answer it and the window stays.
        XIconifyWindow(m_x, found, DefaultScreen(m_x));
        XSync(m_x, False);
        return true;
    }

    // Puts the pointer at a point of the screen; the -1 means the screen the pointer is already
    // on. The sync has the server take the motion before the caller goes on, so a press that
    // follows lands at the new place.
    void move(int x, int y)
    {
        ++pointerInputs;
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XSync(m_x, False);
    }

    // Presses or releases the first button where the pointer is now. The server keeps a button
    // down until it is released, so each press needs its release, or later motions turn into a
    // drag.
    void button(bool down)
    {
        ++pointerInputs;
        XTestFakeButtonEvent(m_x, 1, down ? True : False, CurrentTime);
        XSync(m_x, False);
    }

    // One notch of the wheel: X sends it as a press and release of button 4 (up) or 5 (down).
    void wheelNotch(bool down)
    {
        const unsigned b = down ? 5 : 4;
        // The press and release of one notch count as one input, whereas button() counts a press
        // and a release as two.
        ++pointerInputs;
        XTestFakeButtonEvent(m_x, b, True, CurrentTime);
        XTestFakeButtonEvent(m_x, b, False, CurrentTime);
        XSync(m_x, False);
    }

    QPoint pointer() { return pointerOf(m_x); }

    // Moves, presses and wheel notches this driver sent.
    int pointerInputs = 0;

    // Copies the whole root window, so menus, tips and window frames are in the picture as well. A
    // null image is returned if the server does not give the picture.
    QImage screen()
    {
        const Window root = DefaultRootWindow(m_x);
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_x, root, &a))
            return {};
        XImage *x = XGetImage(m_x, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!x)
            return {};
        QImage out(a.width, a.height, QImage::Format_RGB32);
        // Xvfb's 24-bit screens hold QImage's own layout: rows are copied, not read a pixel a call
        // (a million calls a screen, which made a look of a big class many seconds longer).
        const bool rgb32 = x->bits_per_pixel == 32 && x->byte_order == LSBFirst && x->red_mask == 0xff0000 &&
                           x->green_mask == 0xff00 && x->blue_mask == 0xff;
        for (int y = 0; y < a.height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            if (rgb32) {
                // Rows are found through bytes_per_line, which may be larger than four bytes times
                // the width because of padding.
                const auto *in = reinterpret_cast<const quint32 *>(x->data + size_t(y) * size_t(x->bytes_per_line));
                // The top byte is not colour in a 24-bit picture and may hold anything, so it is
                // set to opaque: 0x00336699 becomes 0xFF336699. Both paths do this, so pictures
                // compare equal whichever way they were read.
                for (int px = 0; px < a.width; ++px)
                    line[px] = in[px] | 0xFF000000u;
                continue;
            }
            // The slow path for other byte orders, masks or pixel sizes: XGetPixel sorts those out
            // for each pixel.
            for (int px = 0; px < a.width; ++px)
                line[px] = QRgb(XGetPixel(x, px, y)) | 0xFF000000u;
        }
        // Frees the pixel data along with the structure, so nothing may use x->data after this.
        XDestroyImage(x);
        return out;
    }

    // Presses the keys of a chord in order and lets them go in reverse.
    bool chord(const QList<KeySym> &keys)
    {
        // Codes for the whole chord are looked up before the first press. A keysym missing from
        // the keyboard map thus fails with nothing pressed, instead of leaving a modifier held
        // down.
        QList<KeyCode> codes;
        for (KeySym sym : keys) {
            const KeyCode code = XKeysymToKeycode(m_x, sym);
            if (!code)
                return false;
            codes.append(code);
        }
        // The last argument of the XTest call is a delay in milliseconds; CurrentTime is 0, so the
        // keys go out at once.
        for (KeyCode code : codes)
            XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        // For Ctrl+Shift+T the release order is T, Shift, Ctrl, so the modifiers are held around
        // the whole stroke of the last key.
        for (auto it = codes.crbegin(); it != codes.crend(); ++it)
            XTestFakeKeyEvent(m_x, *it, False, CurrentTime);
        XSync(m_x, False);
        return true;
    }

    // One character, with Shift where the key's second level holds it.
    bool typeChar(QChar ch)
    {
        // X gives Latin-1 characters the keysym of their own code, so 'A' is 0x41. Others are the
        // Unicode value plus 0x01000000: U+20AC becomes 0x010020AC.
        const KeySym sym = ch.unicode() < 0x100 ? ch.unicode() : (0x01000000 | ch.unicode());
        const KeyCode code = XKeysymToKeycode(m_x, sym);
        if (!code)
            return false;
        // Level 0 is the key alone and level 1 the key with Shift. For 'A' the key holds 'a' at
        // level 0 and 'A' at level 1, so Shift is pressed with it; 'a' itself is found at level 0
        // and typed bare.
        const bool shifted = XkbKeycodeToKeysym(m_x, code, 0, 0) != sym && XkbKeycodeToKeysym(m_x, code, 0, 1) == sym;
        return shifted ? chord({XK_Shift_L, sym}) : chord({sym});
    }

private:
    // Searches depth first for a viewable window whose name is exactly the title, and returns its
    // place in root coordinates. An empty rectangle means there is none. Siblings come from
    // XQueryTree bottom to top, so of two with the same title at one level the lower one is found.
    QRect findTitled(Window root, Window w, const QString &title, Window *found = nullptr)
    {
        Window parent = 0;
        Window rootBack = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_x, w, &rootBack, &parent, &children, &count))
            return {};
        QRect out;
        // The loop ends once a rectangle is filled in, which also stops the levels above, as they
        // test the same value on return.
        for (unsigned i = 0; i < count && out.isEmpty(); ++i) {
            XWindowAttributes a{};
            // A hidden window is skipped with everything below it. This is what makes a closed or
            // minimised window read as empty, and closeWindow and minimiseWindow wait for exactly
            // that.
            if (!XGetWindowAttributes(m_x, children[i], &a) || a.map_state != IsViewable)
                continue;
            char *name = nullptr;
            if (XFetchName(m_x, children[i], &name) && name) {
                const bool match = QString::fromUtf8(name) == title;
                XFree(name);
                if (match) {
                    int x = 0;
                    int y = 0;
                    Window child = 0;
                    // Translated straight to the root, whatever the depth of the recursion, so the
                    // frame's offset is already included.
                    XTranslateCoordinates(m_x, children[i], root, 0, 0, &x, &y, &child);
                    out = QRect(x, y, a.width, a.height);
                    if (found)
                        *found = children[i];
                    continue;
                }
            }
            // Under a window manager the app's window sits in its frame.
            out = findTitled(root, children[i], title, found);
        }
        if (children)
            XFree(children);
        return out;
    }

    // Copies the children into a list, so the callers can recurse and return early without having
    // to free Xlib's array.
    QList<Window> childrenOf(Window w)
    {
        Window rootBack = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        QList<Window> out;
        if (XQueryTree(m_x, w, &rootBack, &parent, &children, &count))
            for (unsigned i = 0; i < count; ++i)
                out.append(children[i]);
        if (children)
            XFree(children);
        return out;
    }

    bool hasProperty(Window w, Atom property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        // A length of 0 asks for no data, just for the type; a type of 0 means the window has no
        // such property.
        const bool has = XGetWindowProperty(m_x, w, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                            &after, &data) == Success &&
                         type != 0;
        if (data)
            XFree(data);
        return has;
    }

    // A property of 32-bit items (CARDINAL, WINDOW, ATOM) as longs, as Xlib gives them.
    QList<long> cardinals(Window w, const char *name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        QList<long> out;
        // Reads up to 4096 items. A missing property comes back with format 0 and gives an empty
        // list, which the callers treat as "not set".
        if (XGetWindowProperty(m_x, w, XInternAtom(m_x, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            format == 32) {
            // Xlib stores format-32 items as C longs, eight bytes each on 64-bit Linux, so the
            // data must not be stepped through four bytes at a time.
            const auto *items = reinterpret_cast<const long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                out.append(items[i]);
        }
        if (data)
            XFree(data);
        return out;
    }

    QList<Window> windowList(Window w, const char *name)
    {
        QList<Window> out;
        for (long v : cardinals(w, name))
            out.append(Window(v));
        return out;
    }

    QStringList atomNames(Window w, const char *name)
    {
        QStringList out;
        for (long v : cardinals(w, name)) {
            char *text = XGetAtomName(m_x, Atom(v));
            if (text) {
                out.append(QString::fromLatin1(text));
                XFree(text);
            }
        }
        return out;
    }

    // Starts a program of the desktop on the display; ready once the root names the property
    // (a window manager's check window), or once it owns the compositing selection.
    bool startHelper(QProcess &proc, const QString &program, const QStringList &args, const char *rootProperty,
                     const QString &what, QString &error)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_xvfb.display());
        // The desktop's home is apart from the seat's, so the window manager's files do not mix
        // with those of the app under test.
        env.insert(QStringLiteral("HOME"), m_home.path());
        // The desktop paints no wallpaper: fluxbox's setter would otherwise open a message window
        // asking for one on every start.
        const QString bin = m_home.path() + QStringLiteral("/bin");
        QFile noWallpaper(bin + QStringLiteral("/fbsetbg"));
        if (QDir().mkpath(bin) && noWallpaper.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            noWallpaper.write("#!/bin/sh\nexit 0\n");
            noWallpaper.close();
            // The owner needs read permission as well as execute, because the shell named in the
            // first line has to read the script.
            noWallpaper.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
        // The XDG folders would take precedence over HOME and lead the programs back to the user's
        // own settings. SESSION_MANAGER would tie them to a session that is running already.
        for (const char *gone : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SESSION_MANAGER"})
            env.remove(QString::fromLatin1(gone));
        proc.setProcessEnvironment(env);
        // Runs in the child between fork and exec. The group of its own is what stopGroup signals,
        // and the death signal ends the program if the thread that started it goes away without
        // stopping it.
        proc.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.setStandardOutputFile(QProcess::nullDevice());
        proc.start(program, args);
        // A null rootProperty selects the other sign of readiness, ownership of the compositing
        // selection.
        const Atom property = rootProperty ? XInternAtom(m_x, rootProperty, False) : 0;
        const Atom selection = XInternAtom(m_x, "_NET_WM_CM_S0", False);
        const bool ready = TestEnv::waitFor(
            [&] {
                // Ends the wait at once when the program has died, instead of after the full ten
                // seconds; the check below turns this into the failure it is.
                if (proc.state() == QProcess::NotRunning)
                    return true;
                if (!rootProperty)
                    return XGetSelectionOwner(m_x, selection) != 0;
                Atom type = 0;
                int format = 0;
                unsigned long count = 0;
                unsigned long after = 0;
                unsigned char *data = nullptr;
                const bool has = XGetWindowProperty(m_x, DefaultRootWindow(m_x), property, 0, 1, False,
                                                    AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                                 count > 0;
                if (data)
                    XFree(data);
                return has;
            },
            10000);
        // Both parts are needed: the wait also returns true for a program that ended, and that is
        // no success.
        if (!ready || proc.state() == QProcess::NotRunning) {
            error = QStringLiteral("%1 (%2) did not start on %3").arg(what, program, m_xvfb.display());
            return false;
        }
        return true;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the programs
    // and their home below depend on the server.
    XvfbDisplay m_xvfb;
    QTemporaryDir m_home; // the desktop's programs' own
    QProcess m_wm;
    QProcess m_compositor;
    // Owned by this object: opened by start, closed by the destructor, and null until then. The
    // methods that talk to the server need start to have opened it.
    Display *m_x = nullptr;
};

Seat::Seat(const QString &name)
    : m_name(name)
{
    // TANDRO_SEATS_KEEP=1 keeps each seat's home (its settings and log) for a look afterwards.
    if (qEnvironmentVariableIntValue("TANDRO_SEATS_KEEP") == 1) {
        m_home.setAutoRemove(false);
        qInfo("seat %s: home %s", qPrintable(name), qPrintable(m_home.path()));
    }
}

Seat::~Seat()
{
    // Also right for a seat that never started or was stopped before: there is no process to end
    // and no display to drop then. The destructor is defined here because SeatDisplay is a
    // complete type in this file.
    stop();
}

// Changes one key of the app's settings file in the seat's home and keeps the others. A file that
// is missing or does not parse counts as empty, so the result then holds just this key.
bool Seat::setSetting(const QString &key, const QJsonValue &value)
{
    const QString folder = m_home.path() + QStringLiteral("/.local/share/Tandro");
    QFile file(folder + QStringLiteral("/settings.json"));
    QJsonObject settings;
    if (file.open(QIODevice::ReadOnly))
        settings = QJsonDocument::fromJson(file.readAll()).object();
    // Closed before it is opened again: the same QFile is used first for reading and then,
    // truncated, for writing.
    file.close();
    settings.insert(key, value);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(settings).toJson()) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

// Empty when there is no display or no shown window of that title. The waiting methods below use
// an empty rectangle as the sign that the window went.
QRect Seat::windowTitled(const QString &title) const
{
    return m_display ? m_display->windowTitled(title) : QRect();
}

// Asks first, then polls until no shown window has the title. With two windows of one title the
// wait goes on as long as either is on the screen.
bool Seat::closeWindow(const QString &title, int timeoutMs)
{
    if (!m_display || !m_display->closeTitled(title)) {
        m_error = QStringLiteral("no window titled %1").arg(title);
        return false;
    }
    if (TestEnv::waitFor([&] { return windowTitled(title).isEmpty(); }, timeoutMs))
        return true;
    m_error = QStringLiteral("%1 stayed open after its close was asked").arg(title);
    return false;
}

// A minimised window is unmapped by the window manager, so findTitled no longer sees it and the
// wait can end. It looks the same as a closed one from here.
bool Seat::minimiseWindow(const QString &title, int timeoutMs)
{
    if (!m_display || !m_display->iconifyTitled(title)) {
        m_error = QStringLiteral("no window titled %1").arg(title);
        return false;
    }
    if (TestEnv::waitFor([&] { return windowTitled(title).isEmpty(); }, timeoutMs))
        return true;
    m_error = QStringLiteral("%1 stayed on the screen after it asked to be minimised").arg(title);
    return false;
}

bool Seat::resizeWindow(const QString &title, QSize size, int timeoutMs)
{
    if (!m_display || !m_display->resizeTitled(title, size)) {
        m_error = QStringLiteral("no window titled %1").arg(title);
        return false;
    }
    // The size must match exactly. A window manager that rounds sizes, or an app with a larger
    // minimum, leads to the error below, which names the size the window really has.
    if (TestEnv::waitFor([&] { return windowTitled(title).size() == size; }, timeoutMs))
        return true;
    const QRect now = windowTitled(title);
    m_error = QStringLiteral("%1 stayed %2x%3, not %4x%5")
                  .arg(title)
                  .arg(now.width())
                  .arg(now.height())
                  .arg(size.width())
                  .arg(size.height());
    return false;
}

QList<Seat::Client> Seat::clients() const
{
    return m_display ? m_display->clients() : QList<Client>();
}

// Gives the title of the client that holds the keyboard focus, whether the focus is on the client
// or on a window inside it. Empty when the focus is on the root, on nothing, or in a window that
// is not among the clients.
QString Seat::keyboardWindow() const
{
    if (!m_display)
        return {};
    const QList<unsigned long> chain = m_display->focusChain();
    for (const Client &c : m_display->clients())
        if (chain.contains(c.id))
            return c.title;
    return {};
}

QRect Seat::workArea() const
{
    return m_display ? m_display->workArea() : QRect();
}

QString Seat::display() const
{
    return m_display ? m_display->display() : QString();
}

// Starts the display and desktop, then the app, and returns once the app's probe accepts a
// connection. The home stays with the seat over several starts, so settings and stored data carry
// over, while the display is made anew each time.
bool Seat::start(const SeatWorld &world, const QStringList &args)
{
    m_display = std::make_unique<SeatDisplay>(m_screen);
    if (!m_display->start(m_desktop, m_error))
        return false;
    const QString home = m_home.path();
    // The runtime folder is for its owner alone, as the XDG rules for XDG_RUNTIME_DIR ask;
    // programs may refuse a more open one. The probe's socket lives in it too.
    QDir(home).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These would lead the app out of the seat: to the harness's own data folders, its Wayland
    // display, its session bus or another probe.
    for (const char *gone : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS", "TANDRO_PROBE", "SESSION_MANAGER"})
        env.remove(QString::fromLatin1(gone));
    // A user of their own: home, runtime folder, display, and the servers of the world.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("DISPLAY"), m_display->display());
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("TANDRO_API_BASE"), world.apiBase());
    env.insert(QStringLiteral("TANDRO_WEB_BASE"), world.webBase());
    env.insert(QStringLiteral("TANDRO_ICE_LOOPBACK"), QStringLiteral("1"));
    env.insert(QStringLiteral("TANDRO_FAKE_MEDIA"), QStringLiteral("1"));
    // Keeps requests to the local servers from being sent through a proxy that the harness's
    // environment may name.
    env.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
    // Speech models come from the stand-in service only: nothing is fetched from the internet.
    const QUrl api(world.apiBase());
    // Scheme, host and port are kept, while the path and the query are cut off.
    const QString origin = api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
    env.insert(QStringLiteral("TANDRO_MODEL_SOURCES"), origin + u' ' + origin);
    // A second copy on one machine starts on its own, with no first-run greeting.
    env.insert(QStringLiteral("TDX_MULTI"), QStringLiteral("1"));
    env.insert(QStringLiteral("TDX_SMOKE"), QStringLiteral("1"));
    // connectProbe builds the same path again, so the two have to be changed together.
    env.insert(QStringLiteral("TANDRO_PROBE"), home + QStringLiteral("/run/probe"));
    // GStreamer's plugin list is scanned once for the build, not once per seat.
    env.insert(QStringLiteral("GST_REGISTRY"), QStringLiteral(TANDRO_BIN_DIR "/../seats-gst-registry.bin"));
    // Comes after the defaults above, so a test's own variables win over them. An empty value
    // removes the variable instead of setting it to nothing.
    for (auto it = m_env.cbegin(); it != m_env.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    // A screen reader that runs turns the app's bridge on; none asks the session here.
    if (m_a11yBus)
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::MergedChannels);
    // Output and errors share one file, in the order they were written. logTail and logLines read
    // it.
    m_app.setStandardOutputFile(home + QStringLiteral("/app.log"));
    // The process started here is the session bus's runner. Its group is the handle on everything
    // below it, since the death signal reaches the runner alone.
    m_app.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    // Its own session bus, as a desktop session has, that starts no service of this machine's
    // (its keyring would ask for a new password in a window of its own).
    const QString busConfig = home + QStringLiteral("/session-bus.conf");
    QFile conf(busConfig);
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n") < 0) {
        m_error = QStringLiteral("cannot write %1").arg(busConfig);
        return false;
    }
    // Closed so the text is on disk before the bus daemon reads it.
    conf.close();
    QStringList program{QStringLiteral(TANDRO_BIN_DIR "/tandro")};
    if (m_a11yBus) {
        // The launcher owns the bus's name on the session and puts its address on the display,
        // where a screen reader finds it.
        program = QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("/usr/libexec/at-spi-bus-launcher --launch-immediately & exec \"$0\" \"$@\""),
                              QStringLiteral(TANDRO_BIN_DIR "/tandro")};
    }
    if (m_keyring) {
        // The keyring lives in the seat's home, so what the app stores outlasts the app; it is
        // unlocked with a password of the seat's, as a desktop's login unlocks it.
        program = QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("echo seat | gnome-keyring-daemon --unlock --components=secrets "
                                             ">/dev/null && exec \"$0\" \"$@\""),
                              QStringLiteral(TANDRO_BIN_DIR "/tandro")};
    }
    // Put in front of the command, so the limit to these processors is inherited by whatever the
    // command starts.
    if (!m_processors.isEmpty())
        program = QStringList{QStringLiteral("taskset"), QStringLiteral("-c"), m_processors} + program;
    // The full command is the runner, its configuration, "--", perhaps taskset, perhaps a shell,
    // the app, and last the test's arguments. Those must stay at the end, where the shell's $@
    // picks them up.
    m_app.start(QStringLiteral("dbus-run-session"),
                QStringList{QStringLiteral("--config-file=") + busConfig, QStringLiteral("--")} + program + args);
    // The group number is known only after the start. If the start failed nothing is recorded, and
    // connectProbe reports the failure.
    if (m_app.waitForStarted(5000))
        noteGroup(static_cast<pid_t>(m_app.processId()));
    return connectProbe(30000);
}

// The app creates its socket some time after it starts, so connecting is tried again and again
// until the time is up. Both failures carry the end of the log, since that is where the cause is
// to be found.
bool Seat::connectProbe(int timeoutMs)
{
    const QString path = m_home.path() + QStringLiteral("/run/probe");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Checked before each try, so an app that crashes at start fails the test right away
        // instead of after the whole timeout.
        if (m_app.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the app ended at start:\n") + logTail();
            return false;
        }
        // Each try gets a new socket, and only a connected one is stored, so m_probe does not hold
        // a half-open connection.
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        if (socket->waitForConnected(500)) {
            m_probe = std::move(socket);
            return true;
        }
        // A condition that is never true makes waitFor a plain pause, here of 100 ms. The same
        // form is used for the short pauses further down.
        TestEnv::waitFor([] { return false; }, 100);
    }
    m_error = QStringLiteral("the app's probe did not answer:\n") + logTail();
    return false;
}

bool Seat::running() const
{
    return m_app.state() != QProcess::NotRunning;
}

// Finds the app itself, as m_app's own number is that of the session bus's runner. It goes down
// the process tree a generation at a time and returns the first process named "tandro", or 0 when
// the app does not run or has not been reached.
qint64 Seat::appProcessId() const
{
    if (!running())
        return 0;
    // The session bus's runner, or the shell in front of the app, has the app as a descendant.
    QList<qint64> parents{m_app.processId()};
    // Three generations are looked through: the runner's children, their children, and one more
    // level below.
    for (int depth = 0; depth < 3 && !parents.isEmpty(); ++depth) {
        QList<qint64> children;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (comm) state ppid ...": the name may hold spaces, so the fields count from its end.
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            const QList<QByteArray> fields = line.mid(close + 2).split(' ');
            // After the name come the state and then the parent, so fields[1] is the parent's
            // number. In "42 (tandro) S 40" it is 40, and the process counts if 40 is among the
            // parents.
            if (close < 0 || fields.size() < 2 || !parents.contains(fields.at(1).toLongLong()))
                continue;
            // The name is what stands between the first '(' and the last ')'.
            if (line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1) == "tandro")
                return pid;
            // Not the app, but perhaps its parent, such as a shell: its children are looked at in
            // the next round.
            children << pid;
        }
        parents = children;
    }
    return 0;
}

// Starts the app a second time in the environment of the running one and succeeds if that second
// copy ends by itself, with exit code 0, within the timeout. The first copy must be running.
bool Seat::startAgain(const QStringList &args, int timeoutMs)
{
    if (!running()) {
        m_error = QStringLiteral("the app does not run");
        return false;
    }
    QProcessEnvironment env = m_app.processEnvironment();
    // The second copy must not be given the probe path, since the first copy already answers
    // there.
    env.remove(QStringLiteral("TANDRO_PROBE"));
    QProcess again;
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QStringLiteral(TANDRO_BIN_DIR "/tandro"), args);
    if (!again.waitForFinished(timeoutMs)) {
        // The copy is ended here, as it would otherwise live on past this call and disturb the
        // rest of the test.
        again.kill();
        again.waitForFinished(5000);
        m_error = QStringLiteral("the second copy still runs after %1 ms: %2")
                      .arg(timeoutMs)
                      .arg(QString::fromUtf8(again.readAll()));
        return false;
    }
    if (again.exitStatus() != QProcess::NormalExit || again.exitCode() != 0) {
        m_error = QStringLiteral("the second copy ended with %1: %2")
                      .arg(again.exitCode())
                      .arg(QString::fromUtf8(again.readAll()));
        return false;
    }
    return true;
}

bool Seat::waitExit(int timeoutMs)
{
    if (TestEnv::waitFor([this] { return m_app.state() == QProcess::NotRunning; }, timeoutMs))
        return true;
    m_error = QStringLiteral("the app is still running after %1 ms").arg(timeoutMs);
    return false;
}

// Ends the app the hard way, with no chance to save or tidy up, as a crash would. The bus and the
// app's children go with it because the whole group is signalled. The display and desktop stay up.
void Seat::kill()
{
    if (m_app.state() == QProcess::NotRunning)
        return;
    // Read before the wait, since it is 0 once the process has finished.
    const pid_t group = static_cast<pid_t>(m_app.processId());
    ::kill(-group, SIGKILL);
    m_app.waitForFinished(5000);
    forgetGroup(group);
    m_probe.reset();
}

// The order matters: the app is ended while its display still exists, otherwise it would lose its
// X connection and end with an error instead of closing down normally. It gets five seconds before
// the kill.
void Seat::stop()
{
    m_probe.reset();
    stopGroup(m_app, 5000);
    m_display.reset();
}

// A path without an ending for pictures, in the temporary folder. The process number keeps test
// programs running at the same time from overwriting each other's pictures.
QString Seat::pictureStem(const QString &name)
{
    return QStringLiteral("%1/%2-%3-seat-%4")
        .arg(QDir::tempPath(), QCoreApplication::applicationName())
        .arg(QCoreApplication::applicationPid())
        .arg(name);
}

QString Seat::grab(const QString &what)
{
    // Pictures of the seat's windows beside the test's other output, named after the step.
    QString stem = pictureStem(m_name + QLatin1Char('-') + what);
    // Item names may hold colons, which are awkward in file names.
    stem.replace(QLatin1Char(':'), QLatin1Char('_'));
    // The probe is handed the stem and answers with the files it wrote. With no answer the list is
    // empty and the returned text too, so it can be added to an error message in either case.
    const QJsonArray files = ask({{QStringLiteral("op"), QStringLiteral("grab")}, {QStringLiteral("path"), stem}})
                                 .value(QStringLiteral("files"))
                                 .toArray();
    QStringList list;
    for (const QJsonValue &f : files)
        list << f.toString();
    return list.isEmpty() ? QString() : QStringLiteral("\n--- pictures: ") + list.join(QStringLiteral(", "));
}

// Puts the app's output first and its own log file after it, then cuts the last lines from the two
// together. With 100 lines of output, 40 in the log and 25 asked for, what comes back is the end
// of the log alone.
QString Seat::logTail(int lines) const
{
    QFile file(m_home.path() + QStringLiteral("/app.log"));
    QStringList all;
    if (file.open(QIODevice::ReadOnly))
        all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QFile log(m_home.path() + QStringLiteral("/.local/state/Tandro/tandro.log"));
    if (log.open(QIODevice::ReadOnly))
        all += QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    // Kept at 0 or above, so a log shorter than the number asked for is returned whole.
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}

// The last lines of the app's output that hold the word. Unlike logTail it does not read the app's
// separate log file.
QString Seat::logLines(const QString &word, int lines) const
{
    QFile file(m_home.path() + QStringLiteral("/app.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(word))
            found += line;
    return found.mid(std::max<qsizetype>(0, found.size() - lines)).join(QLatin1Char('\n'));
}

// One question and its answer. Called on its own, post lets a caller send questions to several
// seats before waiting for the first reply; each post then needs one answer call, or later answers
// are matched with the wrong questions.
QJsonObject Seat::ask(const QJsonObject &question, int timeoutMs)
{
    post(question);
    return answer(timeoutMs);
}

void Seat::post(const QJsonObject &question)
{
    // Dropped without an error here; the answer call that follows finds the same broken connection
    // and sets m_error.
    if (!m_probe || m_probe->state() != QLocalSocket::ConnectedState)
        return;
    // A newline ends the question, so the JSON must be the compact form, which holds no line
    // breaks of its own.
    m_probe->write(QJsonDocument(question).toJson(QJsonDocument::Compact) + '\n');
    m_probe->flush();
}

QJsonObject Seat::answer(int timeoutMs)
{
    if (!m_probe || m_probe->state() != QLocalSocket::ConnectedState) {
        m_error = QStringLiteral("the app's probe is gone");
        return {};
    }
    const bool answered = TestEnv::waitFor(
        [this] { return m_probe->canReadLine() || m_probe->state() != QLocalSocket::ConnectedState; }, timeoutMs);
    // Checked again because the wait also ends when the connection drops. A whole line that
    // arrived before the drop still counts as the answer.
    if (!answered || !m_probe->canReadLine()) {
        m_error = QStringLiteral("the app's probe did not answer");
        return {};
    }
    // A line that is not a JSON object gives an empty one, and the fields read from it are then
    // false, 0 or empty.
    return QJsonDocument::fromJson(m_probe->readLine()).object();
}

namespace {

// The common start of the probe's questions about an item. "under" is left out when empty, so the
// search is then not narrowed.
QJsonObject question(const QString &op, const QString &name, const QString &under)
{
    QJsonObject q{{QStringLiteral("op"), op}, {QStringLiteral("name"), name}};
    if (!under.isEmpty())
        q.insert(QStringLiteral("under"), under);
    return q;
}

} // namespace

// Waits until a press on the item would really reach it. In turn it asks for four things: the
// probe calls it reachable, it has come to rest, the window at that point is the item's own, and
// the X server has that window where the app believes it is. When one fails the loop starts over
// with a new answer.
bool Seat::waitReachable(const QString &name, int timeoutMs, const QString &under)
{
    QJsonObject last;
    QJsonObject previous;
    // Counts looks that found the item in the same place with a newer frame drawn. At 100,40 in
    // frame 7 it is 0; the same place still in frame 7 leaves it; in frame 8 it becomes 1. A move
    // to 100,42 sets it back to 0.
    int still = 0;
    const bool ok = TestEnv::waitFor(
        [&] {
            last = ask(question(QStringLiteral("reach"), name, under));
            if (!last.value(QStringLiteral("reachable")).toBool()) {
                still = 0;
                return false;
            }
            // Come to rest: the same place on both sides of a drawn frame.
            still = (last.value(QStringLiteral("x")) == previous.value(QStringLiteral("x")) &&
                     last.value(QStringLiteral("y")) == previous.value(QStringLiteral("y")) &&
                     last.value(QStringLiteral("frames")).toString().toULongLong() >
                         previous.value(QStringLiteral("frames")).toString().toULongLong())
                        ? still + 1
                        : (last.value(QStringLiteral("x")) == previous.value(QStringLiteral("x")) &&
                           last.value(QStringLiteral("y")) == previous.value(QStringLiteral("y")))
                              ? still
                              : 0;
            previous = last;
            // The first look can't pass, as there is nothing before it to compare with; at least
            // two answers are needed.
            if (still < 1)
                return false;
            // Nothing of another window lies over that point.
            QString title;
            const unsigned long at =
                m_display->windowAt(last.value(QStringLiteral("x")).toInt(), last.value(QStringLiteral("y")).toInt(), &title);
            // The identifiers are compared as decimal text, the form in which the probe sends its
            // own.
            if (QString::number(at) != last.value(QStringLiteral("windowId")).toString()) {
                // Replaces the probe's description, so if the time runs out now the error tells
                // which window was in the way.
                last.insert(QStringLiteral("describe"),
                            QStringLiteral("item \"%1\" is under the window \"%2\" (0x%3) at %4,%5; its own window is \"%6\"")
                                .arg(name, title, QString::number(at, 16))
                                .arg(last.value(QStringLiteral("x")).toInt())
                                .arg(last.value(QStringLiteral("y")).toInt())
                                .arg(last.value(QStringLiteral("title")).toString()));
                return false;
            }
            // The window stands where the app has it: a window manager sliding it back from its
            // icon moves it under the app's feet, and a press then lands elsewhere in it.
            const QJsonArray window = last.value(QStringLiteral("window")).toArray();
            const auto origin = m_display->originOf(at);
            // One pixel of difference is allowed: a window the app has at 200 passes at 201 on the
            // screen but not at 202.
            if (window.size() == 4 && origin &&
                (std::abs(origin->x() - window[0].toInt()) > 1 || std::abs(origin->y() - window[1].toInt()) > 1)) {
                last.insert(QStringLiteral("describe"),
                            QStringLiteral("the window \"%1\" of item \"%2\" is at %3,%4 on the screen, not at %5,%6 "
                                           "where the app has it")
                                .arg(last.value(QStringLiteral("title")).toString(), name)
                                .arg(origin->x())
                                .arg(origin->y())
                                .arg(window[0].toInt())
                                .arg(window[1].toInt()));
                return false;
            }
            return true;
        },
        timeoutMs);
    if (!ok) {
        // An item that was found is described by the last reason it was not reachable. Otherwise
        // it was not there or the probe did not answer, and the probe's error, if there is one,
        // goes in brackets.
        m_error = last.value(QStringLiteral("found")).toBool()
                      ? last.value(QStringLiteral("describe")).toString()
                      : QStringLiteral("no item \"%1\" in any window%2").arg(name, m_error.isEmpty() ? QString() : QStringLiteral(" (") + m_error + QStringLiteral(")"));
        m_error += QStringLiteral("\n--- app log\n") + logTail(25) + grab(name);
    }
    return ok;
}

// Waits for the item, lets it settle, then moves, presses and releases with short pauses, as the
// app has to handle the motion before the press. It reports that the click was sent, not that it
// had an effect; callers check that themselves.
bool Seat::click(const QString &name, int timeoutMs, const QString &under)
{
    if (!waitReachable(name, timeoutMs, under))
        return false;
    // A menu that is still opening or laying out moves its rows: press where the item stays put
    // across two looks, as a hand waits for the menu to settle.
    QJsonObject at = ask(question(QStringLiteral("reach"), name, under));
    int x = at.value(QStringLiteral("x")).toInt();
    int y = at.value(QStringLiteral("y")).toInt();
    // The result of the wait is not used: after three seconds without rest the press goes to the
    // last place seen. Each round takes a pause of 40 ms and one question.
    TestEnv::waitFor(
        [&] {
            TestEnv::waitFor([] { return false; }, 40);
            const QJsonObject again = ask(question(QStringLiteral("reach"), name, under));
            const int ax = again.value(QStringLiteral("x")).toInt(), ay = again.value(QStringLiteral("y")).toInt();
            const bool still = ax == x && ay == y;
            // The newest place is kept even when it differs, so the next round compares with it
            // and the press uses it.
            x = ax;
            y = ay;
            return still;
        },
        3000);
    m_display->move(x, y);
    // The pointer's arrival is seen before the press, as a hand's would be.
    TestEnv::waitFor([] { return false; }, 30);
    m_display->button(true);
    m_display->button(false);
    TestEnv::waitFor([] { return false; }, 50);
    return true;
}

// The click is the first half. It ends with a 50 ms pause and leaves the pointer on the item, so a
// second press at the same spot follows soon enough to count as a double click.
bool Seat::doubleClick(const QString &name, int timeoutMs, const QString &under)
{
    if (!click(name, timeoutMs, under))
        return false;
    m_display->button(true);
    m_display->button(false);
    TestEnv::waitFor([] { return false; }, 50);
    return true;
}

// Clicks a chosen point of an item, given in screen coordinates, instead of the point the probe
// suggests. The point must lie in the item and must not be covered by another window.
bool Seat::clickPoint(const QString &name, QPointF global, int timeoutMs, const QString &under)
{
    if (!waitReachable(name, timeoutMs, under))
        return false;
    const QJsonObject at = ask(question(QStringLiteral("reach"), name, under));
    const QJsonArray item = at.value(QStringLiteral("item")).toArray();
    const QJsonArray window = at.value(QStringLiteral("window")).toArray();
    // The item's place is relative to its window and the window's to the screen, so they are
    // added: an item at 20,30 in a window at 100,50 starts at 120,80.
    const QRectF rect(window.at(0).toDouble() + item.at(0).toDouble(), window.at(1).toDouble() + item.at(1).toDouble(),
                      item.at(2).toDouble(), item.at(3).toDouble());
    const QPoint p = global.toPoint();
    if (!rect.contains(p)) {
        m_error = QStringLiteral("%1,%2 is outside \"%3\"").arg(p.x()).arg(p.y()).arg(name);
        return false;
    }
    QString title;
    // waitReachable looked at the probe's own point; this one may be covered even though that one
    // is free, so it is tested for itself.
    const unsigned long top = m_display->windowAt(p.x(), p.y(), &title);
    if (QString::number(top) != at.value(QStringLiteral("windowId")).toString()) {
        m_error = QStringLiteral("%1,%2 of \"%3\" is under the window \"%4\"").arg(p.x()).arg(p.y()).arg(name, title);
        return false;
    }
    m_display->move(p.x(), p.y());
    TestEnv::waitFor([] { return false; }, 30);
    m_display->button(true);
    m_display->button(false);
    TestEnv::waitFor([] { return false; }, 50);
    return true;
}

bool Seat::hover(QPoint global)
{
    if (!m_display) {
        m_error = QStringLiteral("no display");
        return false;
    }
    m_display->move(global.x(), global.y());
    return true;
}

// Moves to the point and turns the wheel there. A positive count scrolls down and a negative one
// up: 3 sends three notches down, -2 two up, and 0 just moves the pointer.
bool Seat::wheel(QPoint global, int notches)
{
    if (!m_display) {
        m_error = QStringLiteral("no display");
        return false;
    }
    m_display->move(global.x(), global.y());
    for (int i = 0; i < std::abs(notches); ++i)
        m_display->wheelNotch(notches > 0);
    return true;
}

// Presses at the first point, moves through the others and releases at the last. The button is
// released on the way out, as nothing between press and release can return early.
bool Seat::drag(const QList<QPoint> &path)
{
    if (path.size() < 2 || !m_display) {
        m_error = QStringLiteral("a drag needs two points");
        return false;
    }
    m_display->move(path.first().x(), path.first().y());
    TestEnv::waitFor([] { return false; }, 30);
    m_display->button(true);
    // Each step is seen on its own, as a hand's movement is.
    for (qsizetype i = 1; i < path.size(); ++i) {
        TestEnv::waitFor([] { return false; }, 20);
        m_display->move(path[i].x(), path[i].y());
    }
    TestEnv::waitFor([] { return false; }, 30);
    m_display->button(false);
    TestEnv::waitFor([] { return false; }, 50);
    return true;
}

// Double-clicks a bare point of the screen, without asking the probe what is there. The second
// press comes about 60 ms after the first: 20 ms held and 40 ms between.
bool Seat::doubleClickAt(QPoint global)
{
    if (!m_display) {
        m_error = QStringLiteral("no display");
        return false;
    }
    m_display->move(global.x(), global.y());
    TestEnv::waitFor([] { return false; }, 30);
    // Well inside any double-click time.
    for (int i = 0; i < 2; ++i) {
        m_display->button(true);
        TestEnv::waitFor([] { return false; }, 20);
        m_display->button(false);
        TestEnv::waitFor([] { return false; }, 40);
    }
    return true;
}

QPoint Seat::pointer()
{
    // -1,-1 lies outside the screen, so it cannot be taken for a real place of the pointer.
    return m_display ? m_display->pointer() : QPoint(-1, -1);
}

int Seat::pointerInputs() const
{
    return m_display ? m_display->pointerInputs : 0;
}

QImage Seat::screen()
{
    return m_display ? m_display->screen() : QImage();
}

namespace {

// Where the probe's answer on an item's reach puts it on the screen; empty when it is not shown.
QRect onScreen(const QJsonObject &r)
{
    const QJsonArray item = r.value(QStringLiteral("item")).toArray();
    const QJsonArray window = r.value(QStringLiteral("window")).toArray();
    // Both rectangles must have their four numbers; an answer that is empty or incomplete counts
    // as not shown.
    if (!r.value(QStringLiteral("shown")).toBool() || item.size() != 4 || window.size() != 4)
        return {};
    // Rounded outwards to whole pixels, so no edge is lost: from 10.4 to 20.6 becomes 10 to 21.
    return QRectF(item[0].toDouble() + window[0].toDouble(), item[1].toDouble() + window[1].toDouble(),
                  item[2].toDouble(), item[3].toDouble())
        .toAlignedRect();
}

} // namespace

QRect Seat::screenRect(const QString &name, const QString &under)
{
    return onScreen(ask(question(QStringLiteral("reach"), name, under)));
}

// Names and places of the shown items whose name starts with the prefix, taken from a single
// answer. placedQuestion and placedIn are its two halves, for a caller that posts now and reads
// later.
QList<std::pair<QString, QRect>> Seat::placed(const QString &prefix)
{
    return placedIn(ask(placedQuestion(prefix)));
}

QJsonObject Seat::placedQuestion(const QString &prefix)
{
    return {{QStringLiteral("op"), QStringLiteral("names")}, {QStringLiteral("prefix"), prefix}, {QStringLiteral("reach"), true}};
}

QList<std::pair<QString, QRect>> Seat::placedIn(const QJsonObject &answer)
{
    const QJsonArray names = answer.value(QStringLiteral("names")).toArray();
    const QJsonArray reach = answer.value(QStringLiteral("reach")).toArray();
    QList<std::pair<QString, QRect>> out;
    // The two arrays run side by side: entry i of "reach" belongs to name i. Items not on the
    // screen are left out, so the result may be shorter than the list of names.
    for (qsizetype i = 0; i < names.size() && i < reach.size(); ++i)
        if (const QRect r = onScreen(reach.at(i).toObject()); !r.isEmpty())
            out.append({names.at(i).toString(), r});
    return out;
}

// The keys go to whatever window has the keyboard, so the field must have the focus first. It
// stops at the first character no key gives; those before it have been typed by then. The seat
// must have been started.
bool Seat::typeText(const QString &text)
{
    for (const QChar ch : text) {
        if (!m_display->typeChar(ch)) {
            m_error = QStringLiteral("no key types '%1'").arg(ch);
            return false;
        }
    }
    TestEnv::waitFor([] { return false; }, 50);
    return true;
}

// Presses a chord such as "Ctrl+Shift+t". The names of the three modifiers are taken in any case;
// other parts go to XStringToKeysym as written, and that does tell "Return" from "return".
bool Seat::key(const QString &chord)
{
    QList<KeySym> keys;
    // '+' is the separator here, so the plus key has to be given by its keysym name, "plus".
    for (const QString &part : chord.split(QLatin1Char('+'))) {
        const QString lower = part.toLower();
        KeySym sym = NoSymbol;
        if (lower == QLatin1String("ctrl"))
            sym = XK_Control_L;
        else if (lower == QLatin1String("alt"))
            sym = XK_Alt_L;
        else if (lower == QLatin1String("shift"))
            sym = XK_Shift_L;
        else
            sym = XStringToKeysym(part.toLatin1().constData());
        if (sym == NoSymbol) {
            m_error = QStringLiteral("no key named %1").arg(part);
            return false;
        }
        keys.append(sym);
    }
    if (!m_display->chord(keys)) {
        m_error = QStringLiteral("no key code for %1").arg(chord);
        return false;
    }
    TestEnv::waitFor([] { return false; }, 50);
    return true;
}

// Reads one property of an item. Null is returned when the item is not found or the probe does not
// answer, which is thus distinct from a property that is false, 0 or empty.
QJsonValue Seat::read(const QString &name, const QString &prop, const QString &under)
{
    QJsonObject q = question(QStringLiteral("read"), name, under);
    q.insert(QStringLiteral("prop"), prop);
    const QJsonObject a = ask(q);
    return a.value(QStringLiteral("found")).toBool() ? a.value(QStringLiteral("value")) : QJsonValue();
}

bool Seat::shown(const QString &name, const QString &under)
{
    QJsonObject q = question(QStringLiteral("read"), name, under);
    q.insert(QStringLiteral("prop"), QStringLiteral("visible"));
    // Uses the "shown" field the probe adds to its answer, not the value of the "visible" property
    // that the question names.
    return ask(q).value(QStringLiteral("shown")).toBool();
}

bool Seat::waitValue(const QString &name, const QString &prop, const std::function<bool(const QJsonValue &)> &ok,
                     int timeoutMs, const QString &under)
{
    QJsonValue last;
    // The value is stored as it is tested, so the error below reports the one the condition last
    // turned down.
    if (TestEnv::waitFor([&] { return ok(last = read(name, prop, under)); }, timeoutMs))
        return true;
    // A JSON document has to be an array or an object, so the value is wrapped in an array to
    // print it: true appears as [true].
    m_error = QStringLiteral("\"%1\".%2 is %3").arg(name, prop, QString::fromUtf8(QJsonDocument(QJsonArray{last}).toJson(QJsonDocument::Compact)));
    m_error += QStringLiteral("\n--- app log\n") + logTail(25);
    return false;
}

bool Seat::waitShown(const QString &name, int timeoutMs, const QString &under)
{
    if (TestEnv::waitFor([&] { return shown(name, under); }, timeoutMs))
        return true;
    m_error = QStringLiteral("\"%1\" is not shown\n--- app log\n").arg(name) + logTail(25);
    return false;
}

bool Seat::waitHidden(const QString &name, int timeoutMs, const QString &under)
{
    if (TestEnv::waitFor([&] { return !shown(name, under); }, timeoutMs))
        return true;
    m_error = QStringLiteral("\"%1\" is still shown").arg(name);
    return false;
}

QStringList Seat::names(const QString &prefix)
{
    QStringList out;
    const QJsonArray names =
        ask({{QStringLiteral("op"), QStringLiteral("names")}, {QStringLiteral("prefix"), prefix}})
            .value(QStringLiteral("names"))
            .toArray();
    for (const QJsonValue &v : names)
        out << v.toString();
    return out;
}

QStringList Seat::spoken(const QString &name)
{
    QStringList out;
    const QJsonArray names =
        ask({{QStringLiteral("op"), QStringLiteral("spoken")}, {QStringLiteral("name"), name}})
            .value(QStringLiteral("names"))
            .toArray();
    for (const QJsonValue &v : names)
        out << v.toString();
    return out;
}

// One object for each entry the probe lists under that name, holding the properties asked for. A
// single question gets them together, so the rows fit each other even while the list is changing.
QList<QJsonObject> Seat::list(const QString &name, const QStringList &props)
{
    QList<QJsonObject> out;
    const QJsonArray items = ask({{QStringLiteral("op"), QStringLiteral("list")},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("props"), QJsonArray::fromStringList(props)}})
                                 .value(QStringLiteral("items"))
                                 .toArray();
    for (const QJsonValue &v : items)
        out << v.toObject();
    return out;
}

// The texts on the screen now. drawnQuestion and drawnIn are its two halves, so several seats can
// be asked at once and read afterwards.
QList<Seat::Drawn> Seat::drawn(const QString &under)
{
    return drawnIn(ask(drawnQuestion(under)));
}

QJsonObject Seat::drawnQuestion(const QString &under)
{
    QJsonObject q{{QStringLiteral("op"), QStringLiteral("texts")}};
    if (!under.isEmpty())
        q.insert(QStringLiteral("under"), under);
    return q;
}

// Turns the probe's answer into the texts a person could see, leaving out those covered by another
// window. It also resets m_textsRead and m_underWindows, which describe the latest reading and are
// used by the waiting methods for their verdict and messages. The seat must have its display.
QList<Seat::Drawn> Seat::drawnIn(const QJsonObject &answer)
{
    QList<Drawn> out;
    // An empty array means that nothing is drawn, a missing one that the app did not answer.
    // waitSeesNot depends on this difference.
    m_textsRead = answer.value(QStringLiteral("texts")).isArray();
    m_underWindows.clear();
    // Starts with the texts the probe itself reports as covered; those hidden by other windows are
    // added below.
    for (const QJsonValue &v : answer.value(QStringLiteral("covered")).toArray())
        m_underWindows << v.toString();
    const QJsonArray texts = answer.value(QStringLiteral("texts")).toArray();
    for (const QJsonValue &v : texts) {
        const QJsonObject t = v.toObject();
        const QJsonArray r = t.value(QStringLiteral("rect")).toArray();
        const QRectF rect(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble());
        const QPoint centre = rect.center().toPoint();
        // Another window of this display over the letters hides them.
        QString title;
        // Just the centre of the text is tested. A window over an edge leaves the text in the
        // list, and one over the middle takes it out.
        if (QString::number(m_display->windowAt(centre.x(), centre.y(), &title)) !=
            t.value(QStringLiteral("windowId")).toString()) {
            m_underWindows << QStringLiteral("\"%1\" under \"%2\"").arg(t.value(QStringLiteral("text")).toString(), title);
            continue;
        }
        out.append({t.value(QStringLiteral("text")).toString(), rect.toAlignedRect(),
                    t.value(QStringLiteral("whole")).toBool(), t.value(QStringLiteral("elided")).toBool()});
    }
    return out;
}

QStringList Seat::drawnTexts(const QString &under)
{
    QStringList out;
    for (const Drawn &d : drawn(under))
        out << d.text;
    return out;
}

namespace {

// Polls the drawn texts until the condition accepts them. The last reading goes back through
// "last", so an error lists exactly what was judged.
bool waitDrawn(Seat &seat, const std::function<bool(const QStringList &)> &ok, int timeoutMs, const QString &under,
               QStringList &last)
{
    return TestEnv::waitFor([&] { return ok(last = seat.drawnTexts(under)); }, timeoutMs);
}

QString drawnList(const QStringList &texts)
{
    QStringList quoted;
    // At most 60 texts are listed, to keep the message readable; more are marked by an ellipsis.
    // Line breaks become spaces so each text stays on one line.
    for (const QString &t : texts.mid(0, 60))
        quoted << QLatin1Char('"') + QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('"');
    return quoted.join(QStringLiteral(", ")) + (texts.size() > 60 ? QStringLiteral(", …") : QString());
}

} // namespace

// Waits for a drawn text equal to the whole of the given one; waitSeesPart accepts it inside a
// longer text.
bool Seat::waitSees(const QString &text, int timeoutMs, const QString &under)
{
    QStringList last;
    if (waitDrawn(*this, [&](const QStringList &t) { return t.contains(text); }, timeoutMs, under, last))
        return true;
    // The whole message, pictures included, is put together before it is assigned, so an error
    // that grab's question sets on the way does not replace it.
    m_error = QStringLiteral("\"%1\" is not drawn; the texts drawn: %2").arg(text, drawnList(last)) + underWindows() +
              grab(QStringLiteral("drawn"));
    return false;
}

bool Seat::waitSeesPart(const QString &part, int timeoutMs, const QString &under)
{
    QStringList last;
    const auto holds = [&](const QStringList &texts) {
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(part); });
    };
    if (waitDrawn(*this, holds, timeoutMs, under, last))
        return true;
    m_error = QStringLiteral("no drawn text holds \"%1\"; the texts drawn: %2").arg(part, drawnList(last)) +
              underWindows() + grab(QStringLiteral("drawn"));
    return false;
}

bool Seat::waitSeesNot(const QString &text, int timeoutMs, const QString &under)
{
    QStringList last;
    // An app that does not answer draws nothing readable: that is no proof the text went.
    if (waitDrawn(*this, [&](const QStringList &t) { return m_textsRead && !t.contains(text); }, timeoutMs, under, last))
        return true;
    // Tells the two reasons for failing apart: the text stayed, or the last reading got no answer
    // at all.
    m_error = (m_textsRead ? QStringLiteral("\"%1\" is still drawn").arg(text)
                           : QStringLiteral("the app did not answer while waiting for \"%1\" to go").arg(text)) +
              grab(QStringLiteral("drawn"));
    return false;
}

// Stricter than waitSees: the text must be drawn with no part cut off and not shortened with an
// ellipsis. One such drawing is enough, even if the same text is also drawn cut elsewhere.
bool Seat::waitSeesWhole(const QString &text, int timeoutMs, const QString &under)
{
    QList<Drawn> last;
    const bool seen = TestEnv::waitFor(
        [&] {
            last = drawn(under);
            return std::any_of(last.cbegin(), last.cend(),
                               [&](const Drawn &d) { return d.text == text && d.whole && !d.elided; });
        },
        timeoutMs);
    if (seen)
        return true;
    QStringList texts;
    // Marks each text with what is wrong with it, so the error shows whether the wanted one was
    // missing, shortened or cut.
    for (const Drawn &d : last) {
        texts << d.text + (d.elided ? QStringLiteral(" (shortened)") : QString()) +
                     (d.whole ? QString() : QStringLiteral(" (cut)"));
    }
    m_error = QStringLiteral("\"%1\" is not drawn in full; the texts drawn: %2").arg(text, drawnList(texts)) +
              underWindows() + grab(QStringLiteral("whole"));
    return false;
}

// Rests the pointer on an item until a tip starting with the given text is drawn. If none comes
// the pointer leaves and enters again, as a tip may need a fresh entry to appear.
bool Seat::waitTip(const QString &name, const QString &tip, int timeoutMs, const QString &under)
{
    QStringList last;
    const auto shows = [&] {
        // Searched in the whole app and not under the item's parent, because a tip may be drawn
        // elsewhere.
        last = drawnTexts();
        return std::any_of(last.cbegin(), last.cend(), [&](const QString &t) { return t.startsWith(tip); });
    };
    const bool seen = TestEnv::waitFor(
        [&] {
            // Asked anew in each round, since the item may move or appear while waiting.
            const QRect r = screenRect(name, under);
            if (r.isEmpty())
                return false;
            // Off the item by its left edge, then onto its middle.
            hover(QPoint(r.left() - 4, r.center().y()));
            // Gives a tip from an earlier round time to go, so it is not taken for a new one. If
            // it is still there after 1.5 seconds the round goes on regardless.
            TestEnv::waitFor([&] { return !shows(); }, 1500);
            hover(r.center());
            return TestEnv::waitFor(shows, 3000);
        },
        timeoutMs);
    if (seen)
        return true;
    m_error = QStringLiteral("resting on \"%1\" brings no tip \"%2\"; the texts drawn: %3")
                  .arg(name, tip, drawnList(last)) +
              underWindows() + grab(QStringLiteral("tip"));
    return false;
}

// Cuts the item out of a picture of the whole screen, so whatever lies over it is in the picture.
// A margin of 4 around an item at 100,100 of 50 by 20 gives a cut at 96,96 of 58 by 28. Null when
// the item is not shown.
QImage Seat::picture(const QString &name, const QString &under, int margin)
{
    const QRect r = screenRect(name, under);
    if (r.isEmpty())
        return {};
    return screen().copy(r.adjusted(-margin, -margin, margin, margin));
}

// Counts the pixels in which two pictures differ. It is meant for comparing an item before and
// after a step, where exact equality would be too strict.
int Seat::pixelsApart(const QImage &a, const QImage &b, int tolerance)
{
    // Pictures of different sizes can't be compared pixel by pixel, so both areas are added: 10 by
    // 10 against 10 by 12 gives 220, more than either has pixels.
    if (a.isNull() || a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Each colour is judged alone, and one beyond the tolerance is enough. With a
            // tolerance of 8, a red of 100 against 108 is the same and against 109 is different.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    }
    return n;
}

// Text for the end of an error message: what the latest reading found covered, at most 30 entries.
// It is empty when nothing was, so callers can add it without a check.
QString Seat::underWindows() const
{
    if (m_underWindows.isEmpty())
        return {};
    return QStringLiteral("\n--- hidden: ") + m_underWindows.mid(0, 30).join(QStringLiteral(", "));
}
