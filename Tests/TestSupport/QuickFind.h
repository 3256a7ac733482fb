#pragma once
// Finds an item of a loaded view by its objectName, depth first, and clicks or types into it as a
// person does.

#include "TestEnv.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QWindow>

#include <functional>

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

// A shown text in the window's popup layer (where tool tips and menus go) that reads `text`, as
// the window draws it; null when there is none.
inline QQuickItem *drawnInPopupLayer(QQuickWindow *window, const QString &text)
{
    const std::function<QQuickItem *(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool inOverlay) -> QQuickItem * {
        if (!item->isVisible() || item->opacity() <= 0)
            return nullptr;
        inOverlay = inOverlay || qstrcmp(item->metaObject()->className(), "QQuickOverlay") == 0;
        if (inOverlay && item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = walk(child, inOverlay))
                return found;
        }
        return nullptr;
    };
    QQuickItem *root = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
    return walk(root, false);
}

// A left click at the middle of `item`, which `window` shows.
inline void clickMiddle(QWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Clicks `field`, waits for it to take the keyboard and types `text` there; false when it did
// not take the keyboard.
inline bool typeInto(QWindow *window, QQuickItem *field, const QString &text)
{
    clickMiddle(window, field);
    if (!TestEnv::waitFor([field] { return field->hasActiveFocus(); }))
        return false;
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    return true;
}
