/*
 * Works out whether a press at an item's centre would reach it, and reports the findings as text
 * or JSON. of() collects visibility, enabled state and geometry, checks the item against its
 * window, clipping parents and screen, and only then asks pressTarget() what the press would hit.
 * Geometry stays in Qt's logical units until toJson() multiplies it by the pixel ratio.
 */
#include "ShItemReach.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace {

// Children from the bottom of the stack to the top, as the scene draws them.
QList<QQuickItem *> paintOrder(const QQuickItem *item)
{
    // The sort must be stable, because siblings with equal z keep their declaration order: z
    // values 0, 1, 0 give first, third, second.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

bool modalPopupOpen(const QQuickItem *overlay)
{
    // A popup is not an item itself, so it is recognised as the QObject parent of an item in the
    // overlay.
    for (const QQuickItem *child : overlay->childItems()) {
        const QObject *popup = child->parent();
        if (child->isVisible() && popup && popup->inherits("QQuickPopup") && popup->property("modal").toBool())
            return true;
    }
    return false;
}

// Whether a left press on the item stops at it.
bool takesPress(const QQuickItem *item)
{
    // The popup layer blocks a press outside its popups only while a modal one is open.
    if (item->inherits("QQuickOverlay"))
        return modalPopupOpen(item);
    if (item->acceptedMouseButtons() & Qt::LeftButton)
        return true;
    // Pointer handlers are plain objects and not child items, so they are looked for among the
    // QObject children. A disabled one lets the press go on to what lies beneath.
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickTapHandler") || child->inherits("QQuickDragHandler"))
            return child->property("enabled").toBool();
    }
    return false;
}

QQuickItem *hit(QQuickItem *item, const QPointF &scenePos)
{
    if (!item->isVisible())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePos);
    const bool within = QRectF(0, 0, item->width(), item->height()).contains(local);
    // A clipping item cuts off its children too, so the whole branch is skipped. Without clipping
    // the search goes on, since a child may stick out of its parent and still be hit.
    if (item->clip() && !within)
        return nullptr;
    const QList<QQuickItem *> children = paintOrder(item);
    // Runs backwards through the paint order, so of two overlapping siblings the one drawn on top
    // gets the press.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *found = hit(*it, scenePos))
            return found;
    }
    // Unlike the rectangle test above, contains() respects a shape the item defines for itself,
    // such as a containment mask. A disabled item is passed over, but its children have already
    // been searched.
    if (item->isEnabled() && item->contains(local) && takesPress(item))
        return item;
    return nullptr;
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QJsonArray rectJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

QRectF scaled(const QRectF &r, qreal ratio)
{
    return {r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio};
}

} // namespace

QString ShItemReach::label(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    // Object names are quoted and class names are not, which tells the two apart in a report.
    if (!item->objectName().isEmpty())
        return QStringLiteral("\"%1\"").arg(item->objectName());
    return QString::fromLatin1(item->metaObject()->className());
}

QQuickItem *ShItemReach::pressTarget(QQuickWindow *window, const QPointF &scenePos, QString *what)
{
    if (!window)
        return nullptr;
    QQuickItem *found = hit(window->contentItem(), scenePos);
    // The label is filled in even when nothing was hit, and then reads "nothing".
    if (what)
        *what = label(found);
    return found;
}

