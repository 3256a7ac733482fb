#pragma once
// How meeting features (captions, share, annotation, remote control, recording, whiteboard)
// reach a live meeting. Implemented by QObjects; features hold a MeetingBridgeRef so that a
// meeting is never kept alive by them.

#include "MeetingJoin.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tandro::room {
class RoomClient;
}

class MeetingBridge
{
public:
    using DataHandler = std::function<void(const QString &topic, const QByteArray &payload,
                                           const std::optional<QString> &sender)>;
    using UndeliveredHandler = std::function<void(const QString &topic, const QByteArray &payload)>;

    virtual ~MeetingBridge() = default;

    virtual tandro::room::RoomClient *room() const = 0;
    virtual MeetingJoin join() const = 0;
    virtual bool isE2EE() const = 0;
    // Handlers accumulate; there is no removal.
    virtual void onData(DataHandler handler) = 0;
    virtual void send(const QString &topic, const QByteArray &payload, bool reliable) = 0;
    // To the listed participants only, in order with everything else sent; false when this
    // meeting cannot send to a few.
    virtual bool sendTo(const QString &topic, const QByteArray &payload, const QStringList &to, bool reliable)
    {
        static_cast<void>(topic);
        static_cast<void>(payload);
        static_cast<void>(to);
        static_cast<void>(reliable);
        return false;
    }
    // Told of each reliable message sent through this bridge that the room will not deliver:
    // refused at the send, or still waiting when the session ended. Handlers accumulate.
    virtual void onUndelivered(UndeliveredHandler handler) { static_cast<void>(handler); }
    // Sends only sealed by the meeting's end-to-end encryption; false when it cannot seal.
    virtual bool sendSealed(const QByteArray &payload)
    {
        static_cast<void>(payload);
        return false;
    }

    // Whether the room's sender may send a message of this kind (MeetingDataRights); a refusal is
    // logged once per sender and kind. A bridge that cannot tell whom the room sees refuses.
    virtual bool admits(const QString &kind, const std::optional<QString> &sender)
    {
        static_cast<void>(kind);
        static_cast<void>(sender);
        return false;
    }
    // The name this meeting shows for a participant: the room's, never one a message carries.
    virtual QString nameOf(const QString &identity) const
    {
        static_cast<void>(identity);
        return {};
    }

    // The QObject that carries this bridge, for weak references.
    virtual QObject *bridgeObject() = 0;
};

// A weak reference to a bridge: empty once the meeting object is gone.
class MeetingBridgeRef
{
public:
    MeetingBridgeRef() = default;
    explicit MeetingBridgeRef(MeetingBridge *bridge)
        : m_object(bridge ? bridge->bridgeObject() : nullptr)
        , m_bridge(bridge)
    {
    }
    MeetingBridge *get() const { return m_object ? m_bridge : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<QObject> m_object;
    MeetingBridge *m_bridge = nullptr;
};
