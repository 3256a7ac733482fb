#pragma once
// One meeting of the signed-in user's agenda as the home page loaded it; the agenda record
// the shell's services read (reminders, search).

#include <QDateTime>
#include <QString>

struct ShAgendaItem
{
    QString iso; // the start as the service sent it
    QDateTime start;
    QString meetingId;
    QString topic;
    QString meta;
    int durationMin = 0;
    QString joinUrl;
    QString idFormatted;
    QString hostName;
    QString passcode;

    bool operator==(const ShAgendaItem &) const = default;
};
