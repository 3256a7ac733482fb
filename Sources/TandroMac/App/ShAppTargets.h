#pragma once
// The signed-in wiring's targets that this build has: the Meetings page's model and the
// schedule-meeting window, the Activity Center's collection, the per-user contacts and the Get
// started card, the chat page's key history. The others (tasks, recordings players, chat toasts,
// effects, noise) start and clear themselves.

#include "ShSessionTargets.h"

class ShAppTargets final : public ShSessionTargets
{
public:
    static ShAppTargets &shared();

    void installEffects() override {}
    void startNoiseStatus() override {}
    void collectActivity() override;
    void reloadGetStarted() override;
    void startChatToasts() override {}
    void stopActivity() override;
    void resetTasks() override {}
    void closeRecordingPlayers() override {}
    void resetChatKeys() override;
    void closeFeedback() override;
    void closeSchedule() override;
    void resetMeetingsPage() override;
    void meetingsHint(const QString &hint, bool error) override;
    void loadMeetings() override;
};
