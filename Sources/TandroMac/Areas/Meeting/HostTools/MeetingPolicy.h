#pragma once
// The meeting policy from the academy's web settings as one meeting applies it: loading them,
// resolving one key, and what the first room information and later joiners make of it.
// Owned by the meeting session; main thread.

#include "MtPolicy.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class MeetingSession;

class MeetingPolicy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")

public:
    explicit MeetingPolicy(MeetingSession &session);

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

    MeetingSession &m_session;
    MtPolicyState m_policy;
};
