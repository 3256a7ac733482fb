#pragma once
// What the shell hands to a meeting: which meeting, under which name, with which devices.

#include <QString>

struct MeetingJoin
{
    QString code;
    QString title;
    QString displayName;
    bool micOn = false;
    bool camOn = false;
    bool asHost = false;
    QString passcode;
    bool shareOnConnect = false;
    QString meta;

    bool operator==(const MeetingJoin &) const = default;
};
