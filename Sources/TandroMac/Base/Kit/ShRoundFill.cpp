#include "ShRoundFill.h"

#include <QPainter>

#include <algorithm>

ShRoundFill::ShRoundFill(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ShRoundFill::changed, this, [this] { update(); });
}

void ShRoundFill::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit changed();
}

void ShRoundFill::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit changed();
}

void ShRoundFill::setGradient(int gradient)
{
    if (gradient == m_gradient)
        return;
    m_gradient = gradient;
    emit changed();
}

void ShRoundFill::setEdge(const QColor &edge)
{
    if (edge == m_edge)
        return;
    m_edge = edge;
    emit changed();
}

void ShRoundFill::setEdgeWidth(qreal width)
{
    if (qFuzzyCompare(width, m_edgeWidth))
        return;
    m_edgeWidth = width;
    emit changed();
}

QRectF ShRoundFill::edgeRect(const QRectF &bounds, qreal width)
{
    return bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

QPainterPath ShRoundFill::shape(const QRectF &bounds, qreal radius)
{
    const qreal r = std::clamp<qreal>(radius, 0, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(bounds, r, r);
    return path;
}

bool ShRoundFill::contains(const QPointF &point) const
{
    return shape(boundingRect(), m_radius).contains(point);
}

void ShRoundFill::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = boundingRect();
    const qreal radius = std::clamp<qreal>(m_radius, 0, std::min(bounds.width(), bounds.height()) / 2);
    const QPainterPath shape = ShRoundFill::shape(bounds, m_radius);
    if (m_gradient != TdxTheme::NoGradient)
        painter->fillPath(shape, TdxTheme::gradient(static_cast<TdxTheme::Gradient>(m_gradient)).over(bounds));
    else if (m_color.alpha() > 0)
        painter->fillPath(shape, m_color);

    if (m_edgeWidth > 0 && m_edge.alpha() > 0) {
        const qreal inner = std::max<qreal>(0, radius - m_edgeWidth / 2);
        painter->setPen(QPen(m_edge, m_edgeWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edgeRect(bounds, m_edgeWidth), inner, inner);
    }
}
