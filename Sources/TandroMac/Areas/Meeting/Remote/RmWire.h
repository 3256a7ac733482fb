#pragma once
// Remote-control messages to exactly one participant, and who is in the room.

#include "MeetingBridge.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

class RmWire
{
public:
    explicit RmWire(MeetingBridge *bridge)
        : m_bridge(bridge)
    {
    }

    // Dropped when the destination is empty, the meeting is gone or its room is not connected.
    void send(const QString &type, const QVariantMap &fields, const QString &to) const;
    QString nameOf(const QString &id) const;
    // The other participants (recording services left out), sorted by name.
    QList<QPair<QString, QString>> peers() const;
    bool isPresent(const QString &id) const;
    bool connected() const;
    // Whether the message fits one data packet (the receiving side reads no larger one), sealed
    // when `sealed` (the envelope is about a third larger).
    static bool fitsPacket(const QString &type, const QVariantMap &fields, bool sealed = false);
    // The same for this meeting: sealed while its encryption is on.
    bool fits(const QString &type, const QVariantMap &fields) const;
    QString localIdentity() const;
    MeetingBridge *bridge() const { return m_bridge.get(); }

private:
    MeetingBridgeRef m_bridge;
};
