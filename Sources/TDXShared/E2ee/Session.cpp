/*
 * Runs one participant's side of the room encryption, driven by host events for start, timer,
 * connection, room changes and incoming data. Each event updates the state and then calls drain,
 * which replays queued data and runs ticks until nothing is dirty or a cap is reached. A call
 * arriving inside another one only queues data or sets m_dirty, leaving the work to the outermost
 * call. The tick is where peers, recording state, keys and the published view are brought up to
 * date.
 */
#include "Session.h"

#include <algorithm>

namespace tandro::e2ee {

namespace {

// Keeps ticks that set m_dirty again from looping without end; what remains dirty waits for the
// next event.
constexpr int kMaxTicksPerDrain = 8;
// Bounds both the queue's length and the number of messages one drain replays.
constexpr size_t kMaxQueued = 256;
// Leaves a new peer time to greet first: one seen at 1000 is greeted at 1700 or later, and only if
// no hello came from it.
constexpr int64_t kDirectedHelloDelayMs = 700;

} // namespace

Session::Session(SessionHost &host, bool enabled, Backend &backend)
    : m_host(host)
    , m_crypto(backend)
{
    if (enabled) {
        // If no key pair can be made, the session carries on with encryption disabled.
        m_myKeys = m_crypto.makeMyKeys();
        m_enabled = m_myKeys.has_value();
    }
}

Session::~Session()
{
    dispose();
}

void Session::start(int64_t nowMs)
{
    Entry entry(*this);
    if (m_started || m_disposed)
        return;
    m_started = true;
    // Recorded before onConnected, so that a later connection event does not count as a new
    // connection.
    m_wasConnected = m_host.connected();
    onConnected(nowMs);
    drain(nowMs);
}

void Session::onTimer(int64_t nowMs)
{
    Entry entry(*this);
    if (!m_started)
        return;
    tick(nowMs);
    drain(nowMs);
}

void Session::onConnectionChanged(int64_t nowMs)
{
    Entry entry(*this);
    if (!m_started || m_disposed)
        return;
    const bool connected = m_host.connected();
    // Only the change from disconnected to connected counts; repeated reports of an existing
    // connection do not restart anything.
    if (connected && !m_wasConnected) {
        m_wasConnected = true;
        onConnected(nowMs);
    } else if (!connected) {
        m_wasConnected = false;
    }
    drain(nowMs);
}

void Session::onRoomChanged(int64_t nowMs)
{
    Entry entry(*this);
    if (!m_started)
        return;
    // Only marks the state, so several room changes raised within one outer call share a tick.
    m_dirty = true;
    drain(nowMs);
}

// The result tells whether the data belonged to the protocol. Malformed envelopes count as
// consumed, so they are not taken for ordinary application data.
bool Session::onData(const uint8_t *bytes, size_t len, std::string_view topic, const RemoteParticipant *participant,
                     int64_t nowMs)
{
    Entry entry(*this);
    if (!m_started || m_disposed)
        return false;
    if (entry.nested()) {
        EnvMsg ignored;
        const bool ours = topic == kTopic || readEnvelope(bytes, len, ignored) != NotEnvelope;
        if (!ours)
            return false;
        // Data dropped for lack of space is still reported as consumed.
        if (m_queued.size() >= kMaxQueued) {
            drop();
            return true;
        }
        QueuedData q;
        // Copied, because the caller's bytes and participant need not outlive this call. The
        // arrival time goes along, so the replay uses it instead of the time of the drain.
        q.bytes.assign(reinterpret_cast<const char *>(bytes), len);
        q.topic = topic;
        if (participant)
            q.participant = *participant;
        q.nowMs = nowMs;
        m_queued.push_back(std::move(q));
        return true;
    }
    bool consumed = false;
    if (topic == kTopic)
        consumed = true;
    EnvMsg env;
    if (readEnvelope(bytes, len, env) != NotEnvelope)
        consumed = true;
    handleData(bytes, len, topic, participant, nowMs);
    drain(nowMs);
    return consumed;
}

void Session::handleData(const uint8_t *bytes, size_t len, std::string_view topic, const RemoteParticipant *participant,
                         int64_t nowMs)
{
    if (topic == kTopic) {
        if (auto msg = parseE2eeMsg(bytes, len))
            onMessage(*msg, participant, nowMs);
        else
            drop();
    }
    // Also reached by protocol messages, whose type makes readEnvelope answer NotEnvelope, so they
    // do nothing here.
    EnvMsg env;
    switch (readEnvelope(bytes, len, env)) {
    case GoodEnvelope:
        // Without a sender there is nobody the envelope could be bound to.
        if (participant && !participant->identity.empty())
            openSealed(env, participant->identity);
        else
            drop();
        break;
    case BadEnvelope:
        drop();
        break;
    default:
        break;
    }
}

// Also run by the destructor, so it may happen twice. m_disposed is never cleared, and tick and
// onData refuse work from then on.
void Session::dispose()
{
    m_disposed = true;
    m_roomKey.reset();
    m_oldKey.reset();
    m_myKeys.reset();
    m_queued.clear();
}

void Session::onConnected(int64_t nowMs)
{
    if (m_disposed || !m_host.connected())
        return;
    m_localId = m_host.localIdentity();
    m_connectedAt = nowMs;
    m_seekSince = 0;
    m_unsettledSince = nowMs;
    m_lastHelloSig.clear();
    // Known peers survive a reconnect, but each gets its hello answered anew.
    for (auto &p : m_peers) {
        p.helloAnswered = false;
        p.helloDue = nowMs + kDirectedHelloDelayMs;
    }
    // No answer from the host leaves the earlier setting in place.
    if (const auto on = m_host.encryptionOn())
        m_encOn = *on;
    if (m_roomKey && m_enabled)
        m_host.setMediaSecret(m_roomKey->mediaSecret);
    tick(nowMs);
}

void Session::drain(int64_t nowMs)
{
    if (m_depth > 1 || m_ticking)
        return;
    int ticks = 0;
    size_t handled = 0;
    for (;;) {
        while (!m_queued.empty() && handled < kMaxQueued) {
            // Taken off the queue before handling, since callbacks during handling may append to
            // it.
            QueuedData q = std::move(m_queued.front());
            m_queued.pop_front();
            ++handled;
            handleData(reinterpret_cast<const uint8_t *>(q.bytes.data()), q.bytes.size(), q.topic,
                       q.participant ? &*q.participant : nullptr, q.nowMs);
        }
        if (!m_dirty || ticks >= kMaxTicksPerDrain)
            break;
        // Cleared before the tick, so a change raised during it asks for another round.
        m_dirty = false;
        tick(nowMs);
        ++ticks;
    }
}

void Session::tick(int64_t nowMs)
{
    if (m_depth > 1) {
        m_dirty = true;
        return;
    }
    if (m_disposed || !m_started || m_ticking || !m_host.connected() || m_localId.empty())
        return;
    m_ticking = true;
    // Peers and recording state are refreshed first because the key steps below rely on them; the
    // view is published last to show the outcome.
    syncPeers(nowMs);
    trackRecording(nowMs);
    if (m_enabled) {
        if (m_failure == 0 || m_failure == 3)
            seekKey(nowMs);
        // Tested again because seekKey has run in between.
        if (m_enabled && m_failure == 0) {
            maybeRotate(nowMs);
            serveRecorder();
        }
    }
    requestSwitch(nowMs);
    maybeHello(nowMs);
    publishView(nowMs);
    m_ticking = false;
}

bool Session::acceptedSender(const RemoteParticipant &participant) const
{
    return participant.visible && !participant.identity.empty() && participant.identity != m_localId &&
           participant.identity != kRecorderLabel;
}

void Session::syncPeers(int64_t nowMs)
{
    const auto remotes = m_host.remoteParticipants();
    std::vector<std::string> present;
    for (const auto &r : remotes) {
        if (!acceptedSender(r))
            continue;
        peer(r.identity, nowMs);
        present.push_back(r.identity);
    }
    // Peers that left or are no longer accepted are forgotten, so one that returns starts with a
    // fresh entry.
    std::erase_if(
        m_peers, [&](const Peer &p) { return std::find(present.begin(), present.end(), p.identity) == present.end(); });
    for (size_t i = 0; i < m_peers.size(); ++i) {
        Peer &p = m_peers[i];
        if (p.helloDue != 0 && nowMs >= p.helloDue) {
            p.helloDue = 0;
            if (!p.helloSeen)
                sendHello({p.identity});
        }
    }
    if (m_oldKey && m_oldKeyUntil < nowMs)
        m_oldKey.reset();
}

// Finds or creates the entry. The reference is good only until m_peers next changes.
Session::Peer &Session::peer(const std::string &identity, int64_t nowMs)
{
    for (auto &p : m_peers) {
        if (p.identity == identity)
            return p;
    }
    Peer p;
    p.identity = identity;
    p.joinedAt = nowMs;
    p.helloDue = nowMs + kDirectedHelloDelayMs;
    m_peers.push_back(std::move(p));
    return m_peers.back();
}

void Session::onMessage(const Msg &msg, const RemoteParticipant *participant, int64_t nowMs)
{
    if (msg.t == Msg::Type::Rec) {
        // Only the service speaks for the recorder; a participant claiming to is refused.
        if (participant)
            drop();
        else
            onRec(msg.recBody, nowMs);
        return;
    }
    if (m_localId.empty())
        return;
    if (!participant || !acceptedSender(*participant)) {
        drop();
        return;
    }
    Peer &sender = peer(participant->identity, nowMs);
    switch (msg.t) {
    case Msg::Type::Key:
        // A key meant for someone else is normal traffic and is ignored without counting as a
        // drop.
        if (msg.to == m_localId)
            onKey(sender, msg, nowMs);
        break;
    case Msg::Type::Need:
        onNeed(sender, msg, nowMs);
        break;
    case Msg::Type::Hello:
        onHello(sender, msg, nowMs);
        break;
    case Msg::Type::Rec:
        break;
    }
    m_dirty = true;
}

void Session::onHello(Peer &sender, const Msg &msg, int64_t nowMs)
{
    const bool capable = msg.cap && !msg.pub.empty();
    // Restarts only when the peer becomes capable: capable hellos at 1000 and 5000 leave
    // capableSince at 1000.
    if (capable && !(sender.helloSeen && sender.capable))
        sender.capableSince = nowMs;
    sender.capable = capable;
    sender.helloSeen = true;
    sender.pub = msg.pub;
    sender.kid = capable ? msg.kid : std::string();
    sender.ko = msg.ko;
    // One answer per connection, marked before sending, keeps two clients from answering each
    // other forever.
    if (!sender.helloAnswered) {
        sender.helloAnswered = true;
        sendHello({sender.identity});
    }
    if (msg.rec)
        onRec(*msg.rec, nowMs);
}

void Session::onRec(const RecInfo &info, int64_t nowMs)
{
    // Brings m_recording up to date first, so news arriving just as recording starts is not parked
    // as early.
    trackRecording(nowMs);
    if (!m_recording) {
        m_earlyRec = info;
        m_earlyRecAt = nowMs;
        return;
    }
    // Only a higher n replaces what is known; repeats and late older news are ignored.
    if (m_recorder && m_recorder->n >= info.n)
        return;
    m_recorder = info;
    if (!info.have.empty() || !info.pub.empty())
        m_recorderServed = true;
    m_dirty = true;
}

void Session::trackRecording(int64_t nowMs)
{
    const bool recording = m_host.isRecording();
    if (recording && !m_recording) {
        m_recording = true;
        m_recordingSince = nowMs;
        m_lastRecServe.clear();
        m_recorder.reset();
        m_recorderServed = false;
        // Taken out before onRec, which calls back into this method. m_recording is already set,
        // so that inner call does not start the recording again.
        auto early = std::move(m_earlyRec);
        m_earlyRec.reset();
        // News parked at 10000 still applies when recording starts at 14999, but not at 15000.
        if (early && nowMs - m_earlyRecAt <= 4999)
            onRec(*early, nowMs);
    } else if (!recording && m_recording) {
        m_recording = false;
        // If the recorder was served, the key in force as recording stops is noted together with
        // the time.
        if (m_recorderServed && m_roomKey) {
            m_rotateSince = nowMs;
            m_rotateKid = m_roomKey->kid;
        }
        m_recorder.reset();
        m_recorderServed = false;
    }
}

} // namespace tandro::e2ee
