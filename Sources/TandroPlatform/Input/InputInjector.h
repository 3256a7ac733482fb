#pragma once
// Synthetic pointer and keyboard input on this computer, for a participant who controls the
// shared screen. Keys arrive as Windows virtual-key codes; the backend presses the key that
// carries the matching symbol in this computer's own keyboard layout. Main thread.

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class InputInjector
{
public:
    enum class Button { Left, Right, Other };
    virtual ~InputInjector() = default;

    // Empty when input can be injected here; else the sentence that says why not.
    virtual QString refusal() const = 0;
    // Each returns false when the event could not be made.
    virtual bool moveTo(QPoint global) = 0;
    virtual bool button(Button which, bool down) = 0;
    // Lines, positive away from the user.
    virtual bool wheel(int lines) = 0;
    virtual bool key(int vk, bool down) = 0;
    // Where the pointer is now, in global coordinates; none when it cannot be read.
    virtual std::optional<QPoint> pointer() const = 0;
    // The window that typed keys go to now: its id, or 0 where they follow the pointer; none
    // when the system does not tell.
    virtual std::optional<quint64> keyboardWindow() const { return std::nullopt; }
    // Control and Alt as held on this computer's keyboards, injected keys included.
    virtual bool controlHeld() const = 0;
    virtual bool altHeld() const = 0;

    // The backend for this session: the desktop portal's on Wayland, XTest on X11; elsewhere one
    // that refuses with its reason.
    static std::unique_ptr<InputInjector> createDefault();
};
