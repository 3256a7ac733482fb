#pragma once
// One rounded corner laid over a tile's video in the stage's colour, so the picture shows with
// the tile's rounded corners without clipping every frame through a mask.

#include <QColor>
#include <QQuickPaintedItem>

class MtTileCorner : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; the item is radius x radius.
    Q_PROPERTY(int corner READ corner WRITE setCorner NOTIFY changed)

public:
    explicit MtTileCorner(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int corner() const { return m_corner; }
    void setCorner(int corner);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color;
    int m_corner = 0;
};
