#pragma once
// The welcome card's background: the card gradient in a rounded rectangle, with three circles
// in a 200 x 250 box at its top-trailing corner, clipped to both the box and the card.

#include "TdxGradient.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickItem>

#include <utility>

class ShWelcomeArt : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ShWelcomeArt(QQuickItem *parent = nullptr);
    ~ShWelcomeArt() override;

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
    void componentComplete() override;

private:
    // What the picture shows, copied, so that it can be drawn off this thread.
    struct Look
    {
        qreal radius = 0;
        TdxGradient gradient;
        QList<std::pair<Circle, QColor>> circles;
        QString key;
        void draw(QPainter *painter, const QRectF &bounds) const;
    };
    static Look look();
    // The card is the largest picture of the sign-in window's first frame: it is drawn on a
    // worker thread while the rest of the window is built.
    void drawAhead();
};
