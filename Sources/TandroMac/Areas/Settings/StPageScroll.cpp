#include "StPageScroll.h"

#include <QQuickItem>

namespace {

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *hit = find(child, name))
            return hit;
    }
    return nullptr;
}

} // namespace

qreal StPageScroll::anchorY(QQuickItem *page, const QString &anchor)
{
    if (!page || anchor.isEmpty())
        return -1;
    QQuickItem *hit = find(page, anchor);
    return hit ? hit->mapToItem(page, QPointF(0, 0)).y() : -1;
}
