// The key agreement of Session: seeking, adopting, generating and rotating the room key,
// answering needs, serving the recorder and the hello messages.

#include "Session.h"

#include <algorithm>

namespace tandro::e2ee {

namespace {

// Times are milliseconds on the caller's nowMs, and zero in fields such as m_seekSince,
// m_lastNeedAt, m_rotateSince or a peer's lastKeySentAt means not running or never. A key travels
// in a loop: seekKey broadcasts a need, one holder answers from onNeed through sendKey, onKey
// unwraps the reply and adopt installs it. The next hello then announces the new kid, which is how
// peers come to count this session in holders().
constexpr int64_t kSeekFailAfterMs = 8000;
constexpr int64_t kNeedIntervalMs = 2000;
constexpr int64_t kSlowNeedIntervalMs = 15000;
constexpr int64_t kOldKeyKeepMs = 30000;
constexpr int64_t kRotateStepMs = 4000;
constexpr int64_t kRotateGiveUpMs = 60000;
constexpr int64_t kHelloRefreshMs = 10000;
constexpr int64_t kKeyResendGapMs = 500;

std::string decimal(int64_t v)
{
    std::string out;
    jsonAppendInt(out, v);
    return out;
}

} // namespace

// Compares the keys announced in peers' hellos with our own. If a peer's key wins, it asks for
// that key and never generates one in the same call; only without a key to seek and without one of
// our own does it consider making one.
void Session::seekKey(int64_t nowMs)
{
    const Peer *best = nullptr;
    for (const auto &p : m_peers) {
        if (!p.helloSeen || !p.capable || p.kid.empty())
            continue;
        if (!best || betterKey({p.kid, p.ko}, {best->kid, best->ko}))
            best = &p;
    }
    if (best && (!m_roomKey ||
                 (best->kid != m_roomKey->kid && betterKey({best->kid, best->ko}, {m_roomKey->kid, m_roomKey->ko})))) {
        // A new search starts with cleared counters, so its first need goes out at once and
        // addresses the first holder.
        if (m_seekSince == 0) {
            m_needTry = 0;
            m_lastNeedAt = 0;
            m_seekSince = nowMs;
        }
        // A search begun at 10000 repeats its need every 2000 ms up to 18000 and every 15000 ms
        // after that. The search goes on after failure 3, because adopting a key is what clears
        // it.
        const int64_t interval =
            (nowMs - m_seekSince > kSeekFailAfterMs || m_failure == 3) ? kSlowNeedIntervalMs : kNeedIntervalMs;
        if ((m_lastNeedAt == 0 || nowMs - m_lastNeedAt >= interval) && m_myKeys) {
            m_lastNeedAt = nowMs;
            Msg need;
            need.t = Msg::Type::Need;
            need.pub = m_myKeys->pub;
            need.have = m_roomKey ? m_roomKey->kid : std::string();
            // The rising try number moves the duty to another holder in onNeed, so a holder that
            // does not answer cannot block the search.
            need.tries = m_needTry++;
            send(need, {});
        }
        // Only a session without any key fails here; one that merely seeks a better key keeps
        // working with what it has.
        if (!m_roomKey && m_failure == 0 && nowMs - m_seekSince > kSeekFailAfterMs)
            m_failure = 3;
        return;
    }
    m_seekSince = 0;
    if (m_roomKey)
        return;

    const int64_t since = nowMs - m_connectedAt;
    // With others present, their hellos get 1200 ms to arrive before a competing key is made.
    // Alone in the room there is nobody to wait for.
    if (!m_peers.empty() && since < 1200)
        return;
    bool anyCapable = false;
    bool smallest = true;
    bool recentSilent = false;
    for (const auto &p : m_peers) {
        if (p.helloSeen && p.capable) {
            anyCapable = true;
            // Among capable peers that have said hello, the smallest identity creates the key,
            // which keeps several sessions from generating at the same time.
            if (!jsLess(m_localId, p.identity))
                smallest = false;
        }
        if (!p.helloSeen && nowMs - p.joinedAt < 2000)
            recentSilent = true;
    }
    // Example: if a capable peer has a smaller identity but offers no key, this session waits
    // through 3000 ms after connecting and generates at 3001. If the only peer is silent and has
    // just joined, it generates at 2000.
    if ((since > 1999 || anyCapable || !recentSilent) && (smallest || since > 3000))
        generate(1, false, nowMs);
}

// Returns true only when the key became the current one. The kid derives from epoch and key, so
// receiving the same key twice changes nothing, and a key that loses under betterKey is refused.
// Failures 1 and 2 block adoption; failure 3 does not.
bool Session::adopt(const Key32 &key, int64_t epoch, const std::string &ko, int64_t nowMs)
{
    if (!m_enabled || m_failure == 1 || m_failure == 2)
        return false;
    auto kid = m_crypto.keyId(epoch, key);
    if (!kid)
        return false;
    if (m_roomKey && (*kid == m_roomKey->kid || !betterKey({*kid, ko}, {m_roomKey->kid, m_roomKey->ko})))
        return false;
    auto dataKey = m_crypto.dataKey(key);
    auto mediaSecret = m_crypto.mediaSecret(key);
    if (!dataKey || !mediaSecret)
        return false;
    // The host must accept the media secret before m_roomKey changes. On refusal the previous key
    // stays in place and failure 1 stops further adoption.
    if (!m_host.setMediaSecret(*mediaSecret)) {
        secureWipe(mediaSecret->data(), mediaSecret->size());
        m_failure = 1;
        return false;
    }
    // Reset before replacing, so every dropped key is wiped rather than overwritten by a move.
    if (m_roomKey) {
        m_oldKey.reset();
        m_oldKey.emplace(std::move(*m_roomKey));
        // The replaced key is kept so openSealed can still open messages sealed by peers that have
        // not switched yet.
        m_oldKeyUntil = nowMs + kOldKeyKeepMs;
        m_roomKey.reset();
    }
    m_roomKey.emplace();
    m_roomKey->key = key;
    m_roomKey->kid = std::move(*kid);
    m_roomKey->ko = ko;
    m_roomKey->epoch = epoch;
    m_roomKey->dataKey = *dataKey;
    m_roomKey->mediaSecret = std::move(*mediaSecret);
    m_keyAdoptedAt = nowMs;
    // Adoption counts as applying the secret, so onEncryptionError does not set it again within
    // the next 3000 ms.
    m_lastSecretAt = nowMs;
    m_seekSince = 0;
    // Peers get a fresh period to move to the new key before desire reports a disagreement.
    m_mismatchSince = 0;
    if (m_failure == 3)
        m_failure = 0;
    m_dirty = true;
    return true;
}

// Makes a key owned by the local identity. With announce the key is sent directly to each capable
// peer whose public key is known; without it, peers learn of the key from a hello and ask for it.
void Session::generate(int64_t epoch, bool announce, int64_t nowMs)
{
    const auto key = m_crypto.randomRoomKey();
    if (key && adopt(*key, epoch, m_localId, nowMs) && announce) {
        for (size_t i = 0; i < m_peers.size(); ++i) {
            const Peer &p = m_peers[i];
            if (p.helloSeen && p.capable && !p.pub.empty())
                sendKey(p.identity, p.pub, p.identity);
        }
    }
    m_rotateSince = 0;
    m_dirty = true;
}

// Lists the local identity and the peers whose hello named our current kid, sorted so that
// sessions with the same knowledge get the same order. Empty without a room key, otherwise never
// empty.
std::vector<std::string> Session::holders() const
{
    std::vector<std::string> out;
    if (!m_roomKey)
        return out;
    out.push_back(m_localId);
    for (const auto &p : m_peers) {
        if (p.helloSeen && p.capable && p.kid == m_roomKey->kid)
            out.push_back(p.identity);
    }
    jsSort(out);
    return out;
}

// Replaces the key once recording has stopped. Holders take turns by leader order, 4000 ms apart:
// position 0 acts at once, position 2 after 8000 ms. A key arriving meanwhile changes the kid and
// cancels the remaining turns.
void Session::maybeRotate(int64_t nowMs)
{
    if (m_rotateSince == 0 || !m_roomKey)
        return;
    if (m_roomKey->kid != m_rotateKid || nowMs - m_rotateSince > kRotateGiveUpMs) {
        m_rotateSince = 0;
        return;
    }
    if (m_recording)
        return;
    const auto order = leaderOrder(holders());
    const auto it = std::find(order.begin(), order.end(), m_localId);
    if (it == order.end())
        return;
    const auto position = static_cast<int64_t>(it - order.begin());
    if (nowMs - m_rotateSince >= position * kRotateStepMs)
        generate(m_roomKey->epoch + 1, true, nowMs);
}

// Sends the room key to the recorder unless it already has it. The recorder's try count widens the
// circle: at 0 only the first leader answers, at 1 the first two may.
void Session::serveRecorder()
{
    if (!m_recording || !m_recorder || m_recorder->pub.empty() || !m_roomKey)
        return;
    if (m_recorder->have == m_roomKey->kid)
        return;
    const auto order = leaderOrder(holders());
    const auto it = std::find(order.begin(), order.end(), m_localId);
    if (it == order.end() || static_cast<int64_t>(it - order.begin()) > m_recorder->tries)
        return;
    // The same n with the same room key is served once; a change in either allows another send.
    std::string sig = decimal(m_recorder->n) + "|" + m_roomKey->kid;
    if (sig == m_lastRecServe)
        return;
    m_lastRecServe = std::move(sig);
    m_recorderServed = true;
    const std::string pub = m_recorder->pub;
    sendKey({}, pub, kRecorderLabel);
}

void Session::sendKey(const std::string &to, const std::string &pubB64, std::string_view toLabel)
{
    if (!m_roomKey || !m_myKeys)
        return;
    const auto pub = b64Decode(pubB64);
    if (!pub)
        return;
    const std::string epoch = decimal(m_roomKey->epoch);
    // onKey must rebuild this string exactly, in the order epoch, owner, sender, receiver, or
    // unwrapping fails.
    const std::string aad = joinBars({epoch, m_roomKey->ko, m_localId, toLabel});
    const auto wrapped = m_crypto.wrapRoomKey(*m_myKeys->priv, *pub, m_localId, toLabel, aad, m_roomKey->key);
    if (!wrapped)
        return;
    Msg key;
    key.t = Msg::Type::Key;
    key.to = toLabel;
    key.pub = m_myKeys->pub;
    key.ke = m_roomKey->epoch;
    key.ko = m_roomKey->ko;
    key.n = b64Encode(wrapped->nonce);
    key.c = b64Encode(wrapped->data);
    // The recorder is addressed by label only, so its key message goes to everyone, wrapped for
    // the recorder's public key.
    if (toLabel == kRecorderLabel)
        send(key, {});
    else
        send(key, {to});
}

void Session::onNeed(Peer &sender, const Msg &msg, int64_t nowMs)
{
    if (!m_roomKey || !m_enabled || m_failure != 0)
        return;
    // Stored even when another holder answers, since generate needs it to send a key and onKey
    // checks later keys against it.
    sender.pub = msg.pub;
    if (msg.have == m_roomKey->kid)
        return;
    // A sender with no key always qualifies; one that has a key is answered only if ours beats it.
    if (!msg.have.empty() && !betterKey({m_roomKey->kid, m_roomKey->ko}, {msg.have, sender.ko}))
        return;
    const auto h = holders();
    // Two holders and try 3 give index 1, the second holder. The list contains at least this
    // session because m_roomKey is set.
    const auto &duty = h[static_cast<size_t>(msg.tries) % h.size()];
    if (duty != m_localId)
        return;
    if (sender.lastKeySentAt != 0 && nowMs - sender.lastKeySentAt < kKeyResendGapMs)
        return;
    sender.lastKeySentAt = nowMs;
    const std::string identity = sender.identity;
    sendKey(identity, msg.pub, identity);
}

// Unwraps a key sent to this session and offers it to adopt. Undecodable or unauthenticated
// messages count as dropped; a genuine key that loses to the current one does not.
void Session::onKey(Peer &sender, const Msg &msg, int64_t nowMs)
{
    if (!m_myKeys || !m_enabled)
        return;
    // A key must come from the public key the sender announced.
    if (!sender.pub.empty() && msg.pub != sender.pub) {
        drop();
        return;
    }
    const auto pub = b64Decode(msg.pub);
    auto nonce = b64Decode(msg.n);
    auto sealed = b64Decode(msg.c);
    if (!pub || !nonce || !sealed) {
        drop();
        return;
    }
    const std::string aad = joinBars({decimal(msg.ke), msg.ko, sender.identity, m_localId});
    const Wrapped wrapped{std::move(*nonce), std::move(*sealed)};
    const auto key = m_crypto.unwrapRoomKey(*m_myKeys->priv, *pub, sender.identity, m_localId, aad, wrapped);
    if (!key) {
        drop();
        return;
    }
    // Learned only after unwrapping succeeded, so a bad message cannot fix a wrong public key for
    // the sender.
    if (sender.pub.empty())
        sender.pub = msg.pub;
    adopt(*key, msg.ke, msg.ko, nowMs);
}

// Sends a hello at once when capability, kid or encryption state changes, and otherwise every
// 10000 ms. Other hello contents, such as the recorder info, do not trigger one.
void Session::maybeHello(int64_t nowMs)
{
    const bool cap = m_enabled && m_failure == 0;
    const std::string sig =
        std::string(cap ? "1" : "0") + "|" + (m_roomKey ? m_roomKey->kid : std::string()) + "|" + (m_encOn ? "1" : "0");
    if (sig == m_lastHelloSig && nowMs - m_lastHelloAt < kHelloRefreshMs)
        return;
    m_lastHelloSig = sig;
    m_lastHelloAt = nowMs;
    sendHello({});
}

void Session::sendHello(const std::vector<std::string> &destinations)
{
    const bool cap = m_enabled && m_failure == 0;
    Msg hello;
    hello.t = Msg::Type::Hello;
    hello.cap = cap;
    hello.pub = m_myKeys ? m_myKeys->pub : std::string();
    // After a failure no kid is announced, so peers stop counting this session as a holder and do
    // not direct needs to it.
    if (cap && m_roomKey) {
        hello.kid = m_roomKey->kid;
        hello.ko = m_roomKey->ko;
    }
    hello.enc = m_encOn;
    if (m_recording && m_recorder)
        hello.rec = m_recorder;
    send(hello, destinations);
}

void Session::send(const Msg &msg, const std::vector<std::string> &destinations)
{
    m_host.publishData(encodeMsg(msg), kTopic, destinations);
}

} // namespace tandro::e2ee
