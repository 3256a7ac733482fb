#pragma once
// A line icon: SVG path data in a 24 x 24 design box, scaled to the item and stroked with
// round caps and joins; the stroke is lineWidth x size / 24.

#include <QColor>
#include <QQuickPaintedItem>

class MtLineIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY changed)
    Q_PROPERTY(double box READ box WRITE setBox NOTIFY changed)

public:
    explicit MtLineIcon(QQuickItem *parent = nullptr);

    QString data() const { return m_data; }
    void setData(const QString &d);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double w);
    double box() const { return m_box; }
    void setBox(double b);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_data;
    QColor m_color = Qt::white;
    double m_lineWidth = 2;
    double m_box = 24;
};
