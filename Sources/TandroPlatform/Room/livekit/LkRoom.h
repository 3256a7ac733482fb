#pragma once
// A LiveKit room session: signalling plus the WebRTC peers, with participants and data. Joins by
// /rtc/v1 (one peer connection) or /rtc (two), resumes after a lost socket, and rejoins in full
// with LiveKit's back-off when the server asks or the resume fails.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>

#include "LkPeer.h"
#include "livekit_wire.pb.h"

namespace tandro::livekit {

class LkSignalClient;

class LkRoom : public QObject
{
    Q_OBJECT
public:
    enum class ErrorCode { Unauthorized, Refused, Network, Protocol, Timeout, Media, Removed };
    Q_ENUM(ErrorCode)

    struct Participant
    {
        QString sid;
        QString identity;
        QString name;
        // Everything the server last said about the participant.
        ::livekit::ParticipantInfo info;
    };

    explicit LkRoom(QObject *parent = nullptr);
    ~LkRoom() override;

    void connectTo(const QUrl &url, const QString &token);
    void disconnectFrom();
    // The access token of the last connect: the one copy the room's parts read.
    const QString &token() const { return m_token; }
    // Reliable data leaves no faster than the room takes it from one sender; the rest waits here,
    // in order, across a rejoin. False when it is not joined, or when that wait is full: the
    // message is not sent. A reliable message taken and still waiting when the session ends
    // calls its `undelivered`.
    bool publishData(const QByteArray &payload, const QString &topic, const QStringList &destinations = {},
                     bool reliable = true, std::function<void()> undelivered = {});
    // Reliable messages taken and not sent yet.
    int reliableWaiting() const { return int(m_reliableOut.size()); }
    // LiveKit's own fault injection, honoured only by servers that allow it.
    void simulate(const ::livekit::SimulateScenario &scenario);
    // Takes a message as if the server had sent it, for tests of news a server may not send.
    void receive(const ::livekit::SignalResponse &message) { onMessage(message); }

    bool isJoined() const { return m_state == State::Joined; }
    QString localSid() const { return m_localSid; }
    QList<Participant> participants() const { return m_remotes; }
    // Milliseconds from connectTo() to joined() of the last join.
    qint64 joinTimeMs() const { return m_joinMs; }
    // Why the server sent this client away, from its last leave.
    ::livekit::DisconnectReason leaveReason() const { return m_leaveReason; }
    // The loss being ridden out began at the server (it asked to reconnect, shut down or closed
    // the socket), not on this side's network; read when reconnecting() is emitted.
    bool serverWentAway() const { return m_serverWentAway; }
    void setReconnectDelays(const QList<int> &delaysMs) { m_delays = delaysMs; }
    // Media only through TURN relays, whatever the server says; from the next join on.
    void setRelayOnly(bool relayOnly) { m_relayOnly = relayOnly; }
    // One peer connection (/rtc/v1, falling back to /rtc) or two (/rtc) from the start.
    void setSingleConnection(bool single) { m_tryV1 = single; }
    // Relay only, by this side's wish or the server's.
    bool relayOnly() const { return m_relayOnly || m_serverRelayOnly; }
    // The ICE servers of the last join response.
    QList<LkPeer::IceServer> iceServers() const { return m_iceServers; }

    // Media. The peer that sends (the publisher); null while not connected.
    LkPeer *publisher() const { return m_publisher; }
    LkPeer *subscriberPeer() const { return m_subscriber; }
    bool usesV1() const { return m_v1; }
    // Handles every arriving RTP stream of every peer this session makes (see LkPeer::setIncoming).
    void setIncoming(LkPeer::Incoming incoming);
    // Sends a signal request (addTrack, mute, trackSetting, …); false when there is no socket.
    bool send(const ::livekit::SignalRequest &request);
    // Offers the publisher's changed tracks to the server.
    void renegotiate();
    // The id of the last publisher offer sent; a later offer's answer comes with a higher one.
    quint32 lastOfferId() const { return m_publisherOfferId; }
    // Offers receive sections for tracks the server has not delivered, as if it had asked: a
    // server whose ask went astray then binds them.
    void requestReceiveSections(int audios, int videos);
    // Joins again from scratch, on new peers, as after a lost network: what the old peers could
    // not be brought to receive comes on the new ones.
    void rejoinAfresh();
    // The server said it sends this track on this join's peers (a section of a subscriber offer
    // carries it, or an answer maps a section to it).
    bool trackOffered(const QString &trackSid) const { return m_offeredTracks.contains(trackSid); }

Q_SIGNALS:
    void joined();
    void failed(tandro::livekit::LkRoom::ErrorCode code, const QString &text);
    void participantJoined(const tandro::livekit::LkRoom::Participant &p);
    void participantLeft(const tandro::livekit::LkRoom::Participant &p);
    void dataReceived(const QString &senderIdentity, const QString &topic, const QByteArray &payload, bool reliable);
    void reconnecting();
    void reconnected();
    void disconnected(const QString &reason);
    // The session ended with reliable messages still waiting: the last `count` publishData took
    // were not sent.
    void reliableDropped(int count);
    // The server's join answer, on the first join and on each rejoin, after participantJoined/Left.
    void joinResponse(const ::livekit::JoinResponse &join);
    // Participant, room, speaker, quality, mute and subscribed-layer news, after this object has
    // applied them.
    void roomNews(const ::livekit::SignalResponse &news);
    // The server's answer to an addTrack, by the request's cid.
    void trackPublished(const QString &cid, const ::livekit::TrackInfo &track);
    // The publisher peer was made again (a full rejoin): its tracks are gone.
    void publisherReplaced();
    // The server answered the publisher offer with this id.
    void publisherAnswered(quint32 offerId);

private:
    enum class State { Idle, Connecting, Joined, Reconnecting };

