#pragma once
// Meeting windows for the host's own tests: an empty "Tandro Meeting" window whose meeting is
// the shell's plain live meeting, started as soon as the window is made.

#include "AppState.h"
#include "MeetingJoin.h"
#include "SettingsStore.h"
#include "ShLiveMeeting.h"
#include "ShMeetingWindows.h"

#include <QQuickWindow>

class FakeMeetingWindows final : public ShMeetingWindows
{
public:
    int made = 0;

    QQuickWindow *makeWindow(const MeetingJoin &join) override
    {
        auto *window = new QQuickWindow;
        window->setTitle(QStringLiteral("Tandro Meeting"));
        auto *session = new ShLiveMeeting(join, AppState::shared(), SettingsStore::shared(), window);
        session->start();
        ++made;
        return window;
    }
};
