/*
 * Draws a rounded rectangle filled with a colour or a gradient, with an optional edge. The setters
 * only emit changed, and the constructor's connection turns that into a repaint. updatePaintNode
 * then takes one of three ways: painted for a gradient, nothing for an invisible look, stretched
 * for a plain colour. Both drawing ways end in the static draw, which works from a Look and not
 * from the item.
 */
#include "ShRoundFill.h"

#include "ShSceneArt.h"

#include <QPainter>

#include <algorithm>

ShRoundFill::ShRoundFill(QQuickItem *parent)
    : ShArtItem(parent)
{
    // The setters rely on this connection; without it a new value would be stored and announced
    // but not shown.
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

// The number is a TdxTheme::Gradient value, and look() and updatePaintNode cast it without a range
// check.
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
    // A pen straddles its line, so the rectangle moves in by half the width to keep the edge
    // inside bounds: 100 by 40 with an edge of 2 gives 98 by 38 at (1, 1).
    return bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

QPainterPath ShRoundFill::shape(const QRectF &bounds, qreal radius)
{
    // Half the shorter side is the largest radius that fits, so a huge value gives a pill: 999 on
    // 100 by 40 becomes 20.
    const qreal r = std::clamp<qreal>(radius, 0, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(bounds, r, r);
    return path;
}

bool ShRoundFill::contains(const QPointF &point) const
{
    // Qt Quick asks this for pointer hits, so the cut-off corners do not count as part of the
    // item.
    return shape(boundingRect(), m_radius).contains(point);
}

void ShRoundFill::drawIn(QPainter *painter, const QRectF &bounds) const
{
    draw(painter, bounds, look());
}

ShRoundFill::Look ShRoundFill::look() const
{
    // Stays empty for NoGradient, which is how draw knows to use the plain colour.
    std::optional<TdxGradient> gradient;
    if (m_gradient != TdxTheme::NoGradient)
        gradient = TdxTheme::gradient(static_cast<TdxTheme::Gradient>(m_gradient));
    return {m_radius, m_color, gradient, m_edge, m_edgeWidth};
}

void ShRoundFill::draw(QPainter *painter, const QRectF &bounds, const Look &look)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::clamp<qreal>(look.radius, 0, std::min(bounds.width(), bounds.height()) / 2);
    const QPainterPath shape = ShRoundFill::shape(bounds, look.radius);
    // A gradient takes precedence, and the colour is then ignored even if it is opaque.
    if (look.gradient)
        painter->fillPath(shape, look.gradient->over(bounds));
    else if (look.color.alpha() > 0)
        painter->fillPath(shape, look.color);

    if (look.edgeWidth > 0 && look.edge.alpha() > 0) {
        // The edge is drawn along its middle line, so its radius is smaller by half the width:
        // radius 10 with an edge of 2 uses 9, and the outer side of the edge follows the fill's
        // corner.
        const qreal inner = std::max<qreal>(0, radius - look.edgeWidth / 2);
        painter->setPen(QPen(look.edge, look.edgeWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edgeRect(bounds, look.edgeWidth), inner, inner);
    }
}

QSGNode *ShRoundFill::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const bool edged = m_edgeWidth > 0 && m_edge.alpha() > 0;
    const auto drawItem = [this](QPainter *painter, const QRectF &bounds) { drawIn(painter, bounds); };
    const QString outline =
        edged ? QStringLiteral("|%1|%2").arg(ShSceneArt::colourKey(m_edge)).arg(m_edgeWidth) : QString();
    // This comes before the test for a transparent colour, because a gradient shows whatever the
    // colour is. For the same reason the key leaves the colour out and lists the gradient's points
    // and stops instead.
    if (m_gradient != TdxTheme::NoGradient) {
        const TdxGradient gradient = TdxTheme::gradient(static_cast<TdxTheme::Gradient>(m_gradient));
        QString key = QStringLiteral("fill|%1|%2,%3,%4,%5")
                          .arg(m_radius)
                          .arg(gradient.start.x())
                          .arg(gradient.start.y())
                          .arg(gradient.end.x())
                          .arg(gradient.end.y());
        for (const QGradientStop &stop : gradient.stops)
            key += QStringLiteral("|%1:%2").arg(stop.first).arg(ShSceneArt::colourKey(stop.second));
        // Painted on each frame by the software renderer, as it spans up to a whole window;
        // the drawing keeps its own copy of the look, gradient resolved.
        return ShSceneArt::painted(old, this, key + outline,
                                   [look = look()](QPainter *painter, const QRectF &bounds) {
                                       ShRoundFill::draw(painter, bounds, look);
                                   });
    }
    // A transparent fill is still drawn when it has a visible edge.
    if (m_color.alpha() == 0 && !edged)
        return ShSceneArt::nothing(old, this);
    // The key takes the radius after limiting, so 999 and 20 on an item 40 high count as the same
    // look.
    const qreal radius = std::clamp<qreal>(m_radius, 0, std::min(width(), height()) / 2);
    return ShSceneArt::stretched(old, this,
                                 QStringLiteral("fill|%1|%2").arg(radius).arg(ShSceneArt::colourKey(m_color)) + outline,
                                 radius, drawItem);
}

