#pragma once
// The menu bar as a person uses it: a click on a title opens its menu. The bar makes its menus
// on the first such click, so a test that reads them opens one first.

#include "QuickFind.h"
#include "TestEnv.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The title of that text in the window's menu bar, or null.
inline QQuickItem *menuTitle(QQuickWindow *window, const QString &text)
{
    return findItem(window->contentItem(), QStringLiteral("menuTitle:") + text);
}

// The bar's menu of that title, or null while the bar has not made its menus.
inline QObject *barMenu(QQuickWindow *window, const QString &title)
{
    for (QObject *o : window->findChildren<QObject *>()) {
        if (o->inherits("QQuickMenu") && o->property("title").toString() == title)
            return o;
    }
    return nullptr;
}

// Clicks the title in its middle; its menu once it shows, else null.
inline QObject *clickMenuTitle(QQuickWindow *window, const QString &text)
{
    QQuickItem *title = menuTitle(window, text);
    if (!title)
        return nullptr;
    clickMiddle(window, title);
    QObject *menu = nullptr;
    const bool shown = TestEnv::waitFor([&] {
        menu = barMenu(window, text);
        return menu && menu->property("opened").toBool();
    });
    return shown ? menu : nullptr;
}

// The bar's menus made as a person's first click makes them, and that menu closed again by a
// second click on its title.
inline bool makeMenus(QQuickWindow *window)
{
    QObject *menu = clickMenuTitle(window, QStringLiteral("Tandro"));
    if (!menu)
        return false;
    clickMiddle(window, menuTitle(window, QStringLiteral("Tandro")));
    return TestEnv::waitFor([&] { return !menu->property("visible").toBool(); });
}
