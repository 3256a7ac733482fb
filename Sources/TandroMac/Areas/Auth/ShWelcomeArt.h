#pragma once
// The welcome card's background: the card gradient in a rounded rectangle, with three circles
// in a 200 x 250 box at its top-trailing corner, clipped to both the box and the card.

#include <QPainterPath>
#include <QQuickItem>

class ShWelcomeArt : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ShWelcomeArt(QQuickItem *parent = nullptr);

    struct Circle
    {
        QPointF centre; // in the box, from its top-leading corner
        qreal diameter;
        int role; // a ShSignInLook::Role
    };
    static QList<Circle> circles();
    // The decoration box of a card of `bounds`: its top-trailing corner.
    static QRectF box(const QRectF &bounds);

    void drawIn(QPainter *painter, const QRectF &bounds) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
};
