#pragma once
// The meeting policy from the academy's web settings as one meeting applies it: loading them,
// resolving one key, and what the first room information and later joiners make of it.
// Owned by the meeting session; main thread.

#include "MtMeetingFacts.h"
#include "MtPolicy.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class SettingsStore;
class AppState;
class MeetingChat;
class MeetingHostTools;
class MeetingReactions;
class MeetingRecording;
class MeetingRoomInfo;
class MeetingTiles;

class MeetingPolicy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")

public:
    // What the policy reads of its meeting itself.
    class Host : public virtual MtMeetingFacts
    {
    public:
        virtual const std::optional<QJsonObject> &grantSettings() const = 0;

    protected:
        ~Host() = default;
    };
    // The features whose state the policy reads and sets.
    struct Parts
    {
        MeetingRoomInfo &roomInfo;
        MeetingRecording &recorder;
        MeetingTiles &tiles;
        MeetingReactions &reactions;
        MeetingHostTools &hostTools;
        MeetingChat &chat;
    };

    // `host` and `parts` outlive the policy.
    MeetingPolicy(Host &host, Parts parts, SettingsStore &settings, AppState &state, QObject *parent);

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

    Host &m_host;
    Parts m_parts;
    SettingsStore &m_settings;
    AppState &m_state;
    MtPolicyState m_policy;
};
