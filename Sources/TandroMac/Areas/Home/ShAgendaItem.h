#pragma once
// One meeting of the signed-in user's agenda as the home page loaded it; the agenda record
// the shell's services read (reminders, search).

#include <QDateTime>
#include <QString>
#include <QVariant>

// Also a row of the agenda's lists, keyed by meeting and start.
struct ShAgendaItem
{
    enum Role { Id = Qt::UserRole, Iso, Start, MeetingId, Topic, Meta, DurationMin, JoinUrl, IdFormatted, HostName,
                Passcode };
    static constexpr const char *roles[] = {"id",          "iso",     "start",       "meetingId", "topic",   "meta",
                                            "durationMin", "joinUrl", "idFormatted", "hostName",  "passcode"};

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

    QString key() const { return meetingId + u'|' + iso; }
    QVariant value(int role) const;
    bool operator==(const ShAgendaItem &) const = default;
};
