// The encryption decision of Session, its status view with the security code, and the sealed
// caption messages.

#include "Session.h"

#include "JsonValue.h"

#include <algorithm>
#include <array>

namespace tandro::e2ee {

namespace {

// The switch runs in a circle: desire judges peers, keys and recorder, requestSwitch passes a
// changed wish to the host, and onEncryptionResult records the outcome in m_encOn. That flag in
// turn gates sendSealed and the encrypted states of publishView. The limits below are
// milliseconds, except kReplayWindow, which counts nonces per key.
constexpr int64_t kSilentPeerMs = 2000;
constexpr int64_t kKeylessPeerMs = 10000;
constexpr int64_t kMismatchMs = 8000;
constexpr int64_t kRecorderWaitMs = 8000;
constexpr int64_t kReswitchOnMs = 2000;
constexpr int64_t kSecretReapplyMs = 3000;
constexpr int64_t kNotReadyMs = 9999;
constexpr size_t kReplayWindow = 4096;

// Captions, screen annotation and remote control (input and clipboard) carry what people say,
// draw and type: they travel sealed.
constexpr std::array<std::string_view, 6> kSealedTypes = {"cc", "cc_i", "cc_want", "cc_lang", "anno", "anno_allow"};

// Meant for failures 1 to 3, which both callers check first.
int failureReason(int failure)
{
    return failure == 3 ? View::KeyDisagreement : View::Unavailable;
}

// Decides by content whether a message must travel sealed. Both directions use it: sendSealed
// declines other types and openSealed refuses them. Text that is not a JSON object is never a
// sealed type.
bool isSealedType(const std::string &bytes)
{
    const auto value = jsonParse(sanitizeUtf8(bytes));
    if (!value || !value->isObject())
        return false;
    const JsonValue *type = value->get("type");
    if (type && type->isString() &&
        (std::find(kSealedTypes.begin(), kSealedTypes.end(), type->str) != kSealedTypes.end() ||
         type->str.starts_with("rc_")))
        return true;
    // Whiteboard messages carry the board and everyone's drawing.
    const JsonValue *kind = value->get("t");
    return kind && kind->isString() && kind->str == "wb";
}

} // namespace

// Gives one of three answers: on, off with a reason, or undefined, which leaves the current state
// alone while something is still pending. It also runs the mismatch timer, so it is more than a
// query.
Session::Desire Session::desire(int64_t nowMs)
{
    const auto off = [](int reason) {
        return Desire{true, false, reason};
    };
    if (!m_enabled)
        return off(View::Unavailable);
    if (m_failure >= 1 && m_failure <= 3)
        return off(failureReason(m_failure));

    bool pending = !m_roomKey;
    bool mismatch = false;
    for (const auto &p : m_peers) {
        if (p.helloSeen && !p.capable)
            return off(View::PeerCannotEncrypt);
        if (!p.helloSeen) {
            // A peer that joined at 1000 may stay silent through 3000; from 3001 it counts as
            // unable to encrypt.
            if (nowMs - p.joinedAt <= kSilentPeerMs) {
                pending = true;
                continue;
            }
            return off(View::PeerCannotEncrypt);
        }
        if (!p.kid.empty()) {
            // A different kid is normal for a moment during a key change, so it starts a timer
            // below instead of turning encryption off.
            if (m_roomKey && p.kid != m_roomKey->kid)
                mismatch = true;
            continue;
        }
        if (nowMs - p.capableSince <= kKeylessPeerMs) {
            pending = true;
            continue;
        }
        return off(View::PeerCannotEncrypt);
    }

    Desire wish;
    if (!m_peers.empty() && mismatch) {
        // While kids differ the wish stays undefined, for up to 8000 ms. Any call without a
        // mismatch clears the timer, so only an unbroken disagreement turns encryption off.
        if (m_mismatchSince == 0)
            m_mismatchSince = nowMs;
        if (nowMs - m_mismatchSince > kMismatchMs)
            return off(View::KeyDisagreement);
    } else {
        m_mismatchSince = 0;
        if (!pending)
            wish = Desire{true, true, View::NoReason};
    }

    // A recorder without a public key turns encryption off at once, and one that has the current
    // key leaves the wish as it is. Otherwise the recorder has time to get the key.
    if (m_recording) {
        if (m_recorder) {
            if (m_recorder->pub.empty())
                return off(View::RecorderWithoutKey);
            if (m_roomKey && m_recorder->have == m_roomKey->kid)
                return wish;
        }
        // Counting from the latest event gives the recorder the full wait after a new key. With
        // connection at 1000, recording at 5000 and adoption at 9000, encryption is refused from
        // 17000.
        if (nowMs >= std::max({m_recordingSince, m_keyAdoptedAt, m_connectedAt}) + kRecorderWaitMs)
            return off(View::RecorderWithoutKey);
    }
    return wish;
}

// Turns the wish into at most one outstanding host request. While m_switchPending is set, new
// wishes only update the reason and the hold timer.
void Session::requestSwitch(int64_t nowMs)
{
    const Desire d = desire(nowMs);
    m_desireReason = d.defined && !d.on ? d.reason : View::NoReason;
    if (d.defined && d.on) {
        if (m_wantOnSince == 0)
            m_wantOnSince = nowMs;
    } else {
        // An undefined wish also restarts the hold, so switching back on needs 2000 ms of
        // uninterrupted agreement.
        m_wantOnSince = 0;
    }
    if (!d.defined || m_switchPending)
        return;
    if (d.on == m_encOn) {
        m_settled = true;
        return;
    }
    // Once the session has turned encryption off, turning it on again needs the wish held a while.
    if (d.on && m_turnedOff && nowMs - m_wantOnSince < kReswitchOnMs)
        return;
    // Set before calling the host, because onEncryptionResult ignores a result when nothing is
    // pending and the host may answer from inside the call.
    m_switchPending = true;
    m_fallbackOff = false;
    m_switchTarget = d.on;
    m_host.requestEncryption(d.on);
}

// Completes the request made by requestSwitch. A failed switch-on takes two rounds: the first
// result records failure 2 and asks for off, the second ends the request.
void Session::onEncryptionResult(bool ok, int64_t nowMs)
{
    Entry entry(*this);
    if (!m_switchPending)
        return;
    // The answer to the fallback request is taken as off whatever it says.
    if (m_fallbackOff) {
        m_encOn = false;
    } else if (ok) {
        m_encOn = m_switchTarget;
        if (!m_switchTarget)
            m_turnedOff = true;
    } else {
        m_failure = 2;
        if (m_switchTarget) {
            // The request stays pending here, so requestSwitch cannot start another before the
            // fallback is answered.
            m_fallbackOff = true;
            m_host.requestEncryption(false);
            return;
        }
    }
    m_switchPending = false;
    m_fallbackOff = false;
    m_settled = true;
    m_dirty = true;
    drain(nowMs);
}

// Gives the host the current media secret again, at most once in 3000 ms, so a burst of errors
// leads to a single reapply.
void Session::onEncryptionError(int64_t nowMs)
{
    Entry entry(*this);
    if (!m_roomKey || !m_enabled || nowMs - m_lastSecretAt < kSecretReapplyMs)
        return;
    m_lastSecretAt = nowMs;
    m_host.setMediaSecret(m_roomKey->mediaSecret);
    drain(nowMs);
}

// Builds the status from scratch and tells the host only when it differs from the last one.
// Encrypted is shown only if every condition holds in this very call; having requested encryption
// is not enough.
void Session::publishView(int64_t nowMs)
{
    View next;
    next.people = static_cast<int>(m_peers.size()) + 1;
    next.recording = m_recording;
    if (!m_enabled) {
        next.state = View::NotEncrypted;
        next.reason = View::Unavailable;
    } else if (m_failure >= 1 && m_failure <= 3) {
        next.state = View::NotEncrypted;
        next.reason = failureReason(m_failure);
    } else {
        const auto plainTrack = [&] {
            const auto remotes = m_host.remoteParticipants();
            return std::any_of(remotes.begin(), remotes.end(),
                               [](const RemoteParticipant &r) { return r.visible && r.hasPlainTrack; });
        };
        const auto peersAgree = [&] {
            return std::all_of(m_peers.begin(), m_peers.end(),
                               [&](const Peer &p) { return p.helloSeen && p.capable && p.kid == m_roomKey->kid; });
        };
        // The order matters: peersAgree dereferences m_roomKey, so the key must be tested first.
        const bool ready = m_roomKey && m_encOn && !plainTrack() && peersAgree() && m_host.mediaHealthy();
        if (ready) {
            m_unsettledSince = 0;
            next.state = m_recording ? View::EncryptedRecording : View::Encrypted;
            next.reason = View::NoReason;
            if (m_myKeys) {
                std::vector<std::string> list{m_myKeys->pub};
                for (const auto &p : m_peers)
                    list.push_back(p.pub);
                // Sorting serves the signature only: peers changing places in m_peers cause no new
                // hash, while a changed public key or kid does.
                std::vector<std::string> sorted = list;
                jsSort(sorted);
                std::string sig = m_roomKey->kid;
                for (const auto &entry : sorted)
                    sig += "|" + entry;
                if (sig != m_lastCodeSig) {
                    // The signature is kept only once a code exists for it, so a failed hash retries.
                    if (auto code = m_crypto.securityCode(list, m_roomKey->kid)) {
                        m_lastCodeSig = std::move(sig);
                        m_code = std::move(*code);
                    }
                }
            }
            if (m_code)
                next.code.assign(m_code->groups.begin(), m_code->groups.end());
        } else {
            // A known reason shows immediately. Without one the view keeps its default state for a
            // while: unsettled since 1000, it turns to NotReady at 11000.
            if (m_unsettledSince == 0)
                m_unsettledSince = nowMs;
            if (m_desireReason != View::NoReason) {
                next.state = View::NotEncrypted;
                next.reason = m_desireReason;
            } else if (nowMs - m_unsettledSince > kNotReadyMs) {
                next.state = View::NotEncrypted;
                next.reason = View::NotReady;
            }
        }
    }
    if (!m_viewPublished || next != m_view) {
        // Stored before the call, so a host that reads view() from viewChanged sees the new
        // status.
        m_view = std::move(next);
        m_viewPublished = true;
        m_host.viewChanged();
    }
}

// False means the session did not take the message, either because it is not encrypting or because
// the type is not a sealed one. True means the caller must not send it itself.
bool Session::sendSealed(const std::string &bytes, const std::vector<std::string> &destinations)
{
    Entry entry(*this);
    if (!m_started || m_disposed || !m_roomKey || !m_encOn || !m_enabled || m_failure != 0)
        return false;
    if (!isSealedType(bytes))
        return false;
    const auto sealed =
        m_crypto.sealData(m_roomKey->dataKey, m_localId, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    if (sealed) {
        const EnvMsg env{m_roomKey->kid, b64Encode(sealed->nonce), b64Encode(sealed->data)};
        m_host.publishData(encodeEnv(env), {}, destinations);
    }
    // A sealed type never goes out in plain, even when sealing failed.
    return true;
}

// Opens a received envelope and delivers its text, counting each refusal as dropped. The sender's
// identity takes part in opening, as the local identity does in sealData, so an envelope passed
// off under another name fails.
void Session::openSealed(const EnvMsg &envelope, const std::string &sender)
{
    auto nonce = b64Decode(envelope.n);
    auto sealed = b64Decode(envelope.c);
    if (!nonce || !sealed) {
        drop();
        return;
    }
    // The kid selects the key, and each key keeps its own nonce record, which moves along when
    // adopt turns the current key into the old one.
    RoomKey *key = nullptr;
    if (m_roomKey && envelope.kid == m_roomKey->kid)
        key = &*m_roomKey;
    else if (m_oldKey && envelope.kid == m_oldKey->kid)
        key = &*m_oldKey;
    if (!key) {
        drop();
        return;
    }
    std::string nonceKey(nonce->begin(), nonce->end());
    if (key->seenNonces.contains(nonceKey)) {
        drop();
        return;
    }
    const auto plain = m_crypto.openData(key->dataKey, sender, Wrapped{std::move(*nonce), std::move(*sealed)});
    if (!plain) {
        drop();
        return;
    }
    // Remembered only after authentication, so forged envelopes cannot crowd out real ones.
    key->seenNonces.insert(nonceKey);
    key->seenOrder.push_back(std::move(nonceKey));
    // Keeps memory bounded by forgetting the oldest nonce first: the 4097th accepted message
    // removes the first one's.
    if (key->seenOrder.size() > kReplayWindow) {
        key->seenNonces.erase(key->seenOrder.front());
        key->seenOrder.pop_front();
    }
    const std::string text(plain->begin(), plain->end());
    // Even an authenticated sender may deliver only the sealed types this way, so other messages
    // cannot enter through the caption path.
    if (!isSealedType(text)) {
        drop();
        return;
    }
    m_host.deliverCaption(text, sender);
}

} // namespace tandro::e2ee
