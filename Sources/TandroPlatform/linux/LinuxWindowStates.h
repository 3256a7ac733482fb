#pragma once
// Window states from QWindow: its state flags, its close and move events, the screens' areas.

#include "../WindowStates.h"

class LinuxWindowStates : public WindowStates
{
public:
    std::unique_ptr<WindowWatch> watch(QWindow *window, Notices notices) override;
    bool minimized(QWindow *window) const override;
    bool fullScreen(QWindow *window) const override;
    void setFullScreen(QWindow *window, bool on) override;
    void minimise(QWindow *window) override;
    void bringForward(QWindow *window) override;
    void makeFloatingPanel(QWindow *window) override;
    QRect availableArea(QWindow *window) const override;
    bool onAnyScreen(const QPoint &point) const override;
    bool framesWindows() const override { return windowManaged(); }

    // Whether a window manager runs on the app's X display (none in a kiosk or a bare session).
    static bool windowManaged();
};
