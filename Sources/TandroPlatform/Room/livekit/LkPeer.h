#pragma once
// One WebRTC peer connection (GStreamer webrtcbin) carrying LiveKit's "_reliable" and "_lossy"
// data channels. ICE gathers on every interface and uses the STUN and TURN servers it is given;
// the loopback setting keeps it on 127.0.0.1. webrtcbin calls back on its own threads; every
// signal of this object is emitted on the thread that owns it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstWebRTCDataChannel GstWebRTCDataChannel;
typedef struct _GstPad GstPad;
typedef struct _GstStructure GstStructure;
typedef struct _GstWebRTCSessionDescription GstWebRTCSessionDescription;

namespace tandro::livekit {

class LkPeer : public QObject
{
    Q_OBJECT
public:
    enum class Channel { Reliable, Lossy };
    Q_ENUM(Channel)

    // An ICE server as LiveKit's join response hands it out ("stun:h:p", "turn:h:p?transport=tcp",
    // "turns:h:p").
    struct IceServer
    {
        QStringList urls;
        QString username;
        QString credential;
    };
    // Whether ICE stays on 127.0.0.1: TANDRO_ICE_LOOPBACK=1, for tests and servers on this machine.
    static bool loopbackOnlyByDefault();
    // webrtcbin's forms of `server`'s URLs ("stun://h:p", "turn://user:pass@h:p?transport=udp");
    // URLs it cannot take are left out.
    static QStringList gstIceUrls(const IceServer &server);

    explicit LkPeer(const QString &name, QObject *parent = nullptr);
    LkPeer(const QString &name, bool loopbackOnly, QObject *parent = nullptr);
    ~LkPeer() override;

    // The first DTLS element of a process makes the certificate all its connections share, a few
    // hundred milliseconds: called early (once is enough), the first join does not wait for it.
    static void warmUp();
    // Runs `job` on the thread that takes stopped pipelines down, after everything handed to it
    // before (a peer's whole pipeline, a branch taken out of one): stopping elements waits for
    // their streaming threads, which no caller's thread should.
    static void stopLater(std::function<void()> job);

    // False when GStreamer or webrtcbin is missing; the reason is in errorString().
    bool isValid() const { return m_webrtc != nullptr; }
    QString errorString() const { return m_error; }

    // The channels this side opens (in-band, or negotiated ids 100/101); before the first offer.
    void createDataChannels(bool negotiated);
    void createOffer();
    // ICE servers and the relay-only policy; they count from the next gathering on, so before the
    // local description is applied (see holdOffers).
    void setIceServers(const QList<IceServer> &servers, bool relayOnly);
    // While held, an offer is handed out by localDescription() but not applied, so that nothing
    // is gathered before the ICE servers are known; release() applies the one waiting.
    void holdOffers();
    void release();
    void setRemoteDescription(const QString &type, const QString &sdp);
    void addRemoteCandidate(int mlineIndex, const QString &candidate);
    bool send(Channel channel, const QByteArray &bytes);
    bool channelsOpen() const;
    // ICE and DTLS are up: media can flow on this connection, whatever its data channels do.
    bool transportConnected() const;
    // The connection's, ICE's and each data channel's state, for a log line.
    QString stateText() const;
    // The far side's current session description; empty before one was applied.
    QString remoteDescription() const;

    // Media: senders build their branch in pipeline() and feed a sink pad of webrtc().
    GstElement *pipeline() const { return m_pipeline; }
    GstElement *webrtc() const { return m_webrtc; }
    // A send-only sink pad whose msid stream id is `streamId`; null without webrtcbin.
    GstPad *requestSinkPad(const QString &streamId, bool video);
    // Receive-only m-sections (Opus, VP8) for the next offer: the single-connection session
    // gets the server's tracks on them.
    void addReceiveSections(int audios, int videos);
    // Called on a streaming thread for each arriving RTP stream, with the msid the remote
    // description gave its m-section; it must link `pad` before it returns.
    using Incoming = std::function<void(GstElement *pipeline, GstPad *pad, const QString &streamId, const QString &trackId)>;
    void setIncoming(Incoming incoming);
    // webrtcbin's get-stats; `done` runs on a webrtcbin thread with the reply (null on failure).
    using StatsReply = std::function<void(const GstStructure *reply)>;
    void requestStats(StatsReply done);

    // Key-frame requests (PLI, FIR) the far side sends, by the media SSRC they name. Listeners
    // run on an RTCP thread; remove() returns only once no call of that listener is running.
    class KeyFrameRequests
    {
    public:
        using Listener = std::function<void(uint32_t ssrc)>;
        int add(Listener listener);
        void remove(int id);
        void dispatch(uint32_t ssrc);

