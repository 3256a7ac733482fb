#include "DisplayKeys.h"

#include <QSet>

#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>

namespace {

struct KeyDisplay
{
    xcb_connection_t *c = nullptr;
    QSet<int> modifiers;
};

KeyDisplay *keyDisplay()
{
    static KeyDisplay *d = [] {
        if (!std::getenv("DISPLAY"))
            return static_cast<KeyDisplay *>(nullptr);
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return static_cast<KeyDisplay *>(nullptr);
        }
        auto *out = new KeyDisplay{c, {}};
        // The keys the server maps to modifiers (Shift, Control, Alt, Meta, locks) do not count.
        xcb_get_modifier_mapping_reply_t *map = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        if (map) {
            const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(map);
            const int n = xcb_get_modifier_mapping_keycodes_length(map);
            for (int i = 0; i < n; ++i)
                if (codes[i])
                    out->modifiers.insert(codes[i]);
            free(map);
        }
        return out;
    }();
    return d;
}

} // namespace

bool DisplayKeys::otherKeyDown()
{
    static std::mutex lock;
    std::lock_guard g(lock);
    KeyDisplay *d = keyDisplay();
    if (!d)
        return false;
    xcb_query_keymap_reply_t *keys = xcb_query_keymap_reply(d->c, xcb_query_keymap(d->c), nullptr);
    if (!keys)
        return false;
    bool down = false;
    for (int code = 8; code < 256 && !down; ++code)
        if ((keys->keys[code / 8] >> (code % 8)) & 1)
            down = !d->modifiers.contains(code);
    free(keys);
    return down;
}

bool DisplayKeys::buttonDown()
{
    static std::mutex lock;
    std::lock_guard g(lock);
    KeyDisplay *d = keyDisplay();
    if (!d)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(d->c)).data;
    if (!screen)
        return false;
    xcb_query_pointer_reply_t *p = xcb_query_pointer_reply(d->c, xcb_query_pointer(d->c, screen->root), nullptr);
    if (!p)
        return false;
    const bool down = p->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                                 XCB_BUTTON_MASK_5);
    free(p);
    return down;
}
