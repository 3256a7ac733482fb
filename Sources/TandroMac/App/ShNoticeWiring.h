#pragma once
// Part of the composition root, run once at launch (the meeting window host, the effect
// thumbnails, the reminders' tick and the meetings-changed nudge) and at sign-out (forgetting
// the account's notices and index).

#include <QList>

class ShNoticeWiring
{
public:
    static void start();
    static void signedOut();

    static bool started();
    // The observer tokens it registered; they stay for the run.
    static const QList<int> &tokens();
};
