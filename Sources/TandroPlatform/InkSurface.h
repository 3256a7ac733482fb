#pragma once
// What a see-through drawing layer over the whole screen needs of the window system: whether a
// compositing manager blends its clear pixels with what lies below (on X11 without one they show
// black, so the layer cuts itself down to its ink and can no longer take presses where it has
// none), and holding the screen's input for the layer while it draws: presses anywhere outside
// the app's own floating windows, and the keys, come to the layer. Main thread.

#include <QPointF>
#include <Qt>

#include <functional>
#include <memory>

class QWindow;

struct InkPointer
{
    enum class Kind { Press, Move, Release };
    Kind kind = Kind::Move;
    // In the layer's own coordinates.
    QPointF at;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

class InkSurface
{
public:
    virtual ~InkSurface() = default;

    // Whether see-through windows show what lies below them.
    virtual bool compositing() const = 0;
    // Input over the layer's rectangle, except where the app's other floating windows lie,
    // comes to the layer until released; the keys too unless `keys` is false (another window of
    // the app then takes them). False when it cannot be had now (the layer is not on screen yet).
    virtual bool hold(QWindow *layer, bool keys) = 0;
    virtual void release() = 0;
    virtual bool holding() const = 0;
    // Puts the layer above the app's other windows and the programs it annotates, and below the
    // app's floating windows (its toolbars), as no window manager may do it for us.
    virtual void stack(QWindow *layer);

    // The pointer's presses, moves and releases that the hold brings.
    std::function<void(const InkPointer &)> pointer;
    // The keys the hold brings: Escape, Delete, Backspace and the letters, as Qt keys; true when
    // the layer used the key.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyPressed;

    static InkSurface &shared();
    static void install(std::unique_ptr<InkSurface> backend);
};
