#pragma once
// The sharer's drawing layer on screen: a borderless, transparent window kept above the shared
// rectangle that paints the layer's objects and, unless the tool is the mouse, turns pointer
// input into ink. With the mouse tool it takes no input at all (on X11 an empty input shape),
// so clicks reach the programs underneath. It lies beneath the app's other floating windows, so
// the toolbars over it keep their clicks.
//
// Without a compositing manager an X11 window's clear pixels show black, on the sharer's screen
// and in the captured picture: the window then cuts itself down to its ink (an X shape made from
// the painted pixels, drawn solid). While it draws it holds the screen's input on every desktop,
// so presses anywhere outside the app's floating windows, and the keys (it takes no focus), reach
// it.

#include "ScInkCanvas.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRasterWindow>
#include <QRegion>
#include <QTimer>

#include <functional>

class InkSurface;
namespace tandro::annotation {
class InkLayer;
enum class InkTool : int;
} // namespace tandro::annotation
struct InkPointer;

class ScAnnotationOverlay : public QRasterWindow
{
    Q_OBJECT

public:
    // Pixels at least this opaque are kept, drawn solid, when the window is cut to its ink.
    static constexpr int kSolidAlpha = 80;

    ScAnnotationOverlay(tandro::annotation::InkLayer &layer, InkSurface &surface, std::function<qint64()> now);
    ~ScAnnotationOverlay() override;

    // Global rectangle in logical pixels.
    void place(const QRect &rect);
    // Shows the layer beneath the app's other floating windows.
    void showLayer();
    // Input passes through exactly while the layer's tool is the mouse.
    void syncInput();
    // Paints the ink again and, when the window is cut to its ink, reshapes it.
    void refreshMask();
    bool passesInput() const;
    // Whether the window is only where its ink is (no compositing manager blends it).
    bool cutsToInk() const { return m_cutToInk; }
    // Whether presses outside the app's own windows, and the keys, come to the layer now.
    bool holdsInput() const;
    // The pointer over the layer: the arrow where it does not draw (mouse, select), the text
    // beam for text and the crosshair for every drawing tool.
    static Qt::CursorShape cursorFor(tandro::annotation::InkTool tool);
    // The painted pixels of at least that alpha, as rectangles banded by rows.
    static QRegion solidRegion(QImage &image, int minAlpha);
    bool showNames = false;
    std::function<void()> onEdited;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    InkSurface &m_surface;
    void edited();
    void render();
    void holdInput();
    // The pointer's events that the hold brings, as if they had come to this window.
    void held(const InkPointer &p);
    void stopDrawing();

    tandro::annotation::InkLayer &m_layer;
    std::function<qint64()> m_now;
    ScInkCanvas m_canvas;
    QImage m_frame;
    QRegion m_shape;
    bool m_fresh = false;
    bool m_cutToInk = false;
    // Another program may hold the pointer for a moment (a menu, a window being moved).
    QTimer m_holdRetry;
    QElapsedTimer m_lastPress;
    QPointF m_lastPressAt;
};
