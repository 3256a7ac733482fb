/*
 * Turns key chords into passive key grabs on the X root window and reports a press by its id.
 * add() translates a Qt key to a keysym, then to a keycode, and grabs it once for each combination
 * of Caps Lock and Num Lock, since X matches the modifier state exactly. The accepted grabs go
 * into m_grabs, which nativeEventFilter() compares with incoming key presses and removeAll()
 * empties. Without a connection add() returns false.
 */
#include "X11HotKeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr quint32 kNumLockSym = 0xff7f;

bool onX11()
{
    return qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

} // namespace

// The root argument counts only with a connection passed in; for the app's own connection the
// first screen's root replaces it.
X11HotKeys::X11HotKeys(xcb_connection_t *connection, quint32 root)
    : m_connection(connection)
    , m_root(root)
{
    if (!m_connection && onX11()) {
        m_connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        if (m_connection) {
            const xcb_setup_t *setup = xcb_get_setup(m_connection);
            m_root = xcb_setup_roots_iterator(setup).data->root;
        }
    }
    if (m_connection) {
        m_symbols = xcb_key_symbols_alloc(m_connection);
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installNativeEventFilter(this);
    }
}

X11HotKeys::~X11HotKeys()
{
    // The ungrabs need the connection, so one passed in must outlive this object.
    removeAll();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

QString X11HotKeys::unavailable() const
{
    return m_connection ? QString() : kNotHere;
}

// Letters map to the lower-case symbol, so Key_A gives 'a'. Digits and the listed punctuation have
// the same value in Qt and X, and F5 gives 0xffbe + 4 = 0xffc2. Plus shares the '=' key, as on a
// US layout. A result of 0 makes add() fail.
quint32 X11HotKeys::keysym(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32('a' + (key - Qt::Key_A));
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space || key == Qt::Key_BracketLeft ||
        key == Qt::Key_BracketRight || key == Qt::Key_Minus || key == Qt::Key_Equal || key == Qt::Key_Plus)
        return key == Qt::Key_Plus ? quint32('=') : quint32(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0xffbe + quint32(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    default:
        return 0;
    }
}

quint16 X11HotKeys::lockMask() const
{
    // Num Lock sits on whichever modifier the keyboard map gives it.
    quint16 mask = 0;
    xcb_keycode_t *codes = m_symbols ? xcb_key_symbols_get_keycode(m_symbols, kNumLockSym) : nullptr;
    if (!codes)
        return 0;
    xcb_get_modifier_mapping_reply_t *map =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (map) {
        const xcb_keycode_t *keys = xcb_get_modifier_mapping_keycodes(map);
        const int per = map->keycodes_per_modifier;
        // The map is eight rows of per keycodes, one row for each modifier bit. A Num Lock keycode
        // in row 4 gives 1 << 4 = 16, which is Mod2. Empty slots hold 0 and cannot match, because
        // the inner loop stops at the 0 that ends codes.
        for (int m = 0; m < 8; ++m) {
            for (int k = 0; k < per; ++k) {
                for (xcb_keycode_t *c = codes; *c; ++c) {
                    if (keys[m * per + k] == *c)
                        mask = quint16(1u << m);
                }
            }
        }
        std::free(map);
    }
    std::free(codes);
    return mask;
}

bool X11HotKeys::add(int id, QKeyCombination chord)
{
    if (!m_connection || !m_symbols)
        return false;
    const quint32 sym = keysym(chord.key());
    xcb_keycode_t *codes = sym ? xcb_key_symbols_get_keycode(m_symbols, sym) : nullptr;
    if (!codes || !codes[0]) {
        std::free(codes);
        return false;
    }
    const xcb_keycode_t code = codes[0];
    std::free(codes);
    quint16 mods = 0;
    const Qt::KeyboardModifiers m = chord.keyboardModifiers();
    if (m & Qt::ShiftModifier)
        mods |= XCB_MOD_MASK_SHIFT;
    if (m & Qt::ControlModifier)
        mods |= XCB_MOD_MASK_CONTROL;
    if (m & Qt::AltModifier)
        mods |= XCB_MOD_MASK_1;
    if (m & Qt::MetaModifier)
        mods |= XCB_MOD_MASK_4;
    const quint16 numLock = lockMask();
    QList<Grab> made;
    bool ok = true;
    // Ctrl+Shift+A has mods 5; with Num Lock on 16 the grabs are 5, 7, 21 and 23. When lockMask()
    // returns 0 the list repeats itself, and the seen check leaves just 5 and 7.
    for (const quint16 extra :
         {quint16(0), quint16(XCB_MOD_MASK_LOCK), numLock, quint16(XCB_MOD_MASK_LOCK | numLock)}) {
        const quint16 all = mods | extra;
        bool seen = false;
        for (const Grab &g : made)
            seen = seen || g.mods == all;
        if (seen)
            continue;
        xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, all, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The check waits for the server's answer; it reports an error when, for example, another
        // client already holds this key and modifier pair.
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            ok = false;
            break;
        }
        made.append({id, code, all});
    }
    if (!ok) {
        // Half a chord is no hot key: the variants already grabbed go again.
        for (const Grab &g : made)
            xcb_ungrab_key(m_connection, g.keycode, m_root, g.mods);
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.append(made);
    xcb_flush(m_connection);
    return true;
}

void X11HotKeys::removeAll()
{
    if (!m_connection)
        return;
    for (const Grab &g : std::as_const(m_grabs))
        xcb_ungrab_key(m_connection, g.keycode, m_root, g.mods);
    m_grabs.clear();
    xcb_flush(m_connection);
}

bool X11HotKeys::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by a client with SendEvent, so it is masked off before the
    // comparison.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (key->root != m_root)
        return false;
    // Pointer buttons held with the key do not change the chord.
    const quint16 state = key->state & 0xff;
    for (const Grab &g : std::as_const(m_grabs)) {
        if (g.keycode == key->detail && g.mods == state) {
            // With no handler set the press is still swallowed. Returning at once also ends the
            // walk over m_grabs, which a handler could have changed.
            if (pressed)
                pressed(g.id);
            return true;
        }
    }
    return false;
}