    private:
        std::mutex m_lock;
        std::map<int, Listener> m_listeners;
        int m_next = 0;
    };
    // Shared so that a send branch may outlive the peer object.
    std::shared_ptr<KeyFrameRequests> keyFrameRequests() const { return m_keyFrames; }

    // webrtcbin maps an arriving stream to its m-section by the SSRCs of the applied remote
    // descriptions, once, when rtpbin makes the stream's pad. A stream it cannot map lands in
    // the first section, and 1.22 crashes when that one carries no media (the data channel); a
    // new section of a remote offer has its transceiver once the answer is made, and its mid (by
    // which the stream finds its track) once the answer is applied. So no packet of an SSRC goes
    // on before the description naming it is applied and, for an offer, answered: not while this
    // side's offer waits for its answer, nor until its answer to a server's offer is its local
    // description. The receiver asks for a key frame once linked.
    class StreamGate
    {
    public:
        // `sdp` is about to be set as the remote description; descriptions apply in order.
        void describing(const QString &sdp, bool offer);
        // The oldest description handed to describing() is applied, or refused.
        void described(bool applied);
        // This side's answer to the last remote offer applied is its local description now.
        void answered();
        bool admits(uint32_t ssrc);

    private:
        struct Pending
        {
            std::set<uint32_t> ssrcs;
            bool offer = false;
        };
        std::mutex m_lock;
        std::set<uint32_t> m_known;
        std::deque<Pending> m_pending;
        std::optional<std::set<uint32_t>> m_offered;
    };

    // Streams this side is done with (their subscription ended), by SSRC with the track each
    // carried. Their packets, RTP and RTCP, go no further than rtpbin's session: a server that
    // still sends a report for one would otherwise have rtpbin make its jitter buffer again. A
    // description that gives the SSRC to another track (a server reusing a section) lets it in;
    // an inactive section that still lists it (no track) does not.
    class EndedStreams
    {
    public:
        void end(uint32_t ssrc, const QString &trackId);
        // `sdp` is about to be set as the remote description.
        void describing(const QString &sdp);
        bool blocks(uint32_t ssrc);

    private:
        std::mutex m_lock;
        std::map<uint32_t, QString> m_ended;
    };
    // Streaming or teardown thread: the stream behind webrtcbin's src pad `pad` ends. Its SSRC is
    // ended (see EndedStreams) and rtpbin takes its jitter buffer and demuxer out, and webrtcbin
    // the pad; the branch linked to the pad must be out of the pipeline first.
    static void endStream(GstPad *pad, uint32_t ssrc, const QString &trackId);

Q_SIGNALS:
    void localDescription(const QString &type, const QString &sdp);
    void localCandidate(int mlineIndex, const QString &mid, const QString &candidate);
    void dataReceived(tandro::livekit::LkPeer::Channel channel, const QByteArray &bytes);
    void channelsOpened();
    void connectionFailed(const QString &reason);

private:
    struct Callbacks;
    friend struct Callbacks;
    struct Reach;
    // `listening`: the channel's handlers were connected already, on webrtcbin's thread.
    void adopt(GstWebRTCDataChannel *channel, bool listening = false);
    void fail(const QString &reason);
    void watchSessions();

    void applyLocal(GstWebRTCSessionDescription *d);

    QString m_name;
    QString m_error;
    bool m_loopbackOnly = false;
    // The hold and the offer waiting under it; the reply to create-offer comes on webrtcbin's thread.
    std::mutex m_holdLock;
    bool m_hold = false;
    GstWebRTCSessionDescription *m_held = nullptr;
    GstElement *m_pipeline = nullptr;
    GstElement *m_webrtc = nullptr;
    GstWebRTCDataChannel *m_reliable = nullptr;
    GstWebRTCDataChannel *m_lossy = nullptr;
    // Channels the far end opened, listened to from their first message but not adopted yet.
    std::mutex m_earlyLock;
    std::vector<GstWebRTCDataChannel *> m_early;
    QStringList m_mids;
    std::mutex m_mediaLock;
    Incoming m_incoming;
    // mid → "stream track" of the last remote description.
    std::map<QString, QString> m_remoteMsids;
    std::shared_ptr<KeyFrameRequests> m_keyFrames = std::make_shared<KeyFrameRequests>();
    std::shared_ptr<StreamGate> m_gate = std::make_shared<StreamGate>();
    std::shared_ptr<EndedStreams> m_ended = std::make_shared<EndedStreams>();
    std::shared_ptr<Reach> m_reach;
};

} // namespace tandro::livekit
