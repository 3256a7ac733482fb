#pragma once
// What the session core asks of the meeting's neighbours (window behaviours, accessibility,
// audio, statistics) at fixed points of its own work. Each has an empty default; the window
// and the meeting's other parts put their own hooks in.

#include "MtTileModel.h"

#include <QList>
#include <QString>

class MtSessionHooks
{
public:
    virtual ~MtSessionHooks() = default;

    // Window behaviours.
    virtual void a11yDimSync() {}
    virtual void a11yDimAttach(const QList<MtTileModel> &) {}
    virtual void a11yDimStop() {}
    virtual void dualSync(const QList<MtTileModel> &, const QString &) {}
    virtual void dualClose() {}
    // The meeting window: present, minimised, in full screen; and its full-screen switch.
    virtual bool windowShown() const { return false; }
    virtual bool windowMinimised() const { return false; }
    virtual bool windowFullScreen() const { return false; }
    virtual void toggleFullScreen() {}
    // Push-to-talk is held.

    // Audio and statistics.
    virtual void syncAudioPrefs(bool) {}
    virtual void statsTick() {}
    virtual void statsStop() {}
};
