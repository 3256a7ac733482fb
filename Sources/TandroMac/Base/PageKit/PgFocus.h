#pragma once
// Keyboard focus for page lists: the key catchers by slot name, moving focus to a slot, and
// scrolling the cursor row into view.

#include "PgListKeys.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

class PgFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PgFocus(QObject *parent = nullptr);

    // The slot's shared navigation state.
    Q_INVOKABLE static PgListKeys *keys(const QString &slot);
    // The newest catcher of a slot replaces any earlier one.
    Q_INVOKABLE static void registerCatcher(const QString &slot, QQuickItem *catcher);
    // False when the slot has no catcher, or its catcher is gone or not in a window.
    Q_INVOKABLE static bool focus(const QString &slot);
    // Scrolls the nearest enclosing Flickable so that the item is visible.
    Q_INVOKABLE static void ensureVisible(QQuickItem *item);
    // A scroll position moved by delta and kept within the content.
    static qreal scrolled(qreal position, qreal delta, qreal contentSize, qreal viewSize);
};
