#pragma once
// Whether a person could click an item now: shown, enabled, wholly inside its window (and any
// clipping parent), on screen, and not under another item that would take the press. The app's
// test probe reports it, the in-process test driver checks it before it clicks.

#include <QJsonObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>

class QQuickItem;
class QQuickWindow;

struct ShItemReach
{
    bool shown = false;
    bool enabled = false;
    bool inside = false;
    // Empty when the press at the centre reaches the item (or a part of it); else what takes it.
    QString blockedBy;
    QRectF inWindow;      // the item in its window's coordinates
    QRect window;         // the window's frame-less geometry on the screen
    QRect screen;         // the screen's geometry
    QPointF centre;       // in the window
    QPoint centreGlobal;  // on the screen
    QString windowTitle;
    quint64 windowId = 0;
    qreal pixelRatio = 1; // the window's device pixels to a point

    bool reachable() const { return shown && enabled && inside && blockedBy.isEmpty(); }
    // Why it is not reachable, with the item's and the window's geometry.
    QString describe(const QString &name) const;
    // In the screen's own pixels, as the display server has them.
    QJsonObject toJson() const;

    static ShItemReach of(QQuickItem *item);
    // The item that a left press at `scenePos` reaches first, or null; `what` says why it is the one.
    static QQuickItem *pressTarget(QQuickWindow *window, const QPointF &scenePos, QString *what = nullptr);
    // A short name of an item for messages: its objectName, else its type.
    static QString label(const QQuickItem *item);
};
