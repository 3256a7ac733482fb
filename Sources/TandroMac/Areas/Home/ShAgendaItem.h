#pragma once
// One meeting of the signed-in user's agenda as the home page loaded it; the agenda record
// the shell's services read (reminders, search).

#include "ShRowFields.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Also a row of the agenda's lists, keyed by meeting and start.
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

    QString key() const { return meetingId + u'|' + iso; }
    static inline const ShRowFields<ShAgendaItem> fields{
        {"id", [](const ShAgendaItem &r) { return r.key(); }}, {"iso", &ShAgendaItem::iso},
        {"start", &ShAgendaItem::start}, {"meetingId", &ShAgendaItem::meetingId},
        {"topic", &ShAgendaItem::topic}, {"meta", &ShAgendaItem::meta},
        {"durationMin", &ShAgendaItem::durationMin}, {"joinUrl", &ShAgendaItem::joinUrl},
        {"idFormatted", &ShAgendaItem::idFormatted}, {"hostName", &ShAgendaItem::hostName},
        {"passcode", &ShAgendaItem::passcode}
    };
    bool operator==(const ShAgendaItem &) const = default;
};
