/*
 * Injects pointer and key events through XTest on a private display connection and reads pointer,
 * focus and modifier state back from the server. The constructor leaves either an open m_display
 * with an empty m_refusal, or a null m_display with the reason; the other methods that need the
 * display test it first. Injected events are followed by XFlush, since Xlib could otherwise hold
 * the requests in its buffer. On a screen without a window manager, a button press first moves the
 * keyboard focus.
 */
#include "X11InputInjector.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace {

// Whether a window manager runs on the screen: it alone redirects the root's children.
bool managed(Display *d)
{
    // all_event_masks joins the selections of all clients, and the server lets one client at a
    // time select SubstructureRedirectMask on a window, so the bit shows that some client acts as
    // manager.
    XWindowAttributes a{};
    return XGetWindowAttributes(d, DefaultRootWindow(d), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

// Without a window manager nothing moves the keyboard to a clicked window: the click gives it
// the focus as a manager would, to the top-level window under the pointer, or asks it to take
// the focus where it says it does so itself.
void focusClicked(Display *d)
{
    const Window root = DefaultRootWindow(d);
    Window rootBack = 0;
    Window child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(d, root, &rootBack, &child, &rx, &ry, &wx, &wy, &mask) || !child)
        return;
    XWindowAttributes a{};
    // child is the root's direct child under the pointer. Override-redirect windows such as menus
    // are left without focus, and an unviewable window would make XSetInputFocus fail with a
    // BadMatch error.
    if (!XGetWindowAttributes(d, child, &a) || a.override_redirect || a.map_state != IsViewable ||
        a.c_class != InputOutput)
        return;
    bool takesInput = true;
    if (XWMHints *hints = XGetWMHints(d, child)) {
        if (hints->flags & InputHint)
            takesInput = hints->input;
        XFree(hints);
    }
    Atom *protocols = nullptr;
    int count = 0;
    bool takesFocus = false;
    const Atom takeFocus = XInternAtom(d, "WM_TAKE_FOCUS", False);
    if (XGetWMProtocols(d, child, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            takesFocus = takesFocus || protocols[i] == takeFocus;
        XFree(protocols);
    }
    // The two steps are independent: a window that takes input and lists WM_TAKE_FOCUS gets both,
    // one with the input hint false and WM_TAKE_FOCUS gets just the message, and one with neither
    // gets nothing.
    if (takesInput)
        XSetInputFocus(d, child, RevertToPointerRoot, CurrentTime);
    if (takesFocus) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = child;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(takeFocus);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, child, False, NoEventMask, &e);
    }
}

} // namespace

