/*
 * Appends one line of text to log for each injected action and reports success. Moves and modifier
 * keys also update the state that pointer(), controlHeld() and altHeld() answer from, and a test
 * can set those fields directly.
 */
#pragma once
// Records what remote control injected, for tests; the pointer and modifiers are scripted.

#include "InputInjector.h"

#include <QStringList>

class FakeInputInjector final : public InputInjector
{
public:
    QString refusal() const override { return refusalText; }
    bool moveTo(QPoint global) override
    {
        at = global;
        log << QStringLiteral("move %1,%2").arg(global.x()).arg(global.y());
        return true;
    }
    bool button(Button which, bool down) override
    {
        // Left is 0, Right 1 and Other 2, so a right press logs "1 down".
        log << QStringLiteral("%1 %2").arg(int(which)).arg(down ? u"down" : u"up");
        return true;
    }
    bool wheel(int lines) override
    {
        log << QStringLiteral("wheel %1").arg(lines);
        return true;
    }
    bool key(int vk, bool down) override
    {
        // The plain, left and right codes share one flag, so releasing either side clears it.
        if (vk == 17 || vk == 162 || vk == 163)
            ctrl = down;
        if (vk == 18 || vk == 164 || vk == 165)
            alt = down;
        log << QStringLiteral("key %1 %2").arg(vk).arg(down ? u"down" : u"up");
        return true;
    }
    std::optional<QPoint> pointer() const override { return at; }
    bool controlHeld() const override { return ctrl; }
    bool altHeld() const override { return alt; }

    QString refusalText;
    QStringList log;
    QPoint at;
    bool ctrl = false;
    bool alt = false;
};
