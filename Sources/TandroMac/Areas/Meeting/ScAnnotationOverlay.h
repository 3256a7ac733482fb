#pragma once
// The sharer's drawing layer on screen: a borderless, transparent window kept above the shared
// rectangle that paints the layer's objects and, unless the tool is the mouse, turns pointer
// input into ink. With the mouse tool it takes no input at all (on X11 an empty input shape),
// so clicks reach the programs underneath.

#include "ScInkCanvas.h"

#include <QRasterWindow>

#include <functional>

namespace tandro::annotation {
class InkLayer;
enum class InkTool : int;
} // namespace tandro::annotation

class ScAnnotationOverlay : public QRasterWindow
{
    Q_OBJECT

public:
    ScAnnotationOverlay(tandro::annotation::InkLayer &layer, std::function<qint64()> now);

    // Global rectangle in logical pixels.
    void place(const QRect &rect);
    // Input passes through exactly while the layer's tool is the mouse.
    void syncInput();
    // While input passes through, the window is only where ink is: without a compositing
    // manager an X11 window's transparent parts would cover the screen in black.
    void refreshMask();
    bool passesInput() const;
    // The pointer over the layer: the arrow where it does not draw (mouse, select), the text
    // beam for text and the crosshair for every drawing tool.
    static Qt::CursorShape cursorFor(tandro::annotation::InkTool tool);
    bool showNames = false;
    std::function<void()> onEdited;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edited();

    tandro::annotation::InkLayer &m_layer;
    std::function<qint64()> m_now;
    ScInkCanvas m_canvas;
};
