#pragma once
// The meeting policy from the academy's web settings as one meeting applies it: loading them,
// resolving one key, and what the first room information and later joiners make of it.
// Owned by the meeting session; main thread.

#include "MtPolicy.h"
#include "MtSecurity.h"
#include "MtTileModel.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <functional>
#include <optional>

class MeetingPolicy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")

public:
    // What the policy reads of its meeting and changes in it.
    struct Host
    {
        std::function<bool()> inRoom;
        std::function<bool()> isHost;
        std::function<QString()> meetingId;
        // The room clock's second.
        std::function<int()> clock;
        std::function<std::optional<QJsonObject>()> grantSettings;
        std::function<std::optional<QJsonObject>()> recMeta;
        std::function<QList<MtTileModel>()> tiles;
        // The reactions the meeting allows (empty: all).
        std::function<QStringList()> reactOnly;
        std::function<void(const QStringList &)> setReactOnly;
        std::function<MtSecurity()> security;
        std::function<void(const MtSecurity &)> setSecurity;
        std::function<void()> dropChatRecipient;
        std::function<void()> refreshParticipants;
    };

    MeetingPolicy(Host host, QObject *parent);

    QCoro::Task<bool> dmLoadWebSettings();
    std::optional<QVariant> dmResolve(const QString &key, bool wantBool) const;
    void dmOnFirstRoomInfo();
    void dmOnPeerJoined(const QString &id);
    void dmEntryTick();
    QString dmInvite(const QString &link) const;
    const MtPolicyState &state() const { return m_policy; }

    // A new room: nobody is muted on entry yet.
    void onRoomEntry();
    // The room is torn down: the mutes still due are dropped.
    void onTearDown();

private:
    MtPolicy::Sources sources(bool inRoom) const;
    void dmPushHostPolicy();

    Host m_host;
    MtPolicyState m_policy;
};
