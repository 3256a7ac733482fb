#pragma once
// One participant's end-to-end encryption session for one meeting connection: agrees on the
// room key with the other participants, rotates it after a recording, serves the recorder,
// decides frame encryption, publishes the status view and seals caption messages.
// No clock and no threads: callers pass a monotonic nowMs and call from one thread.

#include "Crypto.h"
#include "Messages.h"
#include "SessionHost.h"
#include "View.h"

#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tandro::e2ee {

class Session
{
public:
    Session(SessionHost &host, bool enabled, Backend &backend);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void start(int64_t nowMs);
    void onTimer(int64_t nowMs);
    void onConnectionChanged(int64_t nowMs);
    void onRoomChanged(int64_t nowMs);
    // True when the message belongs to the core and must not be handled further. A null
    // participant means the message came without a sender (from the service).
    bool onData(const uint8_t *bytes, size_t len, std::string_view topic, const RemoteParticipant *participant,
                int64_t nowMs);
    void onEncryptionError(int64_t nowMs);
    void onEncryptionResult(bool ok, int64_t nowMs);
    bool sendSealed(const std::string &bytes, const std::vector<std::string> &destinations);
    void dispose();

    const View &view() const { return m_view; }
    bool encOn() const { return m_encOn; }
    bool settled() const { return m_settled; }
    std::string roomKeyId() const { return m_roomKey ? m_roomKey->kid : std::string(); }
    // Received messages that failed validation or authentication.
    int64_t dropped() const { return m_dropped; }

private:
    struct Peer
    {
        std::string identity;
        int64_t joinedAt = 0;
        bool capable = false;
        bool helloSeen = false;
        int64_t capableSince = 0;
        std::string pub;
        std::string kid;
        std::string ko;
        bool helloAnswered = false;
        int64_t helloDue = 0;
        int64_t lastKeySentAt = 0;
    };

    struct RoomKey
    {
        Key32 key;
        std::string kid;
        std::string ko;
        int64_t epoch = 0;
        Key32 dataKey;
        std::string mediaSecret;
        // Nonces of envelopes already opened under this key, so a replayed one is refused.
        std::unordered_set<std::string> seenNonces;
        std::deque<std::string> seenOrder;

        RoomKey() = default;
        RoomKey(RoomKey &&) = default;
        RoomKey &operator=(RoomKey &&) = default;
        ~RoomKey() { secureWipe(mediaSecret.data(), mediaSecret.size()); }
    };

    struct Desire
    {
        bool defined = false;
        bool on = false;
        int reason = View::NoReason;
    };

    struct QueuedData
    {
        std::string bytes;
        std::string topic;
        std::optional<RemoteParticipant> participant;
        int64_t nowMs = 0;
    };

    // Counts how deep the session is inside its own entry points. A host callback may call back
    // into the session; such nested calls never run a pass and their messages wait in a queue
    // until the outer call drains, so no peer or key the outer call is using changes under it.
    class Entry
    {
    public:
        explicit Entry(Session &session)
            : m_session(session)
        {
            ++m_session.m_depth;
        }
        ~Entry() { --m_session.m_depth; }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        bool nested() const { return m_session.m_depth > 1; }

    private:
        Session &m_session;
    };

    void onConnected(int64_t nowMs);
    void drain(int64_t nowMs);
    void tick(int64_t nowMs);
    void syncPeers(int64_t nowMs);
    Peer &peer(const std::string &identity, int64_t nowMs);
    void trackRecording(int64_t nowMs);
    void seekKey(int64_t nowMs);
    bool adopt(const Key32 &key, int64_t epoch, const std::string &ko, int64_t nowMs);
    void generate(int64_t epoch, bool announce, int64_t nowMs);
    void maybeRotate(int64_t nowMs);
    void serveRecorder();
    std::vector<std::string> holders() const;
    void maybeHello(int64_t nowMs);
    void sendHello(const std::vector<std::string> &destinations);
    void send(const Msg &msg, const std::vector<std::string> &destinations);
    void sendKey(const std::string &to, const std::string &pubB64, std::string_view toLabel);
    void handleData(const uint8_t *bytes, size_t len, std::string_view topic, const RemoteParticipant *participant,
                    int64_t nowMs);
    void onMessage(const Msg &msg, const RemoteParticipant *participant, int64_t nowMs);
    void onHello(Peer &sender, const Msg &msg, int64_t nowMs);
    void onNeed(Peer &sender, const Msg &msg, int64_t nowMs);
    void onKey(Peer &sender, const Msg &msg, int64_t nowMs);
    void onRec(const RecInfo &info, int64_t nowMs);
    Desire desire(int64_t nowMs);
    void requestSwitch(int64_t nowMs);
    void publishView(int64_t nowMs);
    void openSealed(const EnvMsg &envelope, const std::string &sender);
    bool acceptedSender(const RemoteParticipant &participant) const;
    void drop() { ++m_dropped; }

    // Links.
    SessionHost &m_host;
    Crypto m_crypto;
    std::optional<MyKeys> m_myKeys;
    bool m_enabled = false;
    std::string m_localId;

    // Peers and keys.
    std::vector<Peer> m_peers;
    std::optional<RoomKey> m_roomKey;
    std::optional<RoomKey> m_oldKey;
    int64_t m_oldKeyUntil = 0;
    int64_t m_keyAdoptedAt = 0;
    int m_failure = 0;

    // Pass control.
    bool m_started = false;
    bool m_disposed = false;
    bool m_wasConnected = false;
    bool m_ticking = false;
    bool m_dirty = false;
    int m_depth = 0;
    std::deque<QueuedData> m_queued;

    // Seeking.
    int64_t m_connectedAt = 0;
    int64_t m_seekSince = 0;
    int64_t m_needTry = 0;
    int64_t m_lastNeedAt = 0;

    // Encryption switch and view.
    int64_t m_mismatchSince = 0;
    bool m_encOn = false;
    bool m_switchPending = false;
    bool m_fallbackOff = false;
    bool m_switchTarget = false;
    bool m_turnedOff = false;
    int64_t m_wantOnSince = 0;
    int m_desireReason = View::NoReason;
    int64_t m_unsettledSince = 0;
    int64_t m_lastSecretAt = 0;
    std::string m_lastCodeSig;
    std::optional<SecurityCode> m_code;
    View m_view;
    bool m_viewPublished = false;
    bool m_settled = false;

    // Recording.
    bool m_recording = false;
    bool m_recorderServed = false;
    int64_t m_recordingSince = 0;
    std::optional<RecInfo> m_recorder;
    std::optional<RecInfo> m_earlyRec;
    int64_t m_earlyRecAt = 0;
    std::string m_lastRecServe;
    int64_t m_rotateSince = 0;
    std::string m_rotateKid;

    // Hello.
    int64_t m_lastHelloAt = 0;
    std::string m_lastHelloSig;

    int64_t m_dropped = 0;
};

} // namespace tandro::e2ee
