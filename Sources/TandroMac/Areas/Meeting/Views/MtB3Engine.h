#pragma once
// The meeting window's plain state that no view draws: the window and its watch, the input
// and screen-lock watches, the Alt-alone and bar-slide records, the note generation, and the
// mini window. Main thread only.

#include "MtAltAlone.h"
#include "MtBarSlide.h"

#include "InputMonitor.h"
#include "ScreenLock.h"
#include "WindowStates.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>

class MtMiniModel;

class MtB3Engine
{
public:
    // Milliseconds of a monotonic clock.
    static quint64 nowMs();
    // The engine's clock; tests move it by hand.
    std::function<quint64()> clock = &MtB3Engine::nowMs;

    QPointer<QWindow> window;
    std::unique_ptr<WindowWatch> windowTokens;
    std::unique_ptr<InputWatch> keyMonitor;
    std::unique_ptr<LockWatch> lockToken;
    MtAltAlone altAlone;
    MtBarMachine bars;
    bool pttLastDown = false;
    int holdNoteGen = 0;
    QSet<QString> layoutIds;
    bool sendPlanLogged = false;
    bool afterConnectDone = false;
    QString deviceSig;
    QPointer<MtMiniModel> mini;
};
