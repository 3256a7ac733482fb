#pragma once
// The room client for LiveKit-protocol media servers: the room interface over a LiveKit
// session (signalling, data channels and media through webrtcbin). Main thread. Participants,
// their tracks, subscribed media to the remote tracks, data, reconnects and leaves.

#include "../RoomClient.h"
#include "../RoomDevices.h"
#include "../TrackStatistics.h"

#include <QElapsedTimer>
#include <QTimer>

#include <coroutine>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace livekit {
class JoinResponse;
class MuteTrackRequest;
class ParticipantInfo;
class Room;
class SignalResponse;
} // namespace livekit

namespace tandro::livekit {
class LkRoom;
}

namespace tandro::room {

class LkCryptContext;
class LkLocalParticipant;
class LkReceiver;

class LiveKitRoom : public RoomClient
{
    Q_OBJECT

public:
    explicit LiveKitRoom(RoomDevices devices, QObject *parent = nullptr);
    ~LiveKitRoom() override;

    QCoro::Task<RoomResult<void>> connect(QString url, QString token, RoomOptions options = {}) override;
    QCoro::Task<void> disconnect() override;

    QString name() const override { return m_name; }
    QString sid() const override { return m_sid; }
    QString metadata() const override { return m_metadata; }
    std::optional<QDateTime> creationTime() const override { return m_created; }
    LocalParticipant &localParticipant() override;
    std::shared_ptr<E2eeManager> e2eeManager() const override { return m_e2ee; }
    void setE2eeManager(std::shared_ptr<E2eeManager> manager) override;

    // The session underneath: its join time, back-off and fault injection.
    tandro::livekit::LkRoom &session() const { return *m_session; }
    // Where this client's tracks capture and play.
    const RoomDevices &devices() const { return m_devices; }

    // Frames or blocks decoded so far for a remote track (subscribed or not).
    uint64_t decodedCount(const QString &trackSid) const;
    // Key frames asked for on a remote track's current stream.
    uint64_t keyFrameRequests(const QString &trackSid) const;
    // One entry per sent layer: what its encoder says, with webrtcbin's figures for its SSRC,
    // over a track's counted ones.
    void fillOutbound(TrackStatistics &stats, const std::vector<OutboundRtpStats> &layers, bool video) const;
    void fillInbound(TrackStatistics &stats, uint32_t ssrc, bool video) const;

private:
    struct ConnectWait;
    struct ConnectOutcome;

    void finishConnect(RoomResult<void> result);
    void tearDown(const std::optional<RoomError> &reason);
    void onJoined();
    void onFailed(int code, const QString &text);
    void onDisconnected();
    void onReconnecting();
    void onReconnected();
    void onParticipantJoined(const ::livekit::ParticipantInfo &info);
    void onParticipantLeft(const QString &sid);
    void onJoinResponse(const ::livekit::JoinResponse &join);
    void onNews(const ::livekit::SignalResponse &news);
    void applyServerMute(const ::livekit::MuteTrackRequest &request);
    void applyRoom(const ::livekit::Room &room, bool announce);
    void applyLocal(const ::livekit::ParticipantInfo &info, bool announce);
    void applyRemote(RemoteParticipant &remote, const ::livekit::ParticipantInfo &info, bool announce);
    void applySpeakers(const ::livekit::SignalResponse &news);
    void applyQuality(const ::livekit::SignalResponse &news);
    std::shared_ptr<Participant> participantBySid(const QString &sid) const;
    bool announcing() const { return m_state != ConnectionState::Connecting; }
    void bindReceivers();
    void dropSubscription(RemoteTrackPublication &publication) override;

    RoomDevices m_devices;
    std::unique_ptr<tandro::livekit::LkRoom> m_session;
    std::unique_ptr<LkLocalParticipant> m_local;
    QString m_name;
    QString m_sid;
    QString m_metadata;
    std::optional<QDateTime> m_created;
    std::shared_ptr<E2eeManager> m_e2ee;
    // The pending connect()'s outcome; shared with it, so a room closed meanwhile still answers.
    std::shared_ptr<ConnectWait> m_connect;
    // Arriving streams by track sid, made on streaming threads.
    mutable std::mutex m_rxLock;
    std::map<QString, std::shared_ptr<LkReceiver>> m_receivers;
    // Asks again for a key frame where a bound video stream shows no picture.
    void watchPictures();
    QTimer m_pictureWatch;
    // Every track the server lists for another participant comes as a stream on this join's
    // peers; one that has not is asked for again, at a growing interval, until it comes.
    void checkSubscriptions();
    QTimer m_subscriptionWatch;
    QElapsedTimer m_clock;
    struct Awaited
    {
        qint64 since = 0;
        qint64 nextAsk = 0;
        int asks = 0;
    };
    std::map<QString, Awaited> m_awaited;
    qint64 m_lastRejoinAt = -1;
    // The next new peers are the ones checkSubscriptions() asked for.
    bool m_ownRejoin = false;
    // The receivers of the peers a full rejoin replaced: their streams no longer flow.
    std::set<const LkReceiver *> m_staleReceivers;
    // The peers' last get-stats, by SSRC; refreshed every second while connected.
    void pollStats();
    QTimer m_statsTimer;
    // Shared with the get-stats replies, which arrive on webrtcbin's thread and may outlive the
    // room while its peers shut down.
    // The path one peer connection's media takes: its selected pair and local candidate.
    struct PathStats {
        ::tandro::room::TransportStats transport;
        std::vector<IceCandidatePairStats> pairs;
        std::optional<IceCandidateStats> local;
    };
    struct TransportStats {
        std::mutex lock;
        std::map<uint32_t, OutboundRtpStats> outbound;
        std::map<uint32_t, InboundRtpStats> inbound;
        // What the far end reported of the streams sent, by the local SSRC.
        std::map<uint32_t, RemoteInboundRtpStats> remoteInbound;
        std::map<uint32_t, RemoteOutboundRtpStats> remoteOutbound;
        PathStats publisher;
        PathStats subscriber;
        double rtt = 0;
    };
    std::shared_ptr<TransportStats> m_stats = std::make_shared<TransportStats>();

    // Frame encryption: the manager as media threads see it, and their cryptor reports.
    void reportCryptorState(const QString &trackSid, CryptorState state);
    std::shared_ptr<LkCryptContext> m_crypt;
};

} // namespace tandro::room
