#pragma once
// What the shell leaves for the next meeting to pick up: the passcode of an attendee join and
// whether a host start shares the screen once connected. Written just before the meeting route
// is set; main thread only.

#include <QString>

struct ShJoinHandoff
{
    ShJoinHandoff() = delete;

    static inline QString passcode;
    // The meeting reads it once connected and sets it back to false.
    static inline bool shareAfterConnect = false;
};
