#pragma once
// A rounded rectangle filled with a colour or one of the theme's gradients, optionally
// outlined inside its edge: the background of the shell's and pages' labels and bars.

#include "ShArtItem.h"
#include "TdxTheme.h"

#include <QColor>
#include <QPainterPath>

#include <optional>

class ShRoundFill : public ShArtItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int gradient READ gradient WRITE setGradient NOTIFY changed)
    Q_PROPERTY(QColor edge READ edge WRITE setEdge NOTIFY changed)
    Q_PROPERTY(qreal edgeWidth READ edgeWidth WRITE setEdgeWidth NOTIFY changed)

public:
    explicit ShRoundFill(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // A TdxTheme::Gradient; NoGradient fills with the colour.
    int gradient() const { return m_gradient; }
    void setGradient(int gradient);
    QColor edge() const { return m_edge; }
    void setEdge(const QColor &edge);
    qreal edgeWidth() const { return m_edgeWidth; }
    void setEdgeWidth(qreal width);

    // The outline's centre line: inset by half the width, so the stroke stays inside.
    static QRectF edgeRect(const QRectF &bounds, qreal width);

    // The rounded shape, so buttons that use it as their mask take clicks only inside it.
    bool contains(const QPointF &point) const override;
    static QPainterPath shape(const QRectF &bounds, qreal radius);

    // Draws the picture into bounds: the item's rectangle, or a smaller one the scene graph
    // stretches or shares.
    void drawIn(QPainter *painter, const QRectF &bounds) const;

    // What the fill draws, its gradient resolved against the theme.
    struct Look
    {
        qreal radius;
        QColor color;
        std::optional<TdxGradient> gradient;
        QColor edge;
        qreal edgeWidth;
    };
    Look look() const;
    static void draw(QPainter *painter, const QRectF &bounds, const Look &look);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

signals:
    void changed();

private:
    qreal m_radius = 0;
    QColor m_color = Qt::transparent;
    int m_gradient = TdxTheme::NoGradient;
    QColor m_edge = Qt::transparent;
    qreal m_edgeWidth = 0;
};