X11InputInjector::X11InputInjector(const QByteArray &displayName)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display) {
        m_refusal = QStringLiteral("Remote control could not reach the X display.");
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        m_refusal =
            QStringLiteral("The X server has no XTest extension, so remote control cannot move the mouse or type.");
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

X11InputInjector::~X11InputInjector()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11InputInjector::moveTo(QPoint global)
{
    if (!m_display)
        return false;
    // Screen -1: the screen the pointer is on, in root coordinates across all monitors.
    const bool ok = XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XFlush(m_display);
    return ok;
}

bool X11InputInjector::button(Button which, bool down)
{
    if (!m_display)
        return false;
    // X numbers the middle button 2 and the right one 3; Other becomes the middle button.
    const unsigned number = which == Button::Left ? 1 : which == Button::Right ? 3 : 2;
    // Focus is requested before the press, so that keys typed after the click go to the clicked
    // window. Releases leave it alone.
    if (down && !managed(m_display))
        focusClicked(m_display);
    const bool ok = XTestFakeButtonEvent(m_display, number, down, CurrentTime);
    XFlush(m_display);
    return ok;
}

bool X11InputInjector::wheel(int lines)
{
    if (!m_display || lines == 0)
        return false;
    // Buttons 4 and 5 are one wheel step up and down.
    const unsigned number = lines > 0 ? 4 : 5;
    bool ok = true;
    // A wheel step is a press and a release together: wheel(-3) clicks button 5 three times. The
    // loop stops at the first failure.
    for (int i = 0; i < std::abs(lines) && ok; ++i)
        ok = XTestFakeButtonEvent(m_display, number, True, CurrentTime) &&
             XTestFakeButtonEvent(m_display, number, False, CurrentTime);
    XFlush(m_display);
    return ok;
}

// Letters give the lower-case symbol, as Shift arrives as a key of its own. The ranges are
// offsets: 116 gives XK_F1 + 4 = XK_F5 and 99 gives XK_KP_3. The portal injector uses this table
// too, so a change here affects both.
unsigned long X11InputInjector::keysymFor(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= 112 && vk <= 123)
        return XK_F1 + (vk - 112);
    if (vk >= 96 && vk <= 105)
        return XK_KP_0 + (vk - 96);
    switch (vk) {
    case 8:
        return XK_BackSpace;
    case 9:
        return XK_Tab;
    case 13:
        return XK_Return;
    // The side-neutral codes 16, 17 and 18 press the left key.
    case 16:
    case 160:
        return XK_Shift_L;
    case 161:
        return XK_Shift_R;
    case 17:
    case 162:
        return XK_Control_L;
    case 163:
        return XK_Control_R;
    case 18:
    case 164:
        return XK_Alt_L;
    case 165:
        return XK_Alt_R;
    case 20:
        return XK_Caps_Lock;
    case 27:
        return XK_Escape;
    case 32:
        return XK_space;
    case 33:
        return XK_Page_Up;
    case 34:
        return XK_Page_Down;
    case 35:
        return XK_End;
    case 36:
        return XK_Home;
    case 37:
        return XK_Left;
    case 38:
        return XK_Up;
    case 39:
        return XK_Right;
    case 40:
        return XK_Down;
    case 45:
        return XK_Insert;
    case 46:
        return XK_Delete;
    case 106:
        return XK_KP_Multiply;
    case 107:
        return XK_KP_Add;
    case 109:
        return XK_KP_Subtract;
    case 110:
        return XK_KP_Decimal;
    case 111:
        return XK_KP_Divide;
    case 144:
        return XK_Num_Lock;
    case 186:
        return XK_semicolon;
    case 187:
        return XK_equal;
    case 188:
        return XK_comma;
    case 189:
        return XK_minus;
    case 190:
        return XK_period;
    case 191:
        return XK_slash;
    case 192:
        return XK_grave;
    case 219:
        return XK_bracketleft;
    case 220:
        return XK_backslash;
    case 221:
        return XK_bracketright;
    case 222:
        return XK_apostrophe;
    case 226:
        return XK_less;
    default:
        return 0;
    }
}

bool X11InputInjector::key(int vk, bool down)
{
    if (!m_display)
        return false;
    const KeySym sym = keysymFor(vk);
    if (!sym)
        return false;
    // The key that carries this symbol in the current layout.
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    // 0 means that no key in the layout carries the symbol, and nothing is sent.
    if (!code)
        return false;
    const bool ok = XTestFakeKeyEvent(m_display, code, down, CurrentTime);
    XFlush(m_display);
    return ok;
}

std::optional<QPoint> X11InputInjector::pointer() const
{
    if (!m_display)
        return std::nullopt;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    // False means the pointer is on another screen than this root, so there is no position to
    // give.
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return std::nullopt;
    return QPoint(rootX, rootY);
}

std::optional<quint64> X11InputInjector::keyboardWindow() const
{
    if (!m_display)
        return std::nullopt;
    Window focus = 0;
    int revert = 0;
    // Both special focus values are answered with 0, not nullopt, which is kept for a missing
    // display.
    XGetInputFocus(m_display, &focus, &revert);
    // None drops the keys; PointerRoot sends them to the window under the pointer.
    if (focus == PointerRoot || focus == 0)
        return 0;
    return quint64(focus);
}

// XQueryPointer is called for its mask, which holds the modifier and button bits as the server
// sees them; the positions are discarded. Without a display the result 0 reads as nothing held.
unsigned X11InputInjector::modifierMask() const
{
    if (!m_display)
        return 0;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return mask;
}

bool X11InputInjector::controlHeld() const
{
    return modifierMask() & ControlMask;
}

bool X11InputInjector::altHeld() const
{
    return modifierMask() & Mod1Mask;
}
