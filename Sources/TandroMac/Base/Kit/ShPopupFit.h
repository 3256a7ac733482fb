#pragma once
// Where a popover stands next to the control it hangs on: on the side asked for when it fits
// there, else on the opposite side when that one has more room, then moved wholly inside its
// window. One too large for the window keeps its top-left corner in view.

#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QRectF>
#include <QSizeF>

class ShPopupFit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    enum Side { Above, Below, After, Before };
    Q_ENUM(Side)
    // Along the control's edge: the popover's left (or top) edge on the control's, its middle on
    // the control's middle, or its right (or bottom) edge on the control's.
    enum Align { Start, Centre, End };
    Q_ENUM(Align)

    static constexpr qreal kMargin = 8;

    // `at` and `bounds` in the same coordinates; `gap` lies between the control and the popover.
    Q_INVOKABLE static QPointF fit(const QRectF &at, const QSizeF &size, const QRectF &bounds, int side,
                                   int align = Start, qreal gap = 4, qreal margin = kMargin);
    // The part of `clip` (an item that cuts off its children) that lies in a window of `window`.
    Q_INVOKABLE static QRectF inView(const QRectF &clip, const QSizeF &window);
    // `topLeft` moved so that the popover lies `margin` inside `bounds`; the left and top edges
    // win when it is larger than that.
    Q_INVOKABLE static QPointF clamp(const QPointF &topLeft, const QSizeF &size, const QRectF &bounds,
                                     qreal margin = kMargin);
};
