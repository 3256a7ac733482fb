/*
 * Asks for a window to be left out of the taskbar and the pager through its _NET_WM_STATE. An
 * unmapped window gets the states written into its property, while a mapped one has them requested
 * by a message to the root window. Both go out on Qt's own X11 connection, and without one nothing
 * happens.
 */
#include "X11Panels.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atomOf(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

} // namespace

void X11Panels::keepOffTaskbar(QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    // winId() would create a missing native window, so one without a handle is left alone: the
    // call has an effect only after creation.
    if (!window || !c || !window->handle())
        return;
    // Asked once per process; a failed lookup is kept too, and later calls then return early.
    static const xcb_atom_t state = atomOf(c, "_NET_WM_STATE");
    static const xcb_atom_t skipTaskbar = atomOf(c, "_NET_WM_STATE_SKIP_TASKBAR");
    static const xcb_atom_t skipPager = atomOf(c, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    // A failed reply counts as unmapped.
    const bool mapped = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
    free(a);
    if (!mapped) {
        // Qt keeps the states it does not know of when it maps the window.
        QList<xcb_atom_t> states;
        // The write below replaces the whole list, so the states already set are read first.
        xcb_get_property_reply_t *p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (p && p->format == 32) {
            const auto *ids = static_cast<const xcb_atom_t *>(xcb_get_property_value(p));
            // The length is in bytes: 12 bytes hold 3 atoms.
            for (int i = 0; i < xcb_get_property_value_length(p) / 4; ++i)
                states.append(ids[i]);
        }
        free(p);
        for (const xcb_atom_t s : {skipTaskbar, skipPager})
            if (!states.contains(s))
                states.append(s);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                            states.constData());
    } else {
        // A mapped window's states are the window manager's to change.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = id;
        e.type = state;
        e.data.data32[0] = 1; // add
        e.data.data32[1] = skipTaskbar;
        e.data.data32[2] = skipPager;
        e.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&e));
    }
    // xcb only queues requests; without the flush this one could wait in the buffer.
    xcb_flush(c);
}
