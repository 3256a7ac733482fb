/*
 * Catches pointer and key input for a layer window through an invisible X window of its own, the
 * catcher, kept below the app's floating panels so that they stay clickable. hold() creates or
 * moves the catcher and may grab the keyboard; release() unmaps it but keeps it for the next hold.
 * While held, the native event filter turns the catcher's X events into calls of pointer and
 * keyPressed. stack() orders the layer itself, and restack() then puts the catcher back in its
 * place.
 */
#include "X11InkSurface.h"

#include "LinuxWindowStates.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <string>

namespace {

xcb_connection_t *appConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The root's child that holds the window: its frame under a window manager.
xcb_window_t topOf(xcb_connection_t *c, xcb_window_t w, xcb_window_t root)
{
    // Climbs one parent at a time. For a window inside a frame, the first pass moves up to the
    // frame, and the second finds the root as its parent and returns the frame. The depth limit
    // bounds the number of round trips to the server.
    for (int depth = 0; depth < 8 && w != XCB_WINDOW_NONE; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root)
            return w;
        w = parent;
    }
    return XCB_WINDOW_NONE;
}

// The keys the layer acts on, from their X key symbols.
int qtKey(xcb_keysym_t sym)
{
    switch (sym) {
    case 0xff1b:
        return Qt::Key_Escape;
    case 0xffff:
        return Qt::Key_Delete;
    case 0xff08:
        return Qt::Key_Backspace;
    default:
        break;
    }
    // Both cases give the same key, for example 'c' and 'C' both Qt::Key_C; Shift is reported
    // apart, by modifiersOf. A result of 0 means the key is not passed on.
    if (sym >= 'a' && sym <= 'z')
        return Qt::Key_A + int(sym - 'a');
    if (sym >= 'A' && sym <= 'Z')
        return Qt::Key_A + int(sym - 'A');
    return 0;
}

// Only Shift and Control are carried over; other modifiers are dropped.
Qt::KeyboardModifiers modifiersOf(uint16_t state)
{
    Qt::KeyboardModifiers m;
    if (state & XCB_MOD_MASK_SHIFT)
        m |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        m |= Qt::ControlModifier;
    return m;
}

Qt::MouseButtons buttonsOf(uint16_t state)
{
    Qt::MouseButtons b;
    if (state & XCB_BUTTON_MASK_1)
        b |= Qt::LeftButton;
    if (state & XCB_BUTTON_MASK_2)
        b |= Qt::MiddleButton;
    if (state & XCB_BUTTON_MASK_3)
        b |= Qt::RightButton;
    return b;
}

Qt::MouseButton buttonOf(uint8_t detail)
{
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    // Further buttons, among them the wheel's, which X reports as buttons, have no pointer notice.
    default:
        return Qt::NoButton;
    }
}

} // namespace

