/*
 * Strokes parsed path data with a single pen. Most setters go through put, which stores a changed
 * value, emits the shared signal and asks for an update. On a repaint updatePaintNode builds a key
 * from the properties and passes drawIn as the callback; drawIn finds the art rectangle, has
 * ShPathShape map the path into it and then strokes the result.
 */
#include "ShPathStroke.h"

#include "ShPathShape.h"
#include "ShSceneArt.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

ShPathStroke::ShPathStroke(QQuickItem *parent)
    : ShArtItem(parent)
{
}

// Defined here and not in the header, as only the setters in this file instantiate it.
template <typename T> void ShPathStroke::put(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
    update();
}

void ShPathStroke::setData(const QString &data) { put(m_data, data); }
void ShPathStroke::setCanvas(const QSizeF &canvas) { put(m_canvas, canvas); }
void ShPathStroke::setColor(const QColor &color) { put(m_color, color); }
void ShPathStroke::setLineScales(bool on) { put(m_lineScales, on); }
void ShPathStroke::setSquare(bool on) { put(m_square, on); }
void ShPathStroke::setCapStyle(int style) { put(m_cap, style); }
void ShPathStroke::setJoinStyle(int style) { put(m_join, style); }

void ShPathStroke::setLineWidth(qreal width)
{
    // The width is compared with a tolerance, so a difference from rounding alone causes no signal
    // or repaint.
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    emit changed();
    update();
}

QRectF ShPathStroke::artRect(const QSizeF &item, bool square)
{
    if (!square)
        return QRectF(QPointF(0, 0), item);
    // An item of 40 by 24 gives a square of 24 at (8, 0).
    const qreal side = std::min(item.width(), item.height());
    return QRectF((item.width() - side) / 2, (item.height() - side) / 2, side, side);
}

qreal ShPathStroke::penWidth(qreal lineWidth, bool lineScales, const QSizeF &canvas, const QRectF &art)
{
    if (!lineScales || canvas.width() <= 0)
        return lineWidth;
    // A width of 1.4 on a canvas 24 wide becomes 2.8 in art 48 wide. Only the horizontal scale
    // counts, even where the art is stretched unevenly; a canvas without width would divide by
    // zero and is turned away above.
    return lineWidth * art.width() / canvas.width();
}

void ShPathStroke::paint(QPainter *painter) const
{
    drawIn(painter, QRectF(0, 0, width(), height()));
}

void ShPathStroke::drawIn(QPainter *painter, const QRectF &bounds) const
{
    const QRectF art = artRect(bounds.size(), m_square);
    if (art.isEmpty() || m_data.isEmpty())
        return;
    // The path is mapped before it is stroked, so uneven stretching changes the outline but keeps
    // the line equally thick all round.
    const QPainterPath path = ShPathShape::pathIn(m_data, m_canvas, art);
    QPen pen(m_color, penWidth(m_width, m_lineScales, m_canvas, art), Qt::SolidLine, Qt::PenCapStyle(m_cap),
             Qt::PenJoinStyle(m_join));
    // Matters for miter joins only: Qt's default limit of 2 would cut off sharp corners much
    // sooner.
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

QSGNode *ShPathStroke::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_data.isEmpty() || m_color.alpha() == 0)
        return ShSceneArt::nothing(old, this);
    // Holds each property that drawIn reads; one added there has to be added here.
    const QString key = QStringLiteral("stroke|%1|%2x%3|%4|%5|%6|%7|%8|")
                            .arg(ShSceneArt::colourKey(m_color))
                            .arg(m_canvas.width())
                            .arg(m_canvas.height())
                            .arg(m_width)
                            .arg(m_lineScales ? 1 : 0)
                            .arg(m_square ? 1 : 0)
                            .arg(m_cap)
                            .arg(m_join) +
                        m_data;
    return ShSceneArt::whole(old, this, key,
                             [this](QPainter *painter, const QRectF &bounds) { drawIn(painter, bounds); });
}