    void startAttempt(bool resume);
    // A first join that cannot come up ends with the reason; only a joined room tries again.
    void failFirstJoin(ErrorCode code, const QString &text);
    static QString noAnswerText();
    static QString noPathText();
    static QString noChannelsText();
    // A peer of this join whose ICE and DTLS are up.
    bool mediaConnected() const;
    QString peersText() const;
    void makePublisher();
    void openSignal(const QString &offerSdp, bool resume);
    void onJoined(const ::livekit::JoinResponse &join);
    void onMessage(const ::livekit::SignalResponse &r);
    void onSignalFailed(int code, const QString &text);
    void onSignalClosed();
    void applyParticipants(const google::protobuf::RepeatedPtrField<::livekit::ParticipantInfo> &infos, bool full);
    void onData(LkPeer::Channel channel, const QByteArray &bytes);
    void sendTrickle(::livekit::SignalTarget target, int mline, const QString &mid, const QString &candidate);
    void checkReady();
    void scheduleRejoin();
    // Joined to reconnecting, told once; `server` when the loss began at the server.
    void beginLoss(bool server);
    void teardown();
    void watchAddresses();
    void checkAddresses();
    // Sends what the room's budget lets go now, and comes back when it lets more.
    void pumpReliable();
    void dropReliable();
    // Takes a packet of `bytes` to `audience` receivers from the budget; false when it has not.
    bool spend(qsizetype bytes, int audience);

    QUrl m_url;
    QString m_token;
    State m_state = State::Idle;
    LkSignalClient *m_signal = nullptr;
    LkPeer *m_publisher = nullptr;
    LkPeer *m_subscriber = nullptr;
    QString m_publisherOffer;
    quint32 m_publisherOfferId = 1;
    // One publisher renegotiation at a time; a change meanwhile waits for the answer.
    bool m_offerOut = false;
    bool m_offerAgain = false;
    // An offer the server never answers is made again, so later tracks are not held behind it.
    QTimer m_answerWait;
    bool m_serverWentAway = false;
    QSet<QString> m_offeredTracks;
    LkPeer::Incoming m_incoming;
    QList<LkPeer::IceServer> m_iceServers;
    bool m_relayOnly = false;
    bool m_serverRelayOnly = false;
    quint32 m_subscriberOfferId = 0;
    bool m_v1 = true;
    bool m_tryV1 = true;
    bool m_signalJoined = false;
    bool m_resuming = false;
    QString m_localSid;
    QString m_localIdentity;
    QList<Participant> m_remotes;
    QList<::livekit::SignalRequest> m_pendingTrickle;
    // LiveKit's back-off, then every 7 s for about a minute and a half: a server that restarts
    // is back well within it.
    QList<int> m_delays{0, 300, 1200, 2700, 4800, 7000, 7000, 7000, 7000, 7000, 7000, 7000,
                        7000, 7000, 7000, 7000, 7000, 7000};
    int m_attempt = 0;
    QTimer m_retry;
    QTimer m_joinDeadline;
    // The first join's deadline came with media up and now waits for the data channels.
    bool m_joinWaitsForChannels = false;
    // The local addresses when the session came up: one going away (the network changed) takes
    // the session to new peer connections, gathered afresh.
    QTimer m_addressWatch;
    QStringList m_addresses;
    QElapsedTimer m_clock;
    // Since the joined room was lost: how long a rejoin took goes to the log.
    QElapsedTimer m_lossClock;
    qint64 m_joinMs = -1;
    ::livekit::DisconnectReason m_leaveReason = ::livekit::UNKNOWN_REASON;
    struct Outgoing
    {
        QByteArray packet;
        int audience = 1;
        std::function<void()> undelivered;
    };
    std::deque<Outgoing> m_reliableOut;
    qsizetype m_reliableOutBytes = 0;
    // The room's budget for this sender as this side counts it.
    struct { double packets = 0, bytes = 0, deliveries = 0; } m_tokens;
    QElapsedTimer m_budgetClock;
    QTimer m_pace;
};

} // namespace tandro::livekit

Q_DECLARE_METATYPE(tandro::livekit::LkRoom::Participant)
