#pragma once
// The status item as a QSystemTrayIcon (StatusNotifierItem over D-Bus, or the X11 tray) with
// a QMenu as its context menu. Both need the widgets application: under a plain
// QGuiApplication, and on platforms without a status area (offscreen), there is no item.

#include "../StatusItem.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

class LinuxStatusItem : public StatusItem
{
public:
    LinuxStatusItem();
    ~LinuxStatusItem() override;

    bool available() const override;
    void add(const QIcon &icon, const QString &toolTip, const QStringList &menu) override;
    void remove() override;
    bool exists() const override;
    void setEntryEnabled(int entry, bool enabled, const QString &why) override;
    void popUpMenu() override;
    void setHandlers(std::function<void(Click)> clicked, std::function<void(int entry)> chosen) override;

private:
    static bool widgets();

    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    std::function<void(Click)> m_clicked;
    std::function<void(int entry)> m_chosen;
};
