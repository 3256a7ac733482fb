#pragma once
// One of our items as the accessibility bus sees it in place of Qt's own: its window, where it
// is drawn and the nearest enclosing item the bus knows. What it is and does is the kind's.

#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>

class ShItemAccessible : public QAccessibleObject
{
public:
    explicit ShItemAccessible(QQuickItem *item)
        : QAccessibleObject(item)
        , m_item(item)
    {
    }

    QWindow *window() const override;
    QRect rect() const override;
    QAccessibleInterface *parent() const override;

protected:
    QPointer<QQuickItem> m_item;
};
