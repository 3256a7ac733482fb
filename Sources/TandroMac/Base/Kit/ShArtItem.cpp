/*
 * waitsUnseen() records that a draw was held back, and itemChange() uses that record to ask for an
 * update once the item is both visible and not wholly transparent.
 */
#include "ShArtItem.h"

ShArtItem::ShArtItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ShArtItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone leaves the picture valid, so only a new size asks for a redraw.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

bool ShArtItem::waitsUnseen()
{
    m_waiting = !isVisible() || opacity() <= 0;
    return m_waiting;
}

void ShArtItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
    // Shown at last: the picture it held back.
    if ((change == ItemVisibleHasChanged || change == ItemOpacityHasChanged) && m_waiting && isVisible() &&
        opacity() > 0) {
        m_waiting = false;
        update();
    }
}
