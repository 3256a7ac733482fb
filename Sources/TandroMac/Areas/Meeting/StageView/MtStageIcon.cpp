/*
 * Builds named symbols as vector outlines in a 24 x 24 box and fills the chosen one with a single
 * colour, centred in the item. Strokes are turned into outlines while a symbol is built, so one
 * fill paints solid and stroked parts alike. The setters ignore an unchanged value and otherwise
 * schedule a repaint, which builds the outline again from the name.
 */
#include "MtStageIcon.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace {

QPainterPath stroked(const QPainterPath &p, qreal width)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(p);
}

QPainterPath line(QPointF a, QPointF b, qreal width)
{
    QPainterPath p(a);
    p.lineTo(b);
    return stroked(p, width);
}

// Angles are in degrees, counter-clockwise from three o'clock, so 180 with a span of 180 runs
// through the bottom and 45 with a span of 90 over the top. Moving to the arc's start first keeps
// a line from the origin out of the path.
QPainterPath arc(const QRectF &box, qreal start, qreal span, qreal width)
{
    QPainterPath p;
    p.arcMoveTo(box, start);
    p.arcTo(box, start, span);
    return stroked(p, width);
}

QPainterPath build(const QString &name)
{
    QPainterPath p;
    // With the winding rule overlapping parts merge; the odd-even default would punch holes where
    // a stem crosses a bar.
    p.setFillRule(Qt::WindingFill);
    if (name == QLatin1String("mic.slash.fill")) {
        p.addRoundedRect(QRectF(8.5, 2, 7, 12.5), 3.5, 3.5);
        p.addPath(arc(QRectF(5, 5, 14, 12), 180, 180, 1.8));
        p.addPath(line({12, 17}, {12, 21}, 1.8));
        p.addPath(line({8.5, 21.5}, {15.5, 21.5}, 1.8));
        // The wider band is cut out before the slash is drawn in it, which leaves a clear gap of
        // (4.2 - 1.8) / 2 = 1.2 on either side of the slash. Adding the slash before the cut would
        // erase it.
        QPainterPath cut = line({4, 3}, {20, 21}, 4.2);
        p = p.subtracted(cut);
        p.addPath(line({4, 3}, {20, 21}, 1.8));
    } else if (name == QLatin1String("face.smiling")) {
        p.addPath(arc(QRectF(2.5, 2.5, 19, 19), 0, 360, 1.8));
        p.addEllipse(QPointF(9, 10), 1.4, 1.7);
        p.addEllipse(QPointF(15, 10), 1.4, 1.7);
        p.addPath(arc(QRectF(7, 9, 10, 8), 200, 140, 1.8));
    } else if (name == QLatin1String("info")) {
        p.addEllipse(QPointF(12, 5), 1.9, 1.9);
        p.addPath(line({12, 10.5}, {12, 20}, 3.2));
        p.addPath(line({9.5, 10.5}, {12, 10.5}, 2.4));
        p.addPath(line({9, 20}, {15, 20}, 2.4));
    } else if (name == QLatin1String("exclamationmark")) {
        p.addPath(line({12, 3.5}, {12, 14.5}, 3.4));
        p.addEllipse(QPointF(12, 19.5), 2, 2);
    } else if (name == QLatin1String("wifi")) {
        // Both boxes are centred on (12, 14.5), so the two waves are concentric, with radii 10.5
        // and 6.5.
        p.addPath(arc(QRectF(1.5, 4, 21, 21), 45, 90, 2));
        p.addPath(arc(QRectF(5.5, 8, 13, 13), 45, 90, 2));
        p.addEllipse(QPointF(12, 18.5), 2, 2);
    } else if (name == QLatin1String("heart.fill")) {
        p.moveTo(12, 21);
        p.cubicTo(4, 15, 1.5, 11, 2.5, 7.5);
        p.cubicTo(3.5, 3.5, 9, 2.5, 12, 7);
        p.cubicTo(15, 2.5, 20.5, 3.5, 21.5, 7.5);
        p.cubicTo(22.5, 11, 20, 15, 12, 21);
        p.closeSubpath();
    } else if (name == QLatin1String("display")) {
        // Closed shapes such as this one are stroked rather than added directly, since the final
        // fill would otherwise make them solid.
        QPainterPath screen;
        screen.addRoundedRect(QRectF(2.5, 3.5, 19, 13), 2, 2);
        p.addPath(stroked(screen, 1.8));
        p.addPath(line({12, 16.5}, {12, 20}, 1.8));
        p.addPath(line({8, 20.5}, {16, 20.5}, 1.8));
    } else if (name == QLatin1String("hand.thumbsup")) {
        QPainterPath thumb;
        thumb.moveTo(8, 10.5);
        thumb.lineTo(11.5, 3.5);
        thumb.cubicTo(13.5, 3.5, 14.5, 5, 14, 7);
        thumb.lineTo(13.3, 9.5);
        thumb.lineTo(19, 9.5);
        thumb.cubicTo(20.5, 9.5, 21.3, 11, 20.8, 12.4);
        thumb.lineTo(18.6, 19);
        thumb.cubicTo(18.2, 20.2, 17.3, 20.5, 16.3, 20.5);
        thumb.lineTo(8, 20.5);
        thumb.closeSubpath();
        p.addPath(stroked(thumb, 1.7));
        QPainterPath cuff;
        cuff.addRoundedRect(QRectF(3, 10, 4, 10.5), 1, 1);
        p.addPath(stroked(cuff, 1.7));
    } else if (name == QLatin1String("key")) {
        p.addPath(arc(QRectF(2.5, 6, 9, 9), 0, 360, 1.9));
        p.addPath(line({11.5, 10.5}, {21, 10.5}, 1.9));
        p.addPath(line({18, 10.5}, {18, 14}, 1.9));
        p.addPath(line({21, 10.5}, {21, 13}, 1.9));
    } else if (name == QLatin1String("record.circle")) {
        p.addPath(arc(QRectF(2.5, 2.5, 19, 19), 0, 360, 1.8));
        p.addEllipse(QPointF(12, 12), 5, 5);
    }
    return p;
}

} // namespace

MtStageIcon::MtStageIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size * 1.2, m_size * 1.2);
}

void MtStageIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    update();
    emit changed();
}

void MtStageIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit changed();
}

void MtStageIcon::setSize(qreal size)
{
    if (m_size == size)
        return;
    m_size = size;
    // The item asks for a fifth more than the nominal size: the default of 12 gives 14.4 each way.
    setImplicitSize(size * 1.2, size * 1.2);
    update();
    emit changed();
}

QPainterPath MtStageIcon::path(const QString &name)
{
    return build(name);
}

void MtStageIcon::paint(QPainter *painter)
{
    const QPainterPath p = build(m_name);
    if (p.isEmpty())
        return;
    // The largest centred square is used, so the symbol keeps its proportions: in a 30 x 24 item
    // the side is 24, the shift 3 across and 0 down, and the scale 1. The shift has to come before
    // the scale, or it would be scaled too.
    const qreal side = std::min(width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 24, side / 24);
    painter->fillPath(p, m_color);
}
