#pragma once
// What the status-area menu runs in the app above the desktop layer: whether the settings
// window can open now, and the app's own Quit Tandro. The app's wiring hands it to the tray.

#include <QString>

class ShTrayCommands
{
public:
    virtual ~ShTrayCommands() = default;
    // Empty while settings can open, else the reason beside the entry.
    virtual QString settingsWhyNot() const = 0;
    virtual void quit() = 0;
};
