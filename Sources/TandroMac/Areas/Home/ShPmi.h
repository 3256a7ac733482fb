#pragma once
// The signed-in user's personal meeting room as the service keeps it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct ShPmi
{
    Q_GADGET
    QML_VALUE_TYPE(shPmi)
    Q_PROPERTY(QString meetingId MEMBER meetingId)
    Q_PROPERTY(QString idFormatted MEMBER idFormatted)
    Q_PROPERTY(QString topic MEMBER topic)
    Q_PROPERTY(QString joinUrl MEMBER joinUrl)
    Q_PROPERTY(QString invite MEMBER invite)
    Q_PROPERTY(QString passcode MEMBER passcode)

public:
    QString meetingId; // digits
    QString idFormatted;
    QString topic;
    QString joinUrl;
    QString invite;   // the service's invitation text
    QString passcode; // empty when the room has none

    bool operator==(const ShPmi &) const = default;
};
