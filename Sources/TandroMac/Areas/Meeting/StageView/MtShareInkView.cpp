/*
 * Lays a drawing canvas over a fitted picture and passes painting and left-button drags to the
 * attached tools in canvas coordinates. Painting, presses and moves work out the geometry afresh
 * from the item's size, aspect, magnification and pan, and stop there without tools or a ready
 * geometry. A press picks the drag mode, which the moves and the release after it follow.
 */
#include "MtShareInkView.h"

#include "MtViewGeom.h"
#include "MtViewerTools.h"

#include <QPainter>

#include <algorithm>
#include <utility>

struct MtShareInkView::Geom
{
    MtViewGeom g;
    QSizeF tile;
};

MtShareInkView::MtShareInkView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(this, &MtShareInkView::geometryInputChanged, this, [this] {
        update();
        emit textChanged();
    });
    connect(this, &QQuickItem::widthChanged, this, &MtShareInkView::textChanged);
    connect(this, &QQuickItem::heightChanged, this, &MtShareInkView::textChanged);
}

QPointF MtShareInkView::textCorner() const
{
    const Geom g = geom();
    if (!m_tools || !g.g.ready)
        return {};
    const QPointF t = m_tools->textAt();
    return g.g.toTile({t.x() * g.g.cw, t.y() * g.g.ch}, g.tile);
}

// The weight picks a base size, which grows with the canvas width and the zoom: at weight 1 on a
// canvas 1536 wide and magnified twice, 16 * 1 * 2 gives 32. The width factor stays within 0.35 to
// 2, and the result is at least 1.
qreal MtShareInkView::textSize() const
{
    static constexpr double kFs[4] = {13, 16, 22, 32};
    const Geom g = geom();
    const double k = std::clamp(g.g.cw / 1536, 0.35, 2.0);
    return std::max(1.0, g.g.z * k * kFs[std::clamp(m_tools ? m_tools->weight() : 1, 0, 3)]);
}

void MtShareInkView::setTools(MtViewerTools *tools)
{
    if (m_tools == tools)
        return;
    disconnect(m_inkConnection);
    m_tools = tools;
    if (tools)
        m_inkConnection = connect(tools, &MtViewerTools::inkChanged, this, [this] {
            update();
            emit textChanged();
        });
    // The constructor's connection turns this into a repaint and a textChanged as well.
    emit geometryInputChanged();
}

MtShareInkView::Geom MtShareInkView::geom() const
{
    const QSizeF tile(width(), height());
    MtViewGeom g = MtViewGeom::make(tile, MtViewGeom::pictureSize({}, m_aspect), 0, 0, 0, 1);
    // A magnification of zero or less counts as 1, so the zoom is always positive.
    g.z = m_magnify > 0 ? m_magnify : 1;
    g.panX = m_pan.x();
    g.panY = m_pan.y();
    return {g, tile};
}

void MtShareInkView::paint(QPainter *painter)
{
    const Geom g = geom();
    if (!m_tools || !g.g.ready)
        return;
    const QPointF origin = g.g.toTile({0, 0}, g.tile);
    painter->translate(origin);
    painter->scale(g.g.z, g.g.z);
    m_tools->paint(*painter, g.g.cw, g.g.ch);
}

void MtShareInkView::mousePressEvent(QMouseEvent *event)
{
    const Geom g = geom();
    if (!m_tools || !g.g.ready || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_tools->drawsOnDrag()) {
        m_drag = Drag::Draw;
        const QPointF c = g.g.toCanvas(event->position(), g.tile);
        m_tools->press(c.x(), c.y(), g.g.cw, g.g.ch);
    } else if (m_tools->panStart(g.g.z)) {
        m_drag = Drag::Pan;
        // Moves report their whole offset from this point, not the step since the last move.
        m_pressAt = event->position();
    } else if (!m_tools->annotating()) {
        // Fitted and not annotating: the click belongs to the tile underneath.
        event->ignore();
    }
}

void MtShareInkView::mouseMoveEvent(QMouseEvent *event)
{
    const Geom g = geom();
    if (!m_tools || !g.g.ready)
        return;
    if (m_drag == Drag::Pan) {
        m_tools->panMove(event->position() - m_pressAt);
    } else if (m_drag == Drag::Draw) {
        const QPointF c = g.g.toCanvas(event->position(), g.tile);
        m_tools->drag(c.x(), c.y());
    }
}

void MtShareInkView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The mode is cleared first, so a drag whose tools have gone does not linger into the next
    // press.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (!m_tools)
        return;
    if (drag == Drag::Pan)
        m_tools->panEnd();
    else if (drag == Drag::Draw)
        m_tools->release();
}
