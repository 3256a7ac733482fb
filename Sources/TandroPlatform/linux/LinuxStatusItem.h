#pragma once
// The status item as a StatusNotifierItem on the session bus, with its menu exported as a
// com.canonical.dbusmenu: the protocol the desktops' status areas speak, with QtGui and QtDBus
// alone, so the app runs under a plain QGuiApplication without the widgets library. The bus is
// joined only when an item is added, never at start-up. The menu asked for by a click is a
// popup window of the app's own (a host cannot be told to open its menu).

#include "../StatusItem.h"

#include <memory>

class StatusMenuPopup;
class StatusNotifierObject;
class StatusMenuObject;
class QDBusServiceWatcher;

class LinuxStatusItem : public StatusItem
{
public:
    // connection: the name of a bus connection already made (a test's private bus), used as it is
    // on any platform; empty, the session bus, and no item on the offscreen and minimal platforms.
    explicit LinuxStatusItem(const QString &connection = {});
    ~LinuxStatusItem() override;

    bool available() const override;
    void add(const QIcon &icon, const QString &toolTip, const QStringList &menu) override;
    void remove() override;
    bool exists() const override;
    void setEntryEnabled(int entry, bool enabled, const QString &why) override;
    void popUpMenu() override;
    void setHandlers(std::function<void(Click)> clicked, std::function<void(int entry)> chosen) override;

    // The service name of the item shown, empty without one.
    QString service() const { return m_service; }

private:
    friend class StatusNotifierObject;
    friend class StatusMenuObject;

    bool platformShows() const;
    void registerWithWatcher();
    void popUpMenuAt(const QPoint &at);
    void click(Click how);
    void choose(int entry);

    QString m_connection;
    QString m_service;
    std::unique_ptr<StatusNotifierObject> m_item;
    std::unique_ptr<StatusMenuObject> m_menu;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    std::unique_ptr<StatusMenuPopup> m_popup;
    std::function<void(Click)> m_clicked;
    std::function<void(int entry)> m_chosen;
};
