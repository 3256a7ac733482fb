#pragma once
// The menu items built from the shortcut table: the "Meeting" menu and a group of the View
// menu. They show their default keys but carry none of their own; the dispatcher matches them.

#include "TdxShortcuts.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class ShShortcutCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{id: raw id, title, keys: the default chord's text}] in menu order.
    Q_PROPERTY(QVariantList meetingItems READ meetingItems CONSTANT)
    Q_PROPERTY(QVariantList viewItems READ viewItems CONSTANT)

public:
    explicit ShShortcutCommands(QObject *parent = nullptr);

    static QList<TdxShortcuts::Id> meetingIds();
    static QList<TdxShortcuts::Id> viewIds();
    // The table's label; the raw id for an id the table lacks.
    static QString title(TdxShortcuts::Id id);

    static QVariantList meetingItems();
    static QVariantList viewItems();
    Q_INVOKABLE static void run(const QString &rawId);
};
