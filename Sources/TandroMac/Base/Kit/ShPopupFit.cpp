/*
 * Places a popover beside a control by plain arithmetic on rectangles, without any state. fit
 * measures the room on both sides, chooses one, aligns the popover along the control's edge with
 * along, and passes the corner through clamp. The clamp comes last, so it may shift the popover
 * over the control when neither side has enough room.
 */
#include "ShPopupFit.h"

#include <algorithm>

namespace {

qreal along(qreal start, qreal length, qreal own, int align)
{
    switch (align) {
    case ShPopupFit::Centre:
        return start + (length - own) / 2;
    case ShPopupFit::End:
        return start + length - own;
    default:
        return start;
    }
}

} // namespace

QPointF ShPopupFit::fit(const QRectF &at, const QSizeF &size, const QRectF &bounds, int side, int align, qreal gap,
                        qreal margin)
{
    const bool vertical = side == Above || side == Below;
    // Room on either side of the control, inside the margin.
    const qreal before =
        vertical ? at.top() - gap - (bounds.top() + margin) : at.left() - gap - (bounds.left() + margin);
    const qreal after =
        vertical ? bounds.bottom() - margin - (at.bottom() + gap) : bounds.right() - margin - (at.right() + gap);
    const qreal need = vertical ? size.height() : size.width();
    // True means the side with smaller coordinates, above or before.
    bool first = side == Above || side == Before;
    const qreal room = first ? before : after;
    const qreal other = first ? after : before;
    // With a control from y = 30 to 54 in a window 600 high, gap 4 and margin 8, there is room for
    // 18 above and 534 below, so a popover 100 high asked for above goes below. On equal room the
    // requested side stays.
    if (need > room && other > room)
        first = !first;

    QPointF p;
    if (vertical) {
        p.setY(first ? at.top() - gap - size.height() : at.bottom() + gap);
        p.setX(along(at.left(), at.width(), size.width(), align));
    } else {
        p.setX(first ? at.left() - gap - size.width() : at.right() + gap);
        p.setY(along(at.top(), at.height(), size.height(), align));
    }
    return clamp(p, size, bounds, margin);
}

QPointF ShPopupFit::clamp(const QPointF &topLeft, const QSizeF &size, const QRectF &bounds, qreal margin)
{
    // The order of min and max decides which edge wins: 300 wide in a window of 200 with margin 8
    // gives -108 first, then 8.
    const qreal x = std::max(std::min(topLeft.x(), bounds.right() - margin - size.width()), bounds.left() + margin);
    const qreal y = std::max(std::min(topLeft.y(), bounds.bottom() - margin - size.height()), bounds.top() + margin);
    return QPointF(x, y);
}

QRectF ShPopupFit::inView(const QRectF &clip, const QSizeF &window)
{
    // The window's rectangle starts at the origin, so clip has to be in window coordinates.
    return clip.intersected(QRectF(QPointF(), window));
}
