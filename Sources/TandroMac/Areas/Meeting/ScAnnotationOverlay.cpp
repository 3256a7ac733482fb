#include "ScAnnotationOverlay.h"

#include "InkLayer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using tandro::annotation::InkTool;

ScAnnotationOverlay::ScAnnotationOverlay(tandro::annotation::InkLayer &layer, std::function<qint64()> now)
    : m_layer(layer)
    , m_now(std::move(now))
{
    setTitle(QStringLiteral("Tandro annotations"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::NoDropShadowWindowHint);
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    syncInput();
}

void ScAnnotationOverlay::place(const QRect &rect)
{
    setGeometry(rect);
    m_layer.setViewSize(rect.width(), rect.height());
    update();
}

bool ScAnnotationOverlay::passesInput() const
{
    return flags().testFlag(Qt::WindowTransparentForInput);
}

void ScAnnotationOverlay::syncInput()
{
    const bool pass = m_layer.tool() == InkTool::Mouse;
    if (pass != passesInput())
        setFlag(Qt::WindowTransparentForInput, pass);
    // Text entry and selection keys need the keyboard; drawing does not.
    setFlag(Qt::WindowDoesNotAcceptFocus, m_layer.tool() != InkTool::Select);
    setCursor(cursorFor(m_layer.tool()));
    refreshMask();
    update();
}

Qt::CursorShape ScAnnotationOverlay::cursorFor(InkTool tool)
{
    switch (tool) {
    case InkTool::Mouse:
    case InkTool::Select:
        return Qt::ArrowCursor;
    case InkTool::Text:
        return Qt::IBeamCursor;
    default:
        return Qt::CrossCursor;
    }
}

void ScAnnotationOverlay::refreshMask()
{
    if (!passesInput()) {
        setMask(QRegion());
        return;
    }
    const double W = width(), H = height();
    QRegion ink;
    for (const auto &o : m_layer.objects()) {
        // Room for the line's width, arrow heads and the creator's name beside the box.
        const int pad = int(o.style.width * 4) + 16;
        ink += QRect(int(o.x * W) - pad, int(o.y * H) - pad, int(o.w * W) + 2 * pad + 160, int(o.h * H) + 2 * pad);
    }
    // An empty mask would mean no mask at all: one pixel stands for none.
    setMask(ink.isEmpty() ? QRegion(0, 0, 1, 1) : ink);
}

void ScAnnotationOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(), size()), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_canvas.paint(p, m_layer, showNames, m_now(), devicePixelRatio());
}

void ScAnnotationOverlay::resizeEvent(QResizeEvent *)
{
    m_layer.setViewSize(width(), height());
}

void ScAnnotationOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_layer.setTool(InkTool::Mouse);
        if (m_layer.onToolChanged)
            m_layer.onToolChanged(0);
        syncInput();
        return;
    }
    m_layer.press(event->position().x(), event->position().y(), event->modifiers() & Qt::ShiftModifier);
    edited();
}

void ScAnnotationOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_layer.dragTo(event->position().x(), event->position().y());
    edited();
}

void ScAnnotationOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_layer.tool() != InkTool::Select) {
        mousePressEvent(event);
        return;
    }
    m_layer.doubleClick(event->position().x(), event->position().y());
    edited();
}

void ScAnnotationOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_layer.release();
    edited();
}

void ScAnnotationOverlay::keyPressEvent(QKeyEvent *event)
{
    const bool command = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_layer.deleteSelection();
    } else if (command && event->key() == Qt::Key_Z) {
        event->modifiers() & Qt::ShiftModifier ? m_layer.redo() : m_layer.undo();
    } else if (command && event->key() == Qt::Key_Y) {
        m_layer.redo();
    } else if (event->key() == Qt::Key_Escape) {
        if (m_layer.tool() == InkTool::Select && !m_layer.selection().empty()) {
            m_layer.clearSelection();
        } else {
            m_layer.setTool(InkTool::Mouse);
            if (m_layer.onToolChanged)
                m_layer.onToolChanged(0);
            syncInput();
        }
    } else {
        QRasterWindow::keyPressEvent(event);
        return;
    }
    edited();
}

void ScAnnotationOverlay::edited()
{
    update();
    if (onEdited)
        onEdited();
}
