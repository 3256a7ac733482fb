#pragma once
// Alt pressed and released on its own, quickly, with nothing else touched meanwhile: the
// meeting turns such a press into a toggle of its controls.

#include <QtGlobal>

struct MtAltAlone
{
    static constexpr quint64 kMaxHoldMs = 600;

    bool down = false;
    bool spoiled = false;
    quint64 at = 0;

    // Alt went down; `othersHeld` is Shift, Control or Meta held or a mouse button pressed.
    void press(quint64 now, bool othersHeld);
    // Another key, another modifier or a mouse press while Alt is held.
    void spoil();
    // Alt went up; true when the press counts as Alt alone.
    bool release(quint64 now, bool othersHeld);
};
