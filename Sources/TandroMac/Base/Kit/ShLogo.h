#pragma once
// The app logo's artwork: a navy rounded plate and thirteen faceted layers of path data on a
// 64 x 64 canvas, drawn in table order with the even-odd rule.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QRectF>
#include <QVariantList>

class ShLogo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList layers READ layerList CONSTANT)
    Q_PROPERTY(QColor plateColor READ plateColor CONSTANT)
    Q_PROPERTY(qreal canvas READ canvas CONSTANT)

public:
    struct Layer
    {
        quint32 color;
        QString data;
    };

    static constexpr qreal kCanvas = 64;

    explicit ShLogo(QObject *parent = nullptr);

    static const QList<Layer> &layers();
    // For views: {color, data} per layer, in drawing order.
    static QVariantList layerList();
    static QColor plateColor();
    static qreal canvas() { return kCanvas; }
    // The plate for a logo of edge `size`: 60/64 of it, 2/64 in from the top leading corner.
    Q_INVOKABLE static QRectF plate(qreal size);
    Q_INVOKABLE static qreal plateRadius(qreal size);
};
