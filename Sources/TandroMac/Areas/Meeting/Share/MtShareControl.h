#pragma once
// The window's screen-share controller as the session sees it.

#include <QObject>
#include <QRect>

class MtShareControl : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isSharing() const = 0;
    // Ends the running share; unpublishing finishes in the background.
    virtual void stop() = 0;
    virtual void pickAndStart() = 0;
    // The presenter layout the sharer picked: 0 content, 1 shoulder, 2 side.
    virtual int layout() const { return 0; }
    virtual void togglePause() {}
    // The floating bar exists and is not pinned: it has slid, or will slide, to its tab.
    virtual bool barAway() const { return false; }
    // Where the floating bar is on the screen; empty while there is none.
    virtual QRect barFrame() const { return {}; }

    // Commands from menus and keys for the running share's floating bar.
    enum class BarCommand { Show, Hide, Toggle, Focus };
    virtual void commandBar(BarCommand command) { (void)command; }

signals:
    // The floating bar came, went, moved or changed its size.
    void barFrameChanged();
};
