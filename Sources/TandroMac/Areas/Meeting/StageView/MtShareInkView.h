#pragma once
// The drawing canvas over a remote share's picture: it lies exactly over the fitted, zoomed and
// panned picture, hands pointer input to the viewer's tools in canvas points while they draw,
// pans a magnified picture by a left-button drag otherwise, and paints the viewer's own marks
// while they are shown.

#include "MtViewerTools.h"

#include <QPointer>
#include <QQuickPaintedItem>

class MtShareInkView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MtViewerTools *tools READ tools WRITE setTools NOTIFY geometryInputChanged)
    // The picture's width over its height (the tile's aspect), and the magnification and shift
    // the tile applies to its fitted video, so the canvas stays on the picture.
    Q_PROPERTY(qreal aspect MEMBER m_aspect NOTIFY geometryInputChanged)
    Q_PROPERTY(qreal magnify MEMBER m_magnify NOTIFY geometryInputChanged)
    Q_PROPERTY(QPointF pan MEMBER m_pan NOTIFY geometryInputChanged)

    // The open text box's corner in the view and its font size, with the picture's zoom.
    Q_PROPERTY(QPointF textCorner READ textCorner NOTIFY textChanged)
    Q_PROPERTY(qreal textSize READ textSize NOTIFY textChanged)

public:
    explicit MtShareInkView(QQuickItem *parent = nullptr);

    MtViewerTools *tools() const { return m_tools; }
    void setTools(MtViewerTools *tools);
    void paint(QPainter *painter) override;
    QPointF textCorner() const;
    qreal textSize() const;

signals:
    void geometryInputChanged();
    void textChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Geom;
    Geom geom() const;

    enum class Drag { None, Draw, Pan };

    QPointer<MtViewerTools> m_tools;
    QMetaObject::Connection m_inkConnection;
    Drag m_drag = Drag::None;
    QPointF m_pressAt;
    qreal m_aspect = 16.0 / 9.0;
    qreal m_magnify = 1;
    QPointF m_pan;
};
