#pragma once
// What the desktop layer reaches above it: the settings window (the status-area menu's
// "Settings") and screenshot mode's placement of the main window.

class QString;
class QWindow;

class ShDesktopHost
{
public:
    virtual ~ShDesktopHost() = default;

    virtual void openSettings(const QString &page, const QString &anchor) = 0;
    virtual void placeForShot(QWindow *window) = 0;
};
