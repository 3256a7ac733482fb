#pragma once
// Part of the composition root: the Activity Center's and the Tasks page's notices reach the
// shell (close the flyout, open a task, the bell's count, task help), and sign-in and sign-out
// start and stop the per-user timers and clear per-user state. Main thread only.

#include <QList>
#include <QString>

class QTimer;
class ShIdle;

class ShActivityWiring
{
public:
    static constexpr int kActivityMs = 60000;
    static constexpr double kTaskDelaySeconds = 0.2;
    static constexpr int kTasksPage = 7;

    // Connects the notices once; they stay for the run.
    static void start();
    static bool started();
    // Every sign-in, the one restored at start included.
    static void signedIn();
    static void signedOut();

    // The Activity Center's collection timer while signed in.
    static QTimer *activityTimer();
    // The idle auto-away check, made on first use.
    static ShIdle &idle();

private:
    static void openTask(const QString &taskId);
};
