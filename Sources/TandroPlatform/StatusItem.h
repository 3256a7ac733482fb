#pragma once
// The app's item in the desktop's status area (the system tray): an icon with a tool tip and
// a menu of plain entries. The secondary button opens the menu by itself.

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class StatusItem
{
public:
    enum class Click {
        Primary, // a plain click of the primary button
        Menu,    // a click that asks for the menu (the primary button with Control held)
    };

    virtual ~StatusItem() = default;

    // True while the desktop shows status items at all.
    virtual bool available() const = 0;
    // Shows the item, replacing one already shown; an empty menu title is a separator.
    virtual void add(const QIcon &icon, const QString &toolTip, const QStringList &menu) = 0;
    virtual void remove() = 0;
    virtual bool exists() const = 0;
    // Greys out or restores an entry of the menu shown, with why as its tool tip and status tip;
    // add() starts every entry enabled.
    virtual void setEntryEnabled(int entry, bool enabled, const QString &why) = 0;
    // Opens the item's menu at the pointer.
    virtual void popUpMenu() = 0;
    // Clicks on the item, and the index of the menu entry chosen.
    virtual void setHandlers(std::function<void(Click)> clicked, std::function<void(int entry)> chosen) = 0;

    static StatusItem &shared();
    static void install(std::unique_ptr<StatusItem> backend);
};
