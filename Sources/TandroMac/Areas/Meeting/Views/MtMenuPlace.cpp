/*
 * Works out where a room menu's top-left corner goes, in the room's own coordinates. A menu's name
 * is looked up for its side, its control's key and an estimated width; the key then picks the
 * control's frame out of the anchors. From that frame a first corner is computed above or below,
 * moved to the other side if the measured height does not fit, and clamped into the room. The end
 * popup and end card skip the table and have their own placement. Nothing is kept between calls.
 */
#include "MtMenuPlace.h"
#include "ShPopupFit.h"

#include <QHash>

#include <algorithm>

MtMenuPlace::Rule MtMenuPlace::rule(const QString &menu, int folded)
{
    // The width matters only to menus that open above; those that open below carry 0 because they
    // are placed with their measured width.
    static const QHash<QString, Rule> rules{
        {QStringLiteral("audio"), {true, QStringLiteral("audio"), 260}},
        {QStringLiteral("video"), {true, QStringLiteral("video"), 260}},
        {QStringLiteral("participants"), {true, QStringLiteral("participants"), 300}},
        {QStringLiteral("chat"), {true, QStringLiteral("chat"), 208}},
        {QStringLiteral("react"), {true, QStringLiteral("react"), 300}},
        {QStringLiteral("reactOptions"), {true, QStringLiteral("react"), 208}},
        {QStringLiteral("share"), {true, QStringLiteral("share"), 330}},
        {QStringLiteral("hostTools"), {true, QStringLiteral("hostTools"), 260}},
        {QStringLiteral("more"), {true, QStringLiteral("more"), 250}},
        {QStringLiteral("view"), {false, QStringLiteral("view"), 0}},
        {QStringLiteral("security"), {false, QStringLiteral("security"), 0}},
        {QStringLiteral("info"), {true, QStringLiteral("more"), 330}},
        {QStringLiteral("recordCard"), {false, QStringLiteral("rec"), 0}},
        {QStringLiteral("recordCardFromMore"), {true, QStringLiteral("more"), 300}},
        {QStringLiteral("recordMenu"), {true, QStringLiteral("more"), 260}},
        {QStringLiteral("tasks"), {true, QStringLiteral("more"), 340}},
        {QStringLiteral("whiteboard"), {true, QStringLiteral("share"), 280}}};
    Rule r = rules.value(menu, Rule{true, QStringLiteral("more"), 250});
    // A folded item has no toolbar button to stand at, so its menu moves to More but keeps its own
    // width: "react" with bit 1 set is keyed "more" and still 300 wide.
    if ((menu == QLatin1String("react") && (folded & 1)) || (menu == QLatin1String("hostTools") && (folded & 2)) ||
        (menu == QLatin1String("whiteboard") && (folded & 8)))
        r.key = QStringLiteral("more");
    return r;
}

QRectF MtMenuPlace::anchor(const QVariantMap &anchors, const QString &key, bool above, const QSizeF &room)
{
    if (anchors.contains(key))
        return anchors.value(key).toRectF();
    const QString fallback = above ? QStringLiteral("more") : QStringLiteral("view");
    if (!anchors.isEmpty() && anchors.contains(fallback))
        return anchors.value(fallback).toRectF();
    return QRectF(room.width() * 0.5, room.height() - 68, 80, 64);
}

QPointF MtMenuPlace::above(const QRectF &at, qreal width, const QSizeF &room, qreal height)
{
    // Starts at the control's left edge and gives way on the right: left 900, width 260 in a room
    // 1000 wide gives min(900, 732) = 732. The 8 is applied last, so the left edge wins in a room
    // too narrow for both.
    const qreal x = std::max(std::min(at.left(), room.width() - width - 8), 8.0);
    return QPointF(x, std::max(at.top() - 6, 0.0) - height);
}

QPointF MtMenuPlace::below(const QRectF &at, qreal width)
{
    // Right edges line up: a control ending at 900 puts a menu 200 wide at x 700.
    return QPointF(std::max(at.right(), 0.0) - width, at.bottom() + 2);
}

QPointF MtMenuPlace::place(const QString &menu, const QVariantMap &anchors, const QSizeF &room, int folded,
                           const QSizeF &menuSize)
{
    const Rule r = rule(menu, folded);
    const QRectF at = anchor(anchors, r.key, r.above, room);
    QPointF p = r.above ? above(at, r.width, room, menuSize.height()) : below(at, menuSize.width());
    // No room on its own side (a control near the top, or a short window): the other side, when
    // that has more.
    const qreal gap = r.above ? 6 : 2;
    const qreal up = at.top() - gap - ShPopupFit::kMargin;
    const qreal down = room.height() - ShPopupFit::kMargin - at.bottom() - gap;
    // The side changes only if the menu overflows its own side and the other has more space; when
    // both are too short the roomier one is used and the clamp settles the rest.
    if (r.above && menuSize.height() > up && down > up)
        p.setY(at.bottom() + gap);
    else if (!r.above && menuSize.height() > down && up > down)
        p.setY(at.top() - gap - menuSize.height());
    return ShPopupFit::clamp(p, menuSize, QRectF(QPointF(), room));
}

QPointF MtMenuPlace::endPlace(bool fromClose, const QVariantMap &anchors, const QSizeF &room, const QSizeF &size)
{
    if (fromClose)
        return ShPopupFit::clamp(QPointF(room.width() - 8 - size.width(), 50), size, QRectF(QPointF(), room), 0);
    const qreal right = anchors.contains(QStringLiteral("end")) ? anchors.value(QStringLiteral("end")).toRectF().right()
                                                                : room.width() - 10;
    // The max keeps x from going negative: End's right edge at 200 with a popup 300 wide gives 300
    // - 300 = 0.
    return ShPopupFit::clamp(QPointF(std::max(right, size.width()) - size.width(), room.height() - size.height()), size,
                             QRectF(QPointF(), room), 0);
}
