/*
 * Answers window, rectangle and parent queries for one item through a weak pointer, giving null or
 * an empty rectangle once the item is gone.
 */
#include "ShItemAccessible.h"

#include <QQuickWindow>

QWindow *ShItemAccessible::window() const
{
    return m_item ? m_item->window() : nullptr;
}

QRect ShItemAccessible::rect() const
{
    if (!m_item || !m_item->window())
        return {};
    const QRectF r = m_item->mapRectToScene(QRectF(0, 0, m_item->width(), m_item->height()));
    return QRect(m_item->window()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
}

QAccessibleInterface *ShItemAccessible::parent() const
{
    if (!m_item)
        return nullptr;
    // Ancestors without an accessible interface are skipped. The walk ends at the content item,
    // since the window's own interface stands for that level.
    for (QQuickItem *up = m_item->parentItem(); up; up = up->parentItem()) {
        if (m_item->window() && up == m_item->window()->contentItem())
            break;
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(up))
            return iface;
    }
    return m_item->window() ? QAccessible::queryAccessibleInterface(m_item->window()) : nullptr;
}
