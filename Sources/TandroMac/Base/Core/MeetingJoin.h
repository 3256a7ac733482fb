#pragma once
// What the shell hands to a meeting: which meeting, under which name, with which devices. A
// value that travels intact from the screen that asks for a meeting to the session that joins.

#include "MeetingId.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct MeetingJoin
{
    Q_GADGET
    QML_VALUE_TYPE(meetingJoin)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(bool micOn MEMBER micOn)
    Q_PROPERTY(bool camOn MEMBER camOn)
    Q_PROPERTY(bool asHost MEMBER asHost)
    Q_PROPERTY(bool shareOnConnect MEMBER shareOnConnect)
    Q_PROPERTY(QString meta MEMBER meta)

public:
    MeetingId id;
    QString title;
    QString displayName;
    bool micOn = false;
    bool camOn = false;
    bool asHost = false;
    // Never shown to QML: it goes to the service's join only.
    QString passcode;
    // A host start shares the screen once the room is first connected.
    bool shareOnConnect = false;
    QString meta;

    bool operator==(const MeetingJoin &) const = default;
};
