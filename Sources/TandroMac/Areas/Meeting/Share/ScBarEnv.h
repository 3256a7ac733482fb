#pragma once
// What the share bar samples from the desktop each tick: a monotonic clock, the pointer, the
// modifier keys and mouse buttons, and the screens. The app uses the system's; tests script one.

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

struct ScScreenArea
{
    QRect frame;
    QRect available; // without panels and docks
};

class ScBarEnv
{
public:
    virtual ~ScBarEnv() = default;
    virtual quint64 nowMs() const = 0;
    // Global pointer position, none when unknown.
    virtual std::optional<QPoint> pointer() const = 0;
    virtual bool altHeld() const = 0;
    // Shift, Control or Meta held.
    virtual bool otherModifierHeld() const = 0;
    virtual bool mouseButtonHeld() const = 0;
    // A key other than a modifier is held, anywhere on the display.
    virtual bool otherKeyHeld() const = 0;
    // The primary screen first.
    virtual QList<ScScreenArea> screens() const = 0;

    static ScBarEnv &system();
};
