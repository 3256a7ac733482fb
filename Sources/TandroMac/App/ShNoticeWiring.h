#pragma once
// Part of the composition root, run once at launch (the meeting window host, the effect
// thumbnails, the reminders' tick and the meetings-changed nudge) and at sign-out (forgetting
// the account's notices and index).

class QString;

class ShNoticeWiring
{
public:
    static void start();
    static void signedOut();

    static bool started();
    // A schedule window saved, changed or deleted a meeting: the reminders read the agenda again
    // (from start() on) and the shell shows the hint.
    static void meetingsChanged(const QString &hint, bool error);
};
