#pragma once
// A tandro-room signed with a stand-in service's room keys, the service's API client for it,
// and room clients that log every delegate callback as one line.

#include "AudioDeviceManager.h"
#include "LiveKitRoom.h"
#include "LkTestServer.h"
#include "MediaDevices.h"
#include "RemoteAudioTrack.h"
#include "RemoteVideoTrack.h"
#include "ServiceDb.h"
#include "ServiceRoomApi.h"
#include "ServiceRoomKeys.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class RoomHarness
{
public:
    explicit RoomHarness(const QStringList &serverArgs = {});

    LkTestServer &server() { return *m_server; }
    ServiceRoomApi &api() { return *m_api; }
    const ServiceRoomKeys &keys() const { return *m_keys; }
    QString token(const QString &identity, const QString &room = QStringLiteral("lesson")) const;
    // Waits for a future of the API client without blocking the event loop.
    static ServiceRoomApi::Result wait(QFuture<ServiceRoomApi::Result> future);

private:
    QTemporaryDir m_dir;
    ServiceDb m_db;
    std::optional<ServiceRoomKeys> m_keys;
    std::unique_ptr<LkTestServer> m_server;
    std::unique_ptr<ServiceRoomApi> m_api;
};

// Every delegate callback as one line, in the order they came.
class RoomLog : public tandro::room::RoomDelegate
{
public:
    using RoomClient = tandro::room::RoomClient;
    using Participant = tandro::room::Participant;
    using RemoteParticipant = tandro::room::RemoteParticipant;

    QStringList lines;
    QStringList data; // "sender:topic:payload", sender "(server)" when none

    void roomIsReconnecting(RoomClient &) override { lines << QStringLiteral("reconnecting"); }
    void roomDidReconnect(RoomClient &) override { lines << QStringLiteral("reconnected"); }
    void roomDidDisconnect(RoomClient &, const std::optional<tandro::room::RoomError> &error) override
    {
        lines << QStringLiteral("disconnected:%1").arg(error ? error->code() : -1);
    }
    void participantDidConnect(RoomClient &, RemoteParticipant &p) override { lines << "joined:" + p.identity(); }
    void participantDidDisconnect(RoomClient &, RemoteParticipant &p) override { lines << "left:" + p.identity(); }
    void participantNameDidChange(RoomClient &, Participant &p) override { lines << "name:" + p.name(); }
    void participantMetadataDidChange(RoomClient &, Participant &p) override { lines << "metadata:" + p.metadata(); }
    void participantPermissionsDidChange(RoomClient &, Participant &p) override
    {
        lines << QStringLiteral("permissions:%1:%2").arg(p.identity()).arg(p.permissions().canPublishData);
    }
    void roomDidUpdateRecording(RoomClient &, bool on) override { lines << QStringLiteral("recording:%1").arg(on); }
    void remoteTrackPublished(RoomClient &, RemoteParticipant &p, tandro::room::RemoteTrackPublication &t) override
    {
        lines << "published:" + p.identity() + ':' + t.sid();
    }
    void remoteTrackUnpublished(RoomClient &, RemoteParticipant &p, tandro::room::RemoteTrackPublication &t) override
    {
        lines << "unpublished:" + p.identity() + ':' + t.sid();
    }
    void trackMutedDidChange(RoomClient &, Participant &p, tandro::room::TrackPublication &, bool muted) override
    {
        lines << QStringLiteral("muted:%1:%2").arg(p.identity()).arg(muted);
    }
    void activeSpeakersDidChange(RoomClient &, const std::vector<Participant *> &speakers) override
    {
        QStringList ids;
        for (Participant *p : speakers)
            ids << p->identity();
        lines << "speakers:" + ids.join(',');
    }
    void participantConnectionQualityDidChange(RoomClient &, Participant &p) override
    {
        lines << QStringLiteral("quality:%1:%2").arg(p.identity()).arg(int(p.connectionQuality()));
    }
    void dataReceived(RoomClient &, RemoteParticipant *sender, const QByteArray &payload, const QString &topic,
                      tandro::room::EncryptionType) override
    {
        data << (sender ? sender->identity() : QStringLiteral("(server)")) + ':' + topic + ':' +
                    QString::fromUtf8(payload);
    }
    QStringList only(const QString &prefix) const { return lines.filter(QRegularExpression('^' + prefix)); }
    // The server reports connection quality whenever it changes, which a loaded machine makes it do at any time.
    QStringList except(const QString &prefix) const
    {
        QStringList kept;
        for (const QString &line : lines)
            if (!line.startsWith(prefix))
                kept << line;
        return kept;
    }
};

// Runs a room call to its end, the event loop turning meanwhile.
template <typename T> T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Hooks a receiver's renderers to every track the member subscribes to.
template <class Renderers> struct SubscribeInto : tandro::room::RoomDelegate
{
    Renderers *into;
    explicit SubscribeInto(Renderers *r)
        : into(r)
    {
    }
    void trackSubscribed(tandro::room::RoomClient &, tandro::room::RemoteParticipant &,
                         tandro::room::RemoteTrackPublication &, tandro::room::Track &track) override
    {
        if (auto *video = dynamic_cast<tandro::room::RemoteVideoTrack *>(&track))
            video->addRenderer(into);
        if (auto *audio = dynamic_cast<tandro::room::RemoteAudioTrack *>(&track))
            audio->addRenderer(into);
    }
};

// One room client with its log.
struct RoomMember
{
    // The process's devices, as the app's rooms have them.
    static tandro::room::RoomDevices processDevices()
    {
        return {&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared};
    }
    std::unique_ptr<tandro::room::LiveKitRoom> room = std::make_unique<tandro::room::LiveKitRoom>(processDevices());
    RoomLog log;

    RoomMember() { room->addDelegate(&log); }
    ~RoomMember() { room->removeDelegate(&log); }
    // `single` asks for one peer connection first, as the single-connection tests do.
    tandro::room::RoomResult<void> join(RoomHarness &h, const QString &identity, bool single = true);
    QStringList others() const;
    // The server asks this member to leave and join again from scratch.
    void askedToRejoin();
    // The server node this member's session is on goes down under it.
    void nodeFails();
    // As a rejoin does: a new room takes this one's place (and its log), and this one is destroyed.
    void replaceRoom();
};
