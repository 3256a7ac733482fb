/*
 * Moves keyboard focus to page lists and scrolls their rows into view. Lists register an item
 * under a slot name, and focus later looks it up there. The registry is shared by the whole
 * process and does not own the items.
 */
#include "PgFocus.h"

#include "PgListKeys.h"

#include <QHash>
#include <QPointer>
#include <QQuickWindow>

#include <algorithm>

namespace {

QHash<QString, QPointer<QQuickItem>> &catchers()
{
    // A QPointer turns null when its item is destroyed, so entries need no removal.
    static QHash<QString, QPointer<QQuickItem>> map;
    return map;
}

} // namespace

PgFocus::PgFocus(QObject *parent)
    : QObject(parent)
{
}

PgListKeys *PgFocus::keys(const QString &slot)
{
    PgListKeys *k = &PgListKeys::named(slot);
    // Without this, QML could take ownership of the returned object and garbage-collect state that
    // is shared by slot.
    QJSEngine::setObjectOwnership(k, QJSEngine::CppOwnership);
    return k;
}

void PgFocus::registerCatcher(const QString &slot, QQuickItem *catcher)
{
    catchers().insert(slot, catcher);
}

bool PgFocus::focus(const QString &slot)
{
    const QPointer<QQuickItem> catcher = catchers().value(slot);
    if (!catcher || !catcher->window() || !catcher->isVisible())
        return false;
    catcher->forceActiveFocus(Qt::OtherFocusReason);
    return catcher->hasActiveFocus();
}

qreal PgFocus::scrolled(qreal position, qreal delta, qreal contentSize, qreal viewSize)
{
    // The inner max keeps the upper bound from going below 0, which std::clamp requires: content
    // 300 in a view of 500 gives 0.
    return std::clamp(position + delta, 0.0, std::max(0.0, contentSize - viewSize));
}

void PgFocus::ensureVisible(QQuickItem *item)
{
    if (!item)
        return;
    QQuickItem *flick = item->parentItem();
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    if (!flick)
        return;
    QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
    if (!content)
        return;
    const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const qreal y = flick->property("contentY").toReal();
    const qreal view = flick->height();
    qreal delta = 0;
    // Moves by the smallest distance: at position 100 with a view of 200, a row from 280 to 320
    // gives 20. A row that starts above the view is aligned by its top, even when it is also too
    // tall.
    if (rect.top() < y)
        delta = rect.top() - y;
    else if (rect.bottom() > y + view)
        delta = rect.bottom() - (y + view);
    if (delta != 0)
        flick->setProperty("contentY", scrolled(y, delta, flick->property("contentHeight").toReal(), view));
}
