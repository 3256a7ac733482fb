#pragma once
// Where the page host scrolls for an anchor: the top of the page's item named by it.

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

class StPageScroll : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The item's top in the page's coordinates; -1 when the page has no item of that name.
    Q_INVOKABLE static qreal anchorY(QQuickItem *page, const QString &anchor);
    // The tab of the last section whose heading has reached a line 24 below the top of the
    // visible part; 0 when none has.
    Q_INVOKABLE static int spy(QQuickItem *page, const QStringList &anchors, qreal scrolled);
};
