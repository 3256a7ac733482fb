#pragma once
// Makes QQuickPaintedItem known to the QML tooling, so that the kit's painted items (symbols,
// paths, rounded fills) resolve in qmllint like any other item.

#include <QQmlEngine>
#include <QQuickPaintedItem>

struct ShPaintedItemType
{
    Q_GADGET
    QML_FOREIGN(QQuickPaintedItem)
    QML_ANONYMOUS
};
