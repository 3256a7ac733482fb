#pragma once
// Opens the schedule-meeting window in edit mode for an existing meeting (the shell's meeting cards).

#include <QDateTime>
#include <QString>

class ShSchedule
{
public:
    static void edit(const QString &meetingId, const QString &topic, const QDateTime &start, const QDateTime &end,
                     const QString &passcode);
};
