/*
 * Plays one participant with real keys but no session, building packets that a test can change
 * before it injects them. Its messages use the same encoders and crypto calls as the bus's
 * recorder, so both ends of a wrapped key can be checked. A Msg goes through packet() to become
 * sendable, while captions are sealed with a data key derived from the room key and travel as
 * envelopes.
 */
#include "E2eePuppet.h"

#include "BridgeBackend.h"
#include "MtE2eeCrypto.h"

using namespace tandro::e2ee;

namespace e2eetest {

namespace {

// Called from the initializer list, so m_crypto must stay declared before m_keys. If no pair can
// be made, the puppet gets default-made keys.
MyKeys makeKeys(Crypto &crypto)
{
    MtE2eeCrypto::registerTable();
    auto keys = crypto.makeMyKeys();
    return keys ? std::move(*keys) : MyKeys{};
}

} // namespace

E2eePuppet::E2eePuppet(std::string identity)
    : m_identity(std::move(identity))
    , m_crypto(BridgeBackend::shared())
    , m_keys(makeKeys(m_crypto))
{
}

std::string E2eePuppet::kidOf(int64_t epoch, const Key32 &key)
{
    return m_crypto.keyId(epoch, key).value_or(std::string());
}

Packet E2eePuppet::packet(const Msg &msg) const
{
    return Packet{m_identity, std::string(kTopic), {}, encodeMsg(msg)};
}

Packet E2eePuppet::hello(bool cap, const std::string &kid, const std::string &ko) const
{
    Msg m;
    m.t = Msg::Type::Hello;
    m.cap = cap;
    m.pub = m_keys.pub;
    m.kid = kid;
    m.ko = ko;
    m.enc = true;
    return packet(m);
}

Msg E2eePuppet::keyFor(const std::string &to, const std::string &toPub, const Key32 &key, int64_t epoch,
                       const std::string &ko)
{
    std::string ke;
    jsonAppendInt(ke, epoch);
    // Epoch, owner, sender and recipient, in the order E2eeBus::recorderSees() rebuilds them.
    const std::string aad = joinBars({ke, ko, m_identity, to});
    // A toPub that does not decode is passed on as empty bytes. If wrapping fails, the message is
    // still returned, with n and c empty.
    const auto wrapped =
        m_crypto.wrapRoomKey(*m_keys.priv, b64Decode(toPub).value_or(Bytes()), m_identity, to, aad, key);
    Msg m;
    m.t = Msg::Type::Key;
    m.to = to;
    m.pub = m_keys.pub;
    m.ke = epoch;
    m.ko = ko;
    if (wrapped) {
        m.n = b64Encode(wrapped->nonce);
        m.c = b64Encode(wrapped->data);
    }
    return m;
}

// kid is only written into the envelope and does not select the key, so a test can pair a key with
// a foreign id.
Packet E2eePuppet::sealed(const Key32 &roomKey, const std::string &kid, const std::string &text)
{
    const auto dataKey = m_crypto.dataKey(roomKey);
    const auto box =
        m_crypto.sealData(*dataKey, m_identity, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    return Packet{m_identity, {}, {}, encodeEnv({kid, b64Encode(box->nonce), b64Encode(box->data)})};
}

// sender must be the identity the envelope was sealed under, because the envelope does not carry
// it.
std::optional<std::string> E2eePuppet::open(const Key32 &roomKey, const std::string &sender, const Packet &envelope)
{
    EnvMsg env;
    if (readEnvelope(reinterpret_cast<const uint8_t *>(envelope.bytes.data()), envelope.bytes.size(), env) !=
        GoodEnvelope)
        return std::nullopt;
    const auto dataKey = m_crypto.dataKey(roomKey);
    auto nonce = b64Decode(env.n);
    auto data = b64Decode(env.c);
    if (!dataKey || !nonce || !data)
        return std::nullopt;
    const auto plain = m_crypto.openData(*dataKey, sender, Wrapped{std::move(*nonce), std::move(*data)});
    if (!plain)
        return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

} // namespace e2eetest
