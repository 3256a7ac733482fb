/*
 * Paints a blurred rounded shadow by stacking translucent filled shapes, from the widest and
 * faintest to the tightest and strongest. Each setter stores its value, emits the one shared
 * signal and schedules the repaint that uses it.
 */
#include "ShCardShadow.h"

#include "ShRoundFill.h"

#include <QPainter>

#include <cmath>

ShCardShadow::ShCardShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShCardShadow::setRadius(qreal radius)
{
    m_radius = radius;
    emit changed();
    update();
}

void ShCardShadow::setBlur(qreal blur)
{
    // A negative blur would turn the inset in paint() into growth, so it counts as 0.
    m_blur = std::max<qreal>(0, blur);
    emit changed();
    update();
}

void ShCardShadow::setOffsetY(qreal offset)
{
    m_offsetY = offset;
    emit changed();
    update();
}

void ShCardShadow::setColor(const QColor &color)
{
    m_color = color;
    emit changed();
    update();
}

void ShCardShadow::paint(QPainter *painter)
{
    // Rings of falling strength from the card's edge outwards stand in for a gaussian blur.
    const QRectF card = boundingRect().adjusted(m_blur, m_blur, -m_blur, -m_blur).translated(0, m_offsetY);
    if (card.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const int steps = std::max(1, static_cast<int>(std::ceil(m_blur)));
    QColor ring = m_color;
    // The ring opacities add up to (steps + 1) / 2, so this factor brings their sum to the
    // colour's own alpha. With blur 10 the opacities run from 0.1 to 1.0 and total 5.5, times 2/11
    // is 1. With blur 0 a single shape is drawn at full alpha.
    ring.setAlphaF(m_color.alphaF() * 2.0 / (steps + 1));
    for (int i = steps; i >= 1; --i) {
        const qreal grow = m_blur * i / steps;
        painter->setBrush(ring);
        painter->setOpacity(1.0 - qreal(i - 1) / steps);
        painter->drawPath(ShRoundFill::shape(card.adjusted(-grow, -grow, grow, grow), m_radius + grow));
    }
}
