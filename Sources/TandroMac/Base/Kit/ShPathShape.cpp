/*
 * Fills parsed path data with one colour. A setter that sees a new value stores it, emits its
 * signal and asks for an update, after which updatePaintNode hands ShSceneArt a key and a callback
 * to drawIn. The parsing and mapping are static, so ShPathStroke uses them too.
 */
#include "ShPathShape.h"

#include "ShPathData.h"
#include "ShSceneArt.h"

#include <QPainter>
#include <QTransform>

ShPathShape::ShPathShape(QQuickItem *parent)
    : ShArtItem(parent)
{
}

void ShPathShape::setData(const QString &data)
{
    if (data == m_data)
        return;
    m_data = data;
    emit dataChanged();
    update();
}

void ShPathShape::setCanvas(const QSizeF &canvas)
{
    if (canvas == m_canvas)
        return;
    m_canvas = canvas;
    emit canvasChanged();
    update();
}

void ShPathShape::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ShPathShape::setEvenOdd(bool evenOdd)
{
    if (evenOdd == m_evenOdd)
        return;
    m_evenOdd = evenOdd;
    emit evenOddChanged();
    update();
}

QPainterPath ShPathShape::fit(const QPainterPath &path, const QSizeF &canvas, const QRectF &rect)
{
    const qreal sx = canvas.width() > 0 ? rect.width() / canvas.width() : 1;
    const qreal sy = canvas.height() > 0 ? rect.height() / canvas.height() : 1;
    QTransform t;
    // QTransform applies the later call first, so points are scaled and then moved: with a 24 by
    // 24 canvas and a 48 by 24 rectangle at x = 10, (12, 12) lands on (34, 12).
    t.translate(rect.left(), rect.top());
    t.scale(sx, sy);
    return t.map(path);
}

QPainterPath ShPathShape::pathIn(const QString &data, const QSizeF &canvas, const QRectF &rect)
{
    return fit(ShPathData::path(data), canvas, rect);
}

void ShPathShape::drawIn(QPainter *painter, const QRectF &bounds) const
{
    QPainterPath path = pathIn(m_data, m_canvas, bounds);
    // The parser leaves the fill rule alone, so it is set here for each drawing.
    path.setFillRule(m_evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, m_color);
}

QSGNode *ShPathShape::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_data.isEmpty() || m_color.alpha() == 0)
        return ShSceneArt::nothing(old, this);
    // The key names each property that drawIn reads, so looks that differ have different keys; a
    // new property that changes the drawing belongs here too.
    const QString key = QStringLiteral("path|%1|%2x%3|%4|")
                            .arg(ShSceneArt::colourKey(m_color))
                            .arg(m_canvas.width())
                            .arg(m_canvas.height())
                            .arg(m_evenOdd ? 1 : 0) +
                        m_data;
    return ShSceneArt::whole(old, this, key,
                             [this](QPainter *painter, const QRectF &bounds) { drawIn(painter, bounds); });
}

