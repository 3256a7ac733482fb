#pragma once
// The status-bar item: present while general.exitToTray is on (the default), so that closing
// the main window hides it there instead of quitting. A click brings the window back; a
// secondary or Control-click opens the menu "Open Tandro", "Settings", "Exit".
// Main thread only.

#include <QIcon>
#include <QObject>
#include <QStringList>


class StatusItem;

class AppState;
class SettingsStore;
class ShDesktopHost;
class ShLive;
class ShPlacement;
class ShTrayCommands;
class ShWindowGuard;

class ShTray : public QObject
{
    Q_OBJECT

public:
    enum MenuEntry { OpenEntry = 0, SettingsEntry = 1, ExitEntry = 3 };

    // The item is read at each use: tests install their own status area.
    ShTray(AppState &app, SettingsStore &settings, ShPlacement &placement, ShWindowGuard &guard, ShLive &live,
           StatusItem &(*item)(), QObject *parent = nullptr);
    static ShTray &shared();

    // Syncs, then follows every settings change; the launch calls it once.
    void start();
    // The item exists exactly while the setting is on.
    void sync();
    // The main window back, and the app forward.
    void show();
    // The main window into the status bar, or minimised while there is no item to bring it back.
    void hide();
    // Takes the item out of the status bar before the app quits.
    void removeItem();

    // Whether settings can open and the app's own Quit Tandro, which the menu's last entry
    // runs. Without them the settings area is taken as not built and Exit quits by itself.
    void setCommands(ShTrayCommands *commands);
    // The settings window above the desktop layer; the app's wiring hands it over when built.
    void setHost(ShDesktopHost *host) { m_host = host; }
    bool canOpenSettings() const { return m_host != nullptr; }
    // Does nothing while there is no settings window.
    void openSettings(const QString &page, const QString &anchor);
    // Greys out the entries that cannot act now, with the reason; the app calls it when that changes.
    void refreshEntries();
    QString settingsWhyNot() const;

    // True while the main window is hidden in the status bar.
    bool hidden() const { return m_hidden; }

    static QStringList menuTitles();
    // The installed app icon, else the logo drawn at the item's size.
    static QIcon icon();

    // What the item's clicks and menu do.
    void menuOpen();
    void menuSettings();
    void menuExit();

private:
    StatusItem &item() const;
    void clicked(bool wantsMenu);
    void chosen(int entry);

    AppState &m_app;
    SettingsStore &m_settings;
    ShPlacement &m_placement;
    ShWindowGuard &m_guard;
    ShLive &m_live;
    StatusItem &(*m_item)();
    ShDesktopHost *m_host = nullptr;
    ShTrayCommands *m_commands = nullptr;
    bool m_watching = false;
    bool m_hidden = false;
};
