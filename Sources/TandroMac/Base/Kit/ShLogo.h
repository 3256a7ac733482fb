#pragma once
// The app logo's artwork: a navy rounded plate and thirteen faceted layers of path data on a
// 64 x 64 canvas, drawn in table order with the even-odd rule.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QRectF>

class QPainter;

class ShLogo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Layer
    {
        quint32 color;
        QString data;
    };

    static constexpr qreal kCanvas = 64;

    explicit ShLogo(QObject *parent = nullptr);

    static const QList<Layer> &layers();
    static QColor plateColor();
    static qreal canvas() { return kCanvas; }
    // The plate for a logo of edge `size`: 60/64 of it, 2/64 in from the top leading corner.
    Q_INVOKABLE static QRectF plate(qreal size);
    Q_INVOKABLE static qreal plateRadius(qreal size);
    // The plate and its layers in the square of edge `size` at the painter's origin.
    static void paint(QPainter *painter, qreal size);
};
