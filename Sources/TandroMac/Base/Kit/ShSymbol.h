#pragma once
// Draws one symbol of the app's icon set at a point size, the way a symbol font would: the
// item is a square a little larger than the size, the drawing centred in it.

#include "ShArtItem.h"
#include "TdxRoles.h"

#include <QColor>

class ShSymbol : public ShArtItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY boldChanged)

public:
    // The symbol's square edge for a point size.
    static constexpr qreal kBoxPerPoint = 1.2;

    explicit ShSymbol(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool bold() const { return m_bold; }
    void setBold(bool bold);

    static qreal boxFor(qreal pointSize);
    // The outline fitted to a box: strokes never thinner than one pixel.
    static QPainterPath shapeIn(const QString &name, const QRectF &box, bool bold);

    // Draws the picture into bounds: the item's rectangle, or a smaller one the scene graph
    // stretches or shares.
    void drawIn(QPainter *painter, const QRectF &bounds) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

signals:
    void nameChanged();
    void sizeChanged();
    void colorChanged();
    void boldChanged();

private:
    QString m_name;
    qreal m_size = 13;
    QColor m_color = TdxRoles::artDefaultInk();
    bool m_bold = false;
};