ShItemReach ShItemReach::of(QQuickItem *item)
{
    ShItemReach r;
    QQuickWindow *window = item ? item->window() : nullptr;
    // Without a window there is nothing to measure, so the result keeps its default values.
    if (!window)
        return r;
    r.windowTitle = window->title();
    // winId() makes Qt create the native window if it does not exist yet.
    r.windowId = window->winId();
    r.pixelRatio = window->devicePixelRatio();
    r.window = window->geometry();
    if (QScreen *screen = window->screen())
        r.screen = screen->geometry();
    // Opacity multiplies along the parent chain and does not affect isVisible(). An item at 0.5 in
    // a parent at 0.01 comes to 0.005, which counts as not shown.
    qreal opacity = 1;
    for (const QQuickItem *p = item; p; p = p->parentItem())
        opacity *= p->opacity();
    const bool windowShown = window->isVisible() && window->isExposed() && window->visibility() != QWindow::Minimized;
    r.shown = windowShown && item->isVisible() && opacity > 0.01 && item->width() > 0 && item->height() > 0;
    r.enabled = item->isEnabled();
    r.inWindow = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    r.centre = r.inWindow.center();
    r.centreGlobal = window->mapToGlobal(r.centre.toPoint());

    // Inside the window and every clipping parent.
    constexpr qreal slack = 0.5;
    // The slack forgives fractions from layout and scaling: an item starting at x -0.3 is still
    // inside, one at -0.6 is not.
    const QRectF area = QRectF(0, 0, window->width(), window->height()).adjusted(-slack, -slack, slack, slack);
    bool inside = area.contains(r.inWindow);
    // Every clipping ancestor has to hold the whole item; the loop stops at the first that does
    // not.
    for (const QQuickItem *p = item->parentItem(); p && inside; p = p->parentItem()) {
        if (p->clip())
            inside = p->mapRectToScene(QRectF(0, 0, p->width(), p->height()))
                         .adjusted(-slack, -slack, slack, slack)
                         .contains(r.inWindow);
    }
    // The part of the window that holds the item is on its screen (the off-screen platform's
    // stand-in screen is no display a person looks at).
    if (inside && !r.screen.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        inside = QRectF(r.screen).adjusted(-slack, -slack, slack, slack)
                     .contains(r.inWindow.translated(window->mapToGlobal(QPoint(0, 0))));
    r.inside = inside;

    // A blocker is looked for only when the centre can be pressed at all. Otherwise blockedBy
    // stays empty, and shown or inside gives the reason.
    if (r.shown && r.inside) {
        QString what;
        QQuickItem *target = pressTarget(window, r.centre, &what);
        // A press on a part of the item, or on the item it belongs to, reaches it.
        const bool reaches = target && (target == item || item->isAncestorOf(target) || target->isAncestorOf(item));
        if (!reaches)
            r.blockedBy = target ? QStringLiteral("covered by ") + what : QStringLiteral("nothing there takes a click");
    }
    return r;
}

QString ShItemReach::describe(const QString &name) const
{
    // Reasons can apply together, so each one that holds is listed; an empty list reads as
    // reachable.
    QStringList why;
    if (!shown)
        why << QStringLiteral("not shown");
    if (!enabled)
        why << QStringLiteral("disabled");
    if (!inside)
        why << QStringLiteral("not wholly inside its window");
    if (!blockedBy.isEmpty())
        why << blockedBy;
    return QStringLiteral("item \"%1\" %2: item at %3 in window \"%4\" at %5 on screen %6")
        .arg(name, why.isEmpty() ? QStringLiteral("reachable") : why.join(QStringLiteral(", ")), rectText(inWindow),
             windowTitle, rectText(window), rectText(screen));
}

QJsonObject ShItemReach::toJson() const
{
    // Positions are scaled as well as sizes: at a ratio of 2, a global centre of 150,40 comes out
    // as x 300 and y 80. The window id is written as a string because many JSON readers keep
    // numbers as doubles, which are not exact for every 64-bit value.
    return {
        {QStringLiteral("shown"), shown},
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("inside"), inside},
        {QStringLiteral("blockedBy"), blockedBy},
        {QStringLiteral("reachable"), reachable()},
        {QStringLiteral("item"), rectJson(scaled(inWindow, pixelRatio))},
        {QStringLiteral("window"), rectJson(scaled(window, pixelRatio))},
        {QStringLiteral("screen"), rectJson(scaled(screen, pixelRatio))},
        {QStringLiteral("x"), qRound(centreGlobal.x() * pixelRatio)},
        {QStringLiteral("y"), qRound(centreGlobal.y() * pixelRatio)},
        {QStringLiteral("title"), windowTitle},
        {QStringLiteral("windowId"), QString::number(windowId)},
    };
}
