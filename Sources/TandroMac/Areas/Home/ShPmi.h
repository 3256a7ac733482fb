#pragma once
// The signed-in user's personal meeting room as the service keeps it.

#include <QString>

struct ShPmi
{
    QString meetingId; // digits
    QString idFormatted;
    QString topic;
    QString joinUrl;
    QString invite;   // the service's invitation text
    QString passcode; // empty when the room has none

    bool operator==(const ShPmi &) const = default;
};
