#pragma once
// The meeting's data packets: one ordered publish chain out; in, the sender checks, the
// registered handlers and the dispatch by type; and the layout other participants ask for when
// they share. Owned by the meeting session; main thread.

#include "MeetingBridge.h"
#include "MtDataPacket.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class MeetingSession;

class MeetingDataChannel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    // A sharer's layout wish: 0 content only, 1 shoulder, 2 side; and whose share it is for.
    Q_PROPERTY(int remoteLayout READ remoteLayout NOTIFY layoutChanged)
    Q_PROPERTY(QString layoutFrom READ layoutFrom NOTIFY layoutChanged)

public:
    explicit MeetingDataChannel(MeetingSession &session);

    // The bridge's side: handlers for every packet that passed the checks, and a raw send.
    void onData(MeetingBridge::DataHandler handler) { m_handlers.push_back(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool reliable);

    void sendRoomData(const QString &type, const QVariantMap &fields, const QStringList &to = {});
    void publishRaw(const QByteArray &data, const QString &topic, const QStringList &to, bool reliable,
                    std::function<void()> onFail);
    void onDataPacket(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                      const QString &senderName);
    // To the handlers, then (when `dispatch`) to the reader by type.
    void deliver(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                 const QString &senderName, const QJsonObject &packet, bool dispatch);
    void onDataMessage(const QString &fromId, const QString &fromName, const QJsonObject &packet);

    // A new room: the chat and the reactions start afresh.
    void onRoomEntry();
    void peerLeft(const QString &identity);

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
    bool peerPresent(const QString &identity) const;
    QString resolvedName(const QString &fromId, const QString &fromName) const;

    MeetingSession &m_session;
    std::vector<MeetingBridge::DataHandler> m_handlers;
    MtDataDrops m_drops;
    std::deque<PendingSend> m_sendQueue;
    bool m_sending = false;
    int m_remoteLayout = 0;
    QString m_layoutFrom;
};
