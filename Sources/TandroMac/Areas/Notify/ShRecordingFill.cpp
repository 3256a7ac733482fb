/*
 * Paints a rounded card in two passes, a diagonal three-stop gradient and then a thin outline,
 * reading the colours from TdxRoles at each paint.
 */
#include "ShRecordingFill.h"

#include "ShRoundFill.h"
#include "TdxRoles.h"

#include <QLinearGradient>
#include <QPainter>

ShRecordingFill::ShRecordingFill(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShRecordingFill::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

QGradientStops ShRecordingFill::stops()
{
    return {{0.0, TdxRoles::recordingFillTop()},
            {0.55, TdxRoles::recordingFillMiddle()},
            {1.0, TdxRoles::recordingFillBottom()}};
}

QColor ShRecordingFill::edge()
{
    return TdxRoles::recordingFillEdge();
}

void ShRecordingFill::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setStops(stops());
    painter->fillPath(ShRoundFill::shape(bounds, m_radius), gradient);
    const QRectF inner = ShRoundFill::edgeRect(bounds, 1);
    painter->setPen(QPen(edge(), 1));
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so a line of width 1 reaches 0.5 to either side; the corner
    // radius shrinks by that half, from 8 to 7.5, and max keeps it from going below 0 for square
    // corners.
    painter->drawPath(ShRoundFill::shape(inner, std::max<qreal>(0, m_radius - 0.5)));
}
