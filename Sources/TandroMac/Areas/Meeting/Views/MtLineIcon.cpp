/*
 * Draws path data as a round-ended outline, scaled from a square box to the largest centred square
 * the item holds. Each setter signals only a real change, and that signal schedules the repaint.
 */
#include "MtLineIcon.h"

#include "ShPathShape.h"

#include <QPainter>

MtLineIcon::MtLineIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &MtLineIcon::changed, this, [this] { update(); });
}

void MtLineIcon::setData(const QString &d)
{
    if (m_data == d)
        return;
    m_data = d;
    emit changed();
}

void MtLineIcon::setColor(const QColor &c)
{
    if (m_color == c)
        return;
    m_color = c;
    emit changed();
}

void MtLineIcon::setLineWidth(double w)
{
    if (qFuzzyCompare(m_lineWidth, w))
        return;
    m_lineWidth = w;
    emit changed();
}

void MtLineIcon::setBox(double b)
{
    if (qFuzzyCompare(m_box, b))
        return;
    m_box = b;
    emit changed();
}

void MtLineIcon::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    if (side <= 0 || m_data.isEmpty())
        return;
    const QRectF rect((width() - side) / 2, (height() - side) / 2, side, side);
    const QPainterPath path = ShPathShape::pathIn(m_data, QSizeF(m_box, m_box), rect);
    painter->setRenderHint(QPainter::Antialiasing);
    // The line scales with the box: width 2 in a box of 24 drawn at 48 gives a pen of 4.
    QPen pen(m_color, m_lineWidth * side / m_box, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}
