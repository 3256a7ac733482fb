/*
 * Finds items by object name in a page's item tree and turns their positions into a scroll target
 * or the current section's index.
 */
#include "StPageScroll.h"

#include <QQuickItem>

namespace {

// Depth first, so a parent wins over its children and an earlier child over a later one.
QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *hit = findNamed(child, name))
            return hit;
    }
    return nullptr;
}

} // namespace

qreal StPageScroll::anchorY(QQuickItem *page, const QString &anchor)
{
    if (!page || anchor.isEmpty())
        return -1;
    QQuickItem *hit = findNamed(page, anchor);
    return hit ? hit->mapToItem(page, QPointF(0, 0)).y() : -1;
}

int StPageScroll::spy(QQuickItem *page, const QStringList &anchors, qreal scrolled)
{
    int current = 0;
    for (qsizetype i = 0; i < anchors.size(); ++i) {
        const qreal y = anchorY(page, anchors[i]);
        // The last match in list order wins. Scrolled to 300, a heading at 320 counts (20 <= 24),
        // one at 330 does not.
        if (y >= 0 && y - scrolled <= 24)
            current = int(i);
    }
    return current;
}
