#pragma once
// One meeting of the Meetings page as the service's agenda lists it, or as the Home agenda
// gives it when the service has no agenda.

#include <QDateTime>
#include <QString>

struct ShMtgItem
{
    QString kind;
    QString meetingId;
    QString idFormatted;
    QString topic;
    QString type;
    QString hostId; // empty: the signed-in user
    QString hostName;
    QString status;
    QString joinUrl;
    QString invite;
    QString seriesId;
    QString passcode;
    bool canEdit = false;
    QDateTime start;
    QDateTime end; // never before start

    // The meeting ID and the start in seconds since 1970 ("42|100.0").
    QString id() const
    {
        return meetingId + u'|' + QString::number(double(start.toMSecsSinceEpoch()) / 1000.0, 'f', 1);
    }
    bool operator==(const ShMtgItem &) const = default;
};
