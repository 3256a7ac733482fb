#pragma once
// Makes QQuickPaintedItem known to the QML tooling, so that the painted items (card shadows,
// recording fills, the stage's icons) resolve in qmllint like any other item.

#include <QQmlEngine>
#include <QQuickPaintedItem>

struct ShPaintedItemType
{
    Q_GADGET
    QML_FOREIGN(QQuickPaintedItem)
    QML_ANONYMOUS
};
