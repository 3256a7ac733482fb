#pragma once
// Vector line art from SVG path data, stroked: mapped into the item as ShPathShape maps its
// fills, drawn with round caps and joins.

#include <QColor>
#include <QQuickPaintedItem>
#include <QSizeF>

class ShPathStroke : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY changed)
    Q_PROPERTY(QSizeF canvas READ canvas WRITE setCanvas NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY changed)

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

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_data;
    QSizeF m_canvas;
    QColor m_color = Qt::black;
    qreal m_width = 1.4;
};
