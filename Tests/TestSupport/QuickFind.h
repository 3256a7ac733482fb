#pragma once
// Finds an item of a loaded view by its objectName, depth first.

#include "TestEnv.h"

#include <QQuickItem>
#include <QString>

inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Every item of that name under `item`, depth first.
inline QList<QQuickItem *> findItems(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> out;
    if (!item)
        return out;
    if (item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        out += findItems(child, name);
    return out;
}

// The item of that name under `item` once it is shown; null unless it is shown in time: an item
// that exists but stays hidden is not found.
inline QQuickItem *waitShown(QQuickItem *item, const QString &name, int ms = 10000)
{
    QQuickItem *found = nullptr;
    const bool shown = TestEnv::waitFor([&] { return (found = findItem(item, name)) && found->isVisible(); }, ms);
    return shown ? found : nullptr;
}
