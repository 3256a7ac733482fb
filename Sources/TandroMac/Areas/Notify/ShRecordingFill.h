#pragma once
// The recording card's background: a rounded rectangle with the purple gradient from the
// top-leading to the bottom-trailing corner and a one-point edge drawn inside it.

#include <QGradientStops>
#include <QQuickPaintedItem>

class ShRecordingFill : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit ShRecordingFill(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    static QGradientStops stops();
    static QColor edge();

    void paint(QPainter *painter) override;

signals:
    void radiusChanged();

private:
    qreal m_radius = 8;
};
