/*
 * Paints one corner shape and turns it for the other three; a changed colour or corner schedules a
 * repaint.
 */
#include "MtTileCorner.h"

#include <QPainter>
#include <QPainterPath>

MtTileCorner::MtTileCorner(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MtTileCorner::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit changed();
}

void MtTileCorner::setCorner(int corner)
{
    if (m_corner == corner)
        return;
    m_corner = corner;
    update();
    emit changed();
}

void MtTileCorner::paint(QPainter *painter)
{
    const qreal r = std::min(width(), height());
    // The top-left corner: the square minus the quarter circle; the others are turned.
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(r, 0);
    // Runs from (r, 0) anticlockwise to (0, r); closing through (0, 0) leaves the area outside the
    // curve.
    p.arcTo(QRectF(0, 0, 2 * r, 2 * r), 90, 90);
    p.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing);
    // Turns about the square's centre, so it stays in place.
    painter->translate(r / 2, r / 2);
    painter->rotate(90.0 * m_corner);
    painter->translate(-r / 2, -r / 2);
    painter->fillPath(p, m_color);
}
