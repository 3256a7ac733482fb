#pragma once
// A linear gradient of the theme: stops in order and the start and end as unit points of the
// rectangle it fills (0,0 top-leading, 1,1 bottom-trailing).

#include <QGradientStops>
#include <QLinearGradient>
#include <QPointF>
#include <QRectF>

struct TdxGradient
{
    QGradientStops stops;
    QPointF start;
    QPointF end;

    // The gradient spread over the rectangle.
    QLinearGradient over(const QRectF &rect) const
    {
        QLinearGradient g(rect.left() + start.x() * rect.width(), rect.top() + start.y() * rect.height(),
                          rect.left() + end.x() * rect.width(), rect.top() + end.y() * rect.height());
        g.setStops(stops);
        return g;
    }
};
