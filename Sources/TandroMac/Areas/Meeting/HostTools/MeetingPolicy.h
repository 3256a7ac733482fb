#pragma once
// The meeting policy from the academy's web settings as one meeting applies it: loading them,
// resolving one key, and what the first room information and later joiners make of it.
// Owned by the meeting session; main thread.

#include "MtMeetingFacts.h"
#include "MtPolicy.h"
#include "MtSecurity.h"
#include "MtTileModel.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class SettingsStore;
class AppState;

class MeetingPolicy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")

public:
    // What the policy reads of its meeting and changes in it.
    class Host : public virtual MtMeetingFacts
    {
    public:
        // The room clock's second.
        virtual int roomSecond() const = 0;
        virtual const std::optional<QJsonObject> &grantSettings() const = 0;
        virtual const std::optional<QJsonObject> &recMeta() const = 0;
        virtual const QList<MtTileModel> &tileList() const = 0;
        // The reactions the meeting allows (empty: all).
        virtual QStringList reactOnly() const = 0;
        virtual void setReactOnly(const QStringList &only) = 0;
        virtual MtSecurity security() const = 0;
        virtual void setSecurity(const MtSecurity &security) = 0;
        virtual void dropChatRecipient() = 0;
        virtual void refreshParticipants() = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the policy.
    MeetingPolicy(Host &host, SettingsStore &settings, AppState &state, QObject *parent);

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
    SettingsStore &m_settings;
    AppState &m_state;
    MtPolicyState m_policy;
};
