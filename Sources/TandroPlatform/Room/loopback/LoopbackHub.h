#pragma once
// The in-process meeting server of the loopback room: rooms keyed by server address and room
// name, the participants connected to each, and the switches a test pulls to make the server
// misbehave (lossy data dropped, connections lost, participants thrown out). Main thread.
// Every message to a room is queued to it, so each room sees events in the order they happened.
// The hub outlives the rooms connected to it.

#include "RoomError.h"
#include "RoomTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace tandro::room {

class LoopbackRoom;
class LocalTrackPublication;
struct RoomTokenClaims;

struct LoopbackParticipantInfo
{
    QString sid;
    QString identity;
    QString name;
    QString metadata;
    ParticipantKind kind = ParticipantKind::Standard;
    QDateTime joinedAt;
    ParticipantPermissions permissions;
};

class LoopbackHub : public QObject
{
    Q_OBJECT

public:
    // Speaking starts above this level of the microphone, dBFS.
    static constexpr float kSpeakingDbfs = -45.0f;

    explicit LoopbackHub(QObject *parent = nullptr);
    ~LoopbackHub() override;
    static LoopbackHub &shared();

    // The API keys tokens may be signed with.
    void addKey(const QString &apiKey, const QByteArray &secret);
    const QHash<QString, QByteArray> &keys() const { return m_keys; }
    // Time the token checks use; the wall clock unless a test set one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    // Test switches.
    void setDropLossyData(bool drop) { m_dropLossy = drop; }
    void setRecording(const QString &url, const QString &room, bool recording);
    void sendServerData(const QString &url, const QString &room, const QByteArray &payload, const QString &topic);
    // The same to the listed identities only.
    void sendServerDataTo(const QString &url, const QString &room, const QByteArray &payload, const QString &topic,
                          const QStringList &destinations);
    void loseNetwork(const QString &identity);
    void restoreNetwork(const QString &identity);
    // Throws a participant out with the given reason (participant removed, ping timed out, …).
    void disconnectParticipant(const QString &identity, RoomErrorKind reason);
    // The server goes away: everyone in the room is disconnected with "server shutdown".
    void shutDownRoom(const QString &url, const QString &room, RoomErrorKind reason = RoomErrorKind::ServerShutdown);
    void setParticipantName(const QString &identity, const QString &name);
    void setParticipantMetadata(const QString &identity, const QString &metadata);
    void setParticipantPermissions(const QString &identity, const ParticipantPermissions &permissions);
    void setConnectionQuality(const QString &identity, ConnectionQuality quality);
    // Works out who speaks from the microphones' levels and tells the rooms; a timer runs it
    // every 100 ms while anyone is connected.
    void evaluateSpeakers();
    void setSpeakerTimerEnabled(bool on);

    // For LoopbackRoom.
    struct Joined
    {
        QString roomSid;
        QDateTime created;
        bool recording = false;
        std::vector<LoopbackRoom *> others;
    };
    RoomResult<Joined> join(LoopbackRoom *room, const QString &url, const QString &roomName);
    void leave(LoopbackRoom *room);
    void published(LoopbackRoom *from, const std::shared_ptr<LocalTrackPublication> &publication);
    void unpublished(LoopbackRoom *from, const QString &trackSid);
    void mutedChanged(LoopbackRoom *from, const QString &trackSid, bool muted);
    void infoChanged(LoopbackRoom *from, int changes);
    RoomResult<void> sendData(LoopbackRoom *from, const QByteArray &payload, const QStringList &destinations,
                              const QString &topic, bool reliable);
    QString nextSid(const char *prefix);
    // The member of `of`'s room with that identity.
    LoopbackRoom *peer(LoopbackRoom *of, const QString &identity);

private:
    struct HubRoom
    {
        QString sid;
        QDateTime created;
        bool recording = false;
        std::vector<LoopbackRoom *> members;
        QStringList speakers;
    };
    static QString roomKey(const QString &url, const QString &room);
    HubRoom *roomOf(LoopbackRoom *member);
    LoopbackRoom *find(const QString &identity) const;
    void removeMember(LoopbackRoom *member);
    template <typename F> void post(LoopbackRoom *to, F &&call);
    // Posts `call(member, identity)` to every other member of `from`'s room, with `from`'s
    // identity; nothing when `from` is in no room.
    template <typename F> void tellOthers(LoopbackRoom *from, F call);

    QHash<QString, QByteArray> m_keys;
    std::function<QDateTime()> m_clock;
    QHash<QString, HubRoom> m_rooms;
    bool m_dropLossy = false;
    quint64 m_sid = 0;
    QTimer m_speakerTimer;
    bool m_speakerTimerEnabled = true;
};

} // namespace tandro::room
