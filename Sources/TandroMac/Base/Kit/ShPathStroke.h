#pragma once
// Line art from SVG path data, stroked: the canvas is mapped into the item as ShPathShape maps
// its fills (stretched, or as a centred square), drawn with the given caps and joins. The line
// width is in points, or in canvas units scaled with the art when `lineScales` is set.

#include "ShArtItem.h"
#include "TdxRoles.h"

#include <QColor>
#include <QSizeF>

class ShPathStroke : public ShArtItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY changed)
    Q_PROPERTY(QSizeF canvas READ canvas WRITE setCanvas NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY changed)
    Q_PROPERTY(bool lineScales READ lineScales WRITE setLineScales NOTIFY changed)
    Q_PROPERTY(bool square READ square WRITE setSquare NOTIFY changed)
    Q_PROPERTY(int capStyle READ capStyle WRITE setCapStyle NOTIFY changed)
    Q_PROPERTY(int joinStyle READ joinStyle WRITE setJoinStyle NOTIFY changed)

public:
    explicit ShPathStroke(QQuickItem *parent = nullptr);

    QString data() const { return m_data; }
    void setData(const QString &data);
    QSizeF canvas() const { return m_canvas; }
    void setCanvas(const QSizeF &canvas);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_width; }
    void setLineWidth(qreal width);
    bool lineScales() const { return m_lineScales; }
    void setLineScales(bool on);
    bool square() const { return m_square; }
    void setSquare(bool on);
    int capStyle() const { return m_cap; }
    void setCapStyle(int style);
    int joinStyle() const { return m_join; }
    void setJoinStyle(int style);

    // Where the canvas lands in an item of this size.
    static QRectF artRect(const QSizeF &item, bool square);
    // The pen's width for a line width over this canvas drawn into this rectangle.
    static qreal penWidth(qreal lineWidth, bool lineScales, const QSizeF &canvas, const QRectF &art);

    // Draws the art into bounds; paint draws it over the item's own rectangle.
    void drawIn(QPainter *painter, const QRectF &bounds) const;
    void paint(QPainter *painter) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

signals:
    void changed();

private:
    template <typename T> void put(T &field, const T &value);

    QString m_data;
    QSizeF m_canvas{24, 24};
    QColor m_color = TdxRoles::artDefaultInk();
    qreal m_width = 1.4;
    bool m_lineScales = false;
    bool m_square = false;
    int m_cap = Qt::RoundCap;
    int m_join = Qt::RoundJoin;
};
