// The calls the app makes into X11's extension libraries (XTest for remote control, the screen
// saver's idle time, xcb's key symbols for the global keys and the drawing layer), each
// forwarding to its library opened on the first call. Linking them had the loader map and bind
// them at every start, before any of those features is used.
// Without a library the calls answer their type's empty value: XTest and the screen saver then
// report no extension, and the key symbols no table, which is each caller's path for their absence.

#include "LazyLibrary.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <xcb/xcb_keysyms.h>

namespace {

TANDRO_LAZY_LIBRARY(xtest, "libXtst.so.6")
TANDRO_LAZY_LIBRARY(screenSaver, "libXss.so.1")
TANDRO_LAZY_LIBRARY(keySymbols, "libxcb-keysyms.so.1")

} // namespace

TANDRO_LAZY_CALL(xtest, Bool, XTestQueryExtension, (Display * display, int *event, int *error, int *major, int *minor),
                 (display, event, error, major, minor))
TANDRO_LAZY_CALL(xtest, int, XTestFakeKeyEvent,
                 (Display * display, unsigned int keycode, Bool press, unsigned long delay),
                 (display, keycode, press, delay))
TANDRO_LAZY_CALL(xtest, int, XTestFakeButtonEvent,
                 (Display * display, unsigned int button, Bool press, unsigned long delay),
                 (display, button, press, delay))
TANDRO_LAZY_CALL(xtest, int, XTestFakeMotionEvent, (Display * display, int screen, int x, int y, unsigned long delay),
                 (display, screen, x, y, delay))

TANDRO_LAZY_CALL(screenSaver, Bool, XScreenSaverQueryExtension, (Display * display, int *event, int *error),
                 (display, event, error))
TANDRO_LAZY_CALL(screenSaver, XScreenSaverInfo *, XScreenSaverAllocInfo, (void), ())
TANDRO_LAZY_CALL(screenSaver, Status, XScreenSaverQueryInfo,
                 (Display * display, Drawable drawable, XScreenSaverInfo *info), (display, drawable, info))

TANDRO_LAZY_CALL(keySymbols, xcb_key_symbols_t *, xcb_key_symbols_alloc, (xcb_connection_t * c), (c))
TANDRO_LAZY_CALL(keySymbols, void, xcb_key_symbols_free, (xcb_key_symbols_t * symbols), (symbols))
TANDRO_LAZY_CALL(keySymbols, xcb_keysym_t, xcb_key_symbols_get_keysym,
                 (xcb_key_symbols_t * symbols, xcb_keycode_t keycode, int col), (symbols, keycode, col))
TANDRO_LAZY_CALL(keySymbols, xcb_keycode_t *, xcb_key_symbols_get_keycode,
                 (xcb_key_symbols_t * symbols, xcb_keysym_t keysym), (symbols, keysym))