X11InkSurface::~X11InkSurface()
{
    // The surface may outlive the application object, in which case there is nothing to remove the
    // filter from.
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

// A compositing manager announces itself by owning a selection, so an atom that does not exist or
// has no owner means none runs. Without X the answer is true.
bool X11InkSurface::compositing() const
{
    xcb_connection_t *c = appConnection();
    if (!c)
        return true;
    // The screen Qt's windows live on; one X screen per display is the rule today.
    const std::string name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t a = atom->atom;
    free(atom);
    if (a == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}

// Can be called again while held, to follow a moved or resized layer or to change the key grab.
// False means nothing was done, for example because the layer is not exposed yet.
bool X11InkSurface::hold(QWindow *layer, bool keys)
{
    xcb_connection_t *c = appConnection();
    if (!c || !layer || !layer->isExposed())
        return false;
    const xcb_window_t root = rootOf(c);
    const QRect g = layer->geometry();
    const qreal dpr = layer->devicePixelRatio();
    // Qt's geometry is in logical pixels and X works in device pixels: at a ratio of 2, 800 x 600
    // at (100, 50) becomes 1600 x 1200 at (200, 100).
    const QRect r(qRound(g.x() * dpr), qRound(g.y() * dpr), qRound(g.width() * dpr), qRound(g.height() * dpr));
    if (!m_catcher) {
        m_catcher = xcb_generate_id(c);
        // The values must follow the order of their mask bits: override-redirect first, then the
        // events. Override-redirect keeps a window manager from framing or placing the catcher.
        const uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(c, 0, m_catcher, root, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()),
                          uint16_t(r.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        m_symbols = xcb_key_symbols_alloc(c);
    } else {
        // A negative position survives the cast, because X reads the low 16 bits as a signed
        // number.
        const uint32_t frame[] = {uint32_t(r.x()), uint32_t(r.y()), uint32_t(r.width()), uint32_t(r.height())};
        xcb_configure_window(
            c, m_catcher,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, frame);
    }
    if (!m_filtering && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    m_layer = layer;
    // Mapped before the grab below, since X refuses a keyboard grab on a window that is not
    // viewable.
    xcb_map_window(c, m_catcher);
    restack();
    // m_keys records whether the grab succeeded, not what was asked for, so after a refusal it
    // still differs from keys. The grab's owner-events argument is 0, so keys are reported to the
    // catcher even while another window of the app has the focus.
    if (keys != m_keys || !m_held) {
        if (keys) {
            // Escape and the editing keys reach the layer wherever the focus is.
            xcb_grab_keyboard_reply_t *grab = xcb_grab_keyboard_reply(
                c, xcb_grab_keyboard(c, 0, m_catcher, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            // Another program may hold the keyboard a moment; the next hold tries again.
            m_keys = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
            free(grab);
        } else {
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            m_keys = false;
        }
    }
    xcb_flush(c);
    m_held = true;
    return true;
}

// Puts the catcher right below the app's lowest floating window, or on top of everything if there
// is none. The last request is not flushed here; hold() and stack() do that.
void X11InkSurface::restack()
{
    xcb_connection_t *c = appConnection();
    if (!c || !m_catcher)
        return;
    const xcb_window_t root = rootOf(c);
    // The frames of the app's other floating windows; the lowest of them in the stack.
    QList<xcb_window_t> panels;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        // Windows transparent for input take no clicks, so the catcher need not stay below them.
        if (w == m_layer || !w->isVisible() || !w->handle() || !(w->flags() & Qt::WindowStaysOnTopHint) ||
            (w->flags() & Qt::WindowTransparentForInput))
            continue;
        // A stacking request needs a sibling of the catcher, that is a child of the root, so the
        // frame is used and not the window inside it.
        if (const xcb_window_t top = topOf(c, xcb_window_t(w->winId()), root))
            panels.append(top);
    }
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    xcb_window_t lowest = XCB_WINDOW_NONE;
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        // X lists children from bottom to top, so the first match is the lowest panel.
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !lowest; ++i)
            if (panels.contains(children[i]))
                lowest = children[i];
        free(tree);
    }
    if (lowest) {
        const uint32_t values[] = {lowest, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, m_catcher, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, m_catcher, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
}

void X11InkSurface::stack(QWindow *layer)
{
    xcb_connection_t *c = appConnection();
    if (!layer || !layer->handle() || !c)
        return;
    // A window manager keeps the app's always-on-top windows above the others: lowest among
    // them is right.
    if (LinuxWindowStates::windowManaged()) {
        layer->lower();
        return;
    }
    // Without one, nothing orders the stack but us: the layer goes on top, then the app's
    // floating windows above it, each in the order they stand now.
    const xcb_window_t root = rootOf(c);
    QList<xcb_window_t> panels;
    // Unlike in restack(), windows transparent for input count here, as they must still be seen
    // above the layer.
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w == layer || !w->isVisible() || !w->handle() || !(w->flags() & Qt::WindowStaysOnTopHint))
            continue;
        if (const xcb_window_t top = topOf(c, xcb_window_t(w->winId()), root))
            panels.append(top);
    }
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, xcb_window_t(layer->winId()), XCB_CONFIG_WINDOW_STACK_MODE, above);
    if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        // Raising from bottom to top keeps the panels' order: with A below B, the layer goes up,
        // then A, then B, and the result is layer, A, B.
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (panels.contains(children[i]))
                xcb_configure_window(c, children[i], XCB_CONFIG_WINDOW_STACK_MODE, above);
        free(tree);
    }
    // Raising the layer put it above the catcher, which has to return to just below the panels.
    if (m_held)
        restack();
    xcb_flush(c);
}

void X11InkSurface::release()
{
    if (!m_held)
        return;
    // Cleared first, so that catcher events still queued are no longer handled by the filter.
    m_held = false;
    m_layer.clear();
    if (xcb_connection_t *c = appConnection()) {
        // Ungrabs only what hold() really obtained.
        if (m_keys)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        m_keys = false;
        if (m_catcher)
            xcb_unmap_window(c, m_catcher);
        xcb_flush(c);
    }
}

// Returning true consumes the event, so Qt does not see it; everything not meant for the catcher
// passes through.
bool X11InkSurface::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (!m_held || !m_catcher || type != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The mask strips the top bit, which marks events sent by another client.
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto *b = reinterpret_cast<xcb_button_press_event_t *>(event);
        if (b->event != m_catcher)
            return false;
        const Qt::MouseButton button = buttonOf(b->detail);
        if (pointer && button != Qt::NoButton) {
            InkPointer p;
            const bool press = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
            p.kind = press ? InkPointer::Kind::Press : InkPointer::Kind::Release;
            // Undoes the scaling of hold(). The catcher covers the layer exactly, so its event
            // coordinates are the layer's own: x 300 at a ratio of 2 is 150.
            const qreal dpr = m_layer ? m_layer->devicePixelRatio() : 1;
            p.at = QPointF(b->event_x / dpr, b->event_y / dpr);
            p.button = button;
            // The state is from before the event.
            p.buttons = press ? buttonsOf(b->state) | button : buttonsOf(b->state) & ~Qt::MouseButtons(button);
            p.modifiers = modifiersOf(b->state);
            pointer(p);
        }
        return true;
    }
    case XCB_MOTION_NOTIFY: {
        auto *m = reinterpret_cast<xcb_motion_notify_event_t *>(event);
        if (m->event != m_catcher)
            return false;
        if (pointer) {
            InkPointer p;
            p.kind = InkPointer::Kind::Move;
            const qreal dpr = m_layer ? m_layer->devicePixelRatio() : 1;
            p.at = QPointF(m->event_x / dpr, m->event_y / dpr);
            p.buttons = buttonsOf(m->state);
            p.modifiers = modifiersOf(m->state);
            pointer(p);
        }
        return true;
    }
    case XCB_KEY_PRESS: {
        auto *k = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (k->event != m_catcher || !m_symbols)
            return false;
        // Column 0 is the symbol without Shift, so Shift+A still looks up as 'a'.
        const int qt = qtKey(xcb_key_symbols_get_keysym(m_symbols, k->detail, 0));
        if (qt && keyPressed)
            keyPressed(qt, modifiersOf(k->state));
        // Keys without a mapping are consumed as well, so they do not reach Qt while the grab
        // lasts.
        return true;
    }
    default:
        return false;
    }
}
