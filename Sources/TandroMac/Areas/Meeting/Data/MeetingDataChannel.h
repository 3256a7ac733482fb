#pragma once
// The meeting's data packets: one ordered publish chain out; in, the sender checks, the
// registered handlers and the routes by type that the features register; and the layout other
// participants ask for when they share. It is the meeting's bridge: share, captions, remote
// control, annotation, recording and the whiteboard are handed this object where the meeting is
// made. Owned by the meeting session; main thread.

#include "MeetingBridge.h"
#include "MeetingDataRights.h"
#include "MtDataPacket.h"
#include "MtTileModel.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class MtE2eeLink;

namespace tandro::room {
class RemoteParticipant;
}

class MeetingDataChannel : public QObject, public MeetingBridge
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    // A sharer's layout wish: 0 content only, 1 shoulder, 2 side; and whose share it is for.
    Q_PROPERTY(int remoteLayout READ remoteLayout NOTIFY layoutChanged)
    Q_PROPERTY(QString layoutFrom READ layoutFrom NOTIFY layoutChanged)

public:
    // What the data side asks of its meeting.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        virtual MeetingJoin join() const = 0;
        // The room's participant of that identity; none when the room does not know it.
        virtual std::shared_ptr<tandro::room::RemoteParticipant> peer(const QString &identity) const = 0;
        // A notice of the kind its text says, for `ms`.
        virtual void noticeFor(const QString &text, int ms) = 0;
        // The service says this meeting moved to another device.
        virtual void seatMoved() = 0;

    protected:
        ~Host() = default;
    };

    // A packet that passed the checks, as the handler of its kind gets it.
    struct Packet
    {
        // Empty for the service.
        QString fromId;
        // The name on the sender's tile, else the one the room gave.
        QString name;
        QJsonObject body;
    };
    using Handler = std::function<void(const Packet &)>;

    // `host` outlives the channel.

    MeetingDataChannel(Host &host, QObject *parent);

    // What the features beside the channel answer, wired where the meeting is made: the tiles,
    // whose names a sender gets; whether the meeting is end-to-end, the encryption core's link
    // (none while the meeting has no end-to-end session) and its record of the packets its rules
    // kept out. Unset: no tiles, not end-to-end, no link, no record.
    struct Answers
    {
        std::function<const QList<MtTileModel> &()> tiles;
        std::function<bool()> isE2EE;
        std::function<MtE2eeLink *()> e2eeLink;
        std::function<void(const QString &why, const QString &topic)> gateDrop;
    };
    void setAnswers(Answers answers) { m_answers = std::move(answers); }

    // MeetingBridge.
    tandro::room::RoomClient *room() const override { return m_host.room(); }
    MeetingJoin join() const override { return m_host.join(); }
    bool isE2EE() const override;
    void onData(MeetingBridge::DataHandler handler) override { m_handlers.push_back(std::move(handler)); }
    void onUndelivered(MeetingBridge::UndeliveredHandler handler) override
    {
        m_undelivered.push_back(std::move(handler));
    }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override;
    // Tells the undelivered handlers as `send` does.
    bool sendTo(const QString &topic, const QByteArray &payload, const QStringList &to, bool reliable) override;
    bool sendSealed(const QByteArray &payload) override;
    // Whether that sender may send that kind; a refusal is counted and logged once per sender
    // and kind.
    bool admits(const QString &kind, const std::optional<QString> &sender) override;
    QString nameOf(const QString &identity) const override { return nameOf(identity, {}); }
    // The meeting that owns the channel: weak references to the bridge end with it, and what a
    // feature makes per meeting is owned by it.
    QObject *bridgeObject() override { return parent() ? parent() : this; }

    // The handler of one kind of packet; who may send it is MeetingDataRights' to say.
    void route(const QString &type, Handler handler);

    void sendRoomData(const QString &type, const QVariantMap &fields, const QStringList &to = {});
    // `onFail` runs when the room refuses the message, or took it and never sent it.
    void publishRaw(const QByteArray &data, const QString &topic, const QStringList &to, bool reliable,
                    std::function<void()> onFail);
    void onDataPacket(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                      const QString &senderName);
    // When its sender may send its kind: to the handlers, then (when `dispatch`) to the route of
    // its type.
    void deliver(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                 const QString &senderName, const QJsonObject &packet, bool dispatch);

    // A packet past the checks, to the route of its type.
    void onDataMessage(const QString &fromId, const QString &fromName, const QJsonObject &packet);

    // The role the room gives the sender; none is the service.
    MeetingDataRights::Role roleOf(const std::optional<QString> &sender) const;
    // The name shown for a participant: its tile's, else the room's; never empty.
    QString nameOf(const QString &identity, const QString &roomName) const;
    const MeetingDataRefusals &refusals() const { return m_refusals; }

    // A camera tile of that participant is on the stage.
    bool tileShown(const QString &identity) const;
    // Whether the participant publishes a screen share (paused or not).
    bool sharesScreen(const QString &identity) const;
    const MtDataDrops &drops() const { return m_drops; }
    int remoteLayout() const { return m_remoteLayout; }
    QString layoutFrom() const { return m_layoutFrom; }

signals:
    void layoutChanged();

private:
    struct PendingSend
    {
        QByteArray data;
        QString topic;
        QStringList to;
        bool reliable = true;
        std::function<void()> onFail;
    };
    QCoro::Task<> pumpSends();
    std::function<void()> tellUndelivered(const QString &topic, const QByteArray &payload, bool reliable);
    bool peerPresent(const QString &identity) const;
    void onLayout(const Packet &packet);
    void onSharePaused(const Packet &packet);

    MtE2eeLink *e2eeLink() const;
    void gateDrop(const QString &why, const QString &topic);

    Host &m_host;
    Answers m_answers;
    QHash<QString, Handler> m_routes;
    MeetingDataRefusals m_refusals;
    std::vector<MeetingBridge::DataHandler> m_handlers;
    std::vector<MeetingBridge::UndeliveredHandler> m_undelivered;
    MtDataDrops m_drops;
    std::deque<PendingSend> m_sendQueue;
    bool m_sending = false;
    int m_remoteLayout = 0;
    QString m_layoutFrom;
};
