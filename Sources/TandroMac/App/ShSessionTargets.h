#pragma once
// What the signed-in wiring starts, reloads and clears in areas of their own: the Activity
// Center's collection, the Tasks and Meetings pages, the recording players, the Get started
// checklist, the chat notifier and keyboard history, the effects, the noise status, and the
// feedback and schedule windows.

class QString;

class ShSessionTargets
{
public:
    virtual ~ShSessionTargets() = default;

    // At start-up.
    virtual void installEffects() = 0;
    virtual void startNoiseStatus() = 0;
    // Signed in.
    virtual void collectActivity() = 0;
    virtual void reloadGetStarted() = 0;
    virtual void startChatToasts() = 0;
    // Signed out.
    virtual void stopActivity() = 0;
    virtual void resetTasks() = 0;
    virtual void closeRecordingPlayers() = 0;
    virtual void resetChatKeys() = 0;
    virtual void closeFeedback() = 0;
    virtual void closeSchedule() = 0;
    // The Meetings page: its model starts over, its status line, its reload.
    virtual void resetMeetingsPage() = 0;
    virtual void meetingsHint(const QString &hint, bool error) = 0;
    virtual void loadMeetings() = 0;
};
