#pragma once
// Calls from the shell's start-up, window and menu code into services that other areas own
// (status bar, placement, wiring batches, utility windows, screenshot mode, hand-off, …).
// Each hook stays empty until its area installs it at start-up; callers go through call(),
// so the shell runs, and its tests run, without those areas.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QWindow;

struct ShHooks
{
    // Screenshot mode.
    std::function<void(const QString &id)> shotPrepare;
    std::function<void(const QString &id)> shotLaunch;
    std::function<void(QWindow *window)> shotPlace;

    // Launch steps: the post-install check and the caption models.
    std::function<void()> installedCheck;
    std::function<void()> captionModelsAutoFetch;

    // Opened files: one local recording to convert.
    std::function<void(const QString &path)> convertRecording;

    // Pages: the Meetings page's status line and reload, the schedule window.
    std::function<void(const QString &hint, bool error)> meetingsHint;
    std::function<void()> meetingsLoad;
    std::function<void(const QString &meetingId, const QString &topic, const QDateTime &start, const QDateTime &end,
                       const QString &passcode)>
        scheduleEdit;

    // Menu targets: settings, help assistant, feedback, checklist, profile cards.
    std::function<void(const QString &page, const QString &anchor)> settingsOpen;
    std::function<void()> helpOpen;
    std::function<void(bool report, const QString &meetingId)> feedbackOpen;
    std::function<void()> checklistOpen;
    std::function<void(int kind)> profileCardShow;

    // What the notification cards, the reminders and the sign-out wiring reach in other areas:
    // a cloud recording in the player, a chat conversation, the effects' thumbnails, the chat
    // keyboard history, the chat sound cue on an output device, and whether this app shares its screen.
    std::function<void(const QString &recordingId)> recordingOpen;
    std::function<void(int kind, const QString &conversationId)> chatOpen;
    std::function<void()> fxInstall;
    std::function<void()> chatKeysReset;
    std::function<void(const QString &speakerUid)> soundCue;
    std::function<bool()> screenSharing;

    // What the signed-in wiring reaches in other areas: the account-adding marker, the Activity
    // Center's collection (and stopping its timer and emptying it), the task store, the
    // recording players, the Get started checklist and the Audio settings' noise status.
    std::function<void()> accountsEndAdd;
    std::function<void()> activityCollect;
    std::function<void()> activityStop;
    std::function<void(const QString &taskId)> tasksOpen;
    std::function<void()> tasksReset;
    std::function<void()> recPlayersCloseAll;
    std::function<void()> getStartedReload;
    std::function<void()> noiseStatusStart;

    // What the home model's sign-in and sign-out reach in other areas: the Meetings page's model
    // (reset), the background chat notifier (start), the feedback and schedule-meeting windows (close).
    std::function<void()> meetingsReset;
    std::function<void()> chatToastsStart;
    std::function<void()> feedbackClose;
    std::function<void()> scheduleClose;

    static ShHooks &shared();

    // Calls the hook when it is installed; otherwise gives back `fallback`.
    template <typename R, typename... Args, typename... Given>
    static R call(const std::function<R(Args...)> &hook, R fallback, Given &&...args)
    {
        return hook ? hook(std::forward<Given>(args)...) : fallback;
    }
    template <typename... Args, typename... Given>
    static void call(const std::function<void(Args...)> &hook, Given &&...args)
    {
        if (hook)
            hook(std::forward<Given>(args)...);
    }
};
