/*
 * Strokes SVG path data across the item's current size. Each setter drops an equal value, and
 * otherwise stores it, announces the shared changed() signal and asks for a repaint, so paint()
 * needs only the stored fields.
 */
#include "ShPathStroke.h"

#include "ShPathShape.h"

#include <QPainter>
#include <QPen>

ShPathStroke::ShPathStroke(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShPathStroke::setData(const QString &data)
{
    if (m_data == data)
        return;
    m_data = data;
    emit changed();
    update();
}

void ShPathStroke::setCanvas(const QSizeF &canvas)
{
    if (m_canvas == canvas)
        return;
    m_canvas = canvas;
    emit changed();
    update();
}

void ShPathStroke::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit changed();
    update();
}

void ShPathStroke::setLineWidth(qreal width)
{
    // A fuzzy comparison, so rounding noise from a binding does not repaint.
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    emit changed();
    update();
}

void ShPathStroke::paint(QPainter *painter)
{
    // The path is mapped afresh on each paint, so it fits the current width and height without a
    // cached copy to invalidate.
    const QPainterPath path = ShPathShape::pathIn(m_data, m_canvas, QRectF(0, 0, width(), height()));
    QPen pen(m_color, m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    // Without a brush, closed shapes stay hollow and only the line shows.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}
