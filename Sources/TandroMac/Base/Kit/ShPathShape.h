#pragma once
// Vector artwork from SVG path data, scaled into the item: x by width / canvas width and y by
// height / canvas height (a side of the canvas that is 0 is left unscaled), so a non-square
// item stretches the artwork.

#include "ShArtItem.h"
#include "TdxRoles.h"

#include <QColor>
#include <QPainterPath>
#include <QSizeF>

class ShPathShape : public ShArtItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY dataChanged)
    Q_PROPERTY(QSizeF canvas READ canvas WRITE setCanvas NOTIFY canvasChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool evenOdd READ evenOdd WRITE setEvenOdd NOTIFY evenOddChanged)

public:
    explicit ShPathShape(QQuickItem *parent = nullptr);

    QString data() const { return m_data; }
    void setData(const QString &data);
    QSizeF canvas() const { return m_canvas; }
    void setCanvas(const QSizeF &canvas);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool evenOdd() const { return m_evenOdd; }
    void setEvenOdd(bool evenOdd);

    // The path text parsed and mapped into the rectangle.
    static QPainterPath pathIn(const QString &data, const QSizeF &canvas, const QRectF &rect);
    static QPainterPath fit(const QPainterPath &path, const QSizeF &canvas, const QRectF &rect);

    // Draws the picture into bounds: the item's rectangle, or a smaller one the scene graph
    // stretches or shares.
    void drawIn(QPainter *painter, const QRectF &bounds) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

signals:
    void dataChanged();
    void canvasChanged();
    void colorChanged();
    void evenOddChanged();

private:
    QString m_data;
    QSizeF m_canvas;
    QColor m_color = TdxRoles::artDefaultInk();
    bool m_evenOdd = false;
};
