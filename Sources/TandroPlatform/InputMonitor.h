#pragma once
// The app's own keyboard and mouse input as the meeting window watches it: key presses and
// releases, modifier changes and mouse presses in any window of the app, seen before the
// window handles them. A handler that returns true swallows the event.

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

struct InputEvent
{
    enum class Kind { KeyDown, KeyUp, ModifierChanged, MouseDown };
    Kind kind = Kind::KeyDown;
    int key = 0; // Qt::Key
    bool autoRepeat = false;
    // Qt::KeyboardModifiers after the event (a released modifier is no longer in it).
    int modifiers = 0;
    bool mouseHeld = false;
    // The window the event is for; null when unknown.
    QObject *window = nullptr;
    // The focused item takes typed text (a text field or text area).
    bool typing = false;
};

class InputWatch
{
public:
    virtual ~InputWatch() = default;
};

class InputMonitor
{
public:
    using Handler = std::function<bool(const InputEvent &)>;
    virtual ~InputMonitor() = default;
    // Watches until the returned object is dropped.
    virtual std::unique_ptr<InputWatch> watch(Handler handler) = 0;

    static InputMonitor &shared();
    static void install(std::unique_ptr<InputMonitor> backend);
    // Whether the app's focused item takes typed text, as InputEvent::typing reports it.
    static bool focusTakesText();
};
