/*
 * Derives the keys of an encrypted room and seals data with them, using only a backend's
 * primitives. A random room key is the root: HKDF with different info texts turns it into a media
 * secret and a data key, while its hash yields the key id. To hand the room key to a participant,
 * an ECDH secret is turned into a wrapping key that seals it, and the receiver derives the same
 * key to open it. A failed primitive ends the operation at once with an empty result.
 */
#include "Crypto.h"

#include "Messages.h"

#include <algorithm>
#include <cstdio>

namespace tandro::e2ee {

namespace {

// Fixed labels; every client of the service must use the same bytes.
constexpr std::string_view kProtocolSalt = "tandro-e2ee-v1";
constexpr std::string_view kFingerprintLabel = "tandro-e2ee-keyfp";
constexpr std::string_view kCodeLabel = "tandro-e2ee-code-v1";
constexpr std::string_view kMediaInfo = "media";
constexpr std::string_view kDataInfo = "data";
constexpr std::string_view kWrapPrefix = "wrap";
constexpr std::string_view kEnvelopePrefix = "env";

// A label whose length changes stops the build, since other bytes would give other keys and codes.
static_assert(kProtocolSalt.size() == 14 && kFingerprintLabel.size() == 17 && kCodeLabel.size() == 19);

const uint8_t *bytesOf(std::string_view text)
{
    return reinterpret_cast<const uint8_t *>(text.data());
}

} // namespace

std::optional<MyKeys> Crypto::makeMyKeys()
{
    Bytes pub;
    auto priv = m_backend.ecdhGenerate(pub);
    // Peers expect the 65-byte point form, so a key of any other size is dropped.
    if (!priv || pub.size() != kPubLen)
        return std::nullopt;
    return MyKeys{std::move(priv), b64Encode(pub)};
}

std::optional<Key32> Crypto::randomRoomKey()
{
    Key32 key;
    if (!m_backend.random(key.data(), key.size()))
        return std::nullopt;
    return key;
}

std::optional<std::string> Crypto::keyFingerprint(const Key32 &key)
{
    Bytes buf(kFingerprintLabel.begin(), kFingerprintLabel.end());
    buf.insert(buf.end(), key.bytes.begin(), key.bytes.end());
    // Takes the buffer's address and size as they are now, so nothing may be appended after this.
    Wipe wipeBuf(buf.data(), buf.size());
    uint8_t digest[32];
    if (!m_backend.sha256(buf.data(), buf.size(), digest))
        return std::nullopt;
    // Only the first 8 of the 32 digest bytes enter the text.
    return hexLower(digest, 8);
}

std::optional<std::string> Crypto::keyId(int64_t epoch, const Key32 &key)
{
    auto fingerprint = keyFingerprint(key);
    if (!fingerprint)
        return std::nullopt;
    // Epoch 7 gives "7." followed by the fingerprint, so the same key under another epoch has
    // another id.
    std::string out;
    jsonAppendInt(out, epoch);
    out += '.';
    out += *fingerprint;
    return out;
}

std::optional<Key32> Crypto::hkdf(const uint8_t *ikm, size_t ikmLen, std::string_view info)
{
    // HKDF-SHA-256 in its two steps: the fixed salt keys an HMAC over the input, and the result
    // keys a second HMAC over the info.
    Key32 prk;
    if (!m_backend.hmacSha256(bytesOf(kProtocolSalt), kProtocolSalt.size(), ikm, ikmLen, prk.data()))
        return std::nullopt;
    Bytes block(info.begin(), info.end());
    // The block counter, which starts at 1. One block already gives all 32 bytes; a longer output
    // would need further rounds that chain the previous block.
    block.push_back(0x01);
    Key32 out;
    if (!m_backend.hmacSha256(prk.data(), prk.size(), block.data(), block.size(), out.data()))
        return std::nullopt;
    return out;
}

std::optional<std::string> Crypto::mediaSecret(const Key32 &key)
{
    auto raw = hkdf(key.data(), key.size(), kMediaInfo);
    if (!raw)
        return std::nullopt;
    return b64Encode(raw->data(), raw->size());
}

std::optional<Key32> Crypto::dataKey(const Key32 &key)
{
    return hkdf(key.data(), key.size(), kDataInfo);
}

std::optional<Key32> Crypto::wrapKey(const EcdhPrivate &priv, const Bytes &peerPub, std::string_view from,
                                     std::string_view to)
{
    Key32 shared;
    if (!m_backend.ecdhDerive(priv, peerPub.data(), peerPub.size(), shared.data()))
        return std::nullopt;
    // Both names enter the key in order, so A to B and B to A use different keys although the ECDH
    // secret is the same. Sender and receiver must pass them in the same order.
    const std::string info = joinBars({kWrapPrefix, from, to});
    return hkdf(shared.data(), shared.size(), info);
}

std::optional<Bytes> Crypto::nonceOrRandom(const Bytes *nonce)
{
    // A supplied nonce is returned as it is, so callers check its length first. It must not repeat
    // under the same key, or AES-GCM loses its protection.
    if (nonce)
        return *nonce;
    Bytes fresh(kNonceLen);
    if (!m_backend.random(fresh.data(), fresh.size()))
        return std::nullopt;
    return fresh;
}

std::optional<Wrapped> Crypto::wrapRoomKey(const EcdhPrivate &priv, const Bytes &peerPub, std::string_view from,
                                           std::string_view to, std::string_view aad, const Key32 &roomKey,
                                           const Bytes *nonce)
{
    if (nonce && nonce->size() != kNonceLen)
        return std::nullopt;
    auto kek = wrapKey(priv, peerPub, from, to);
    if (!kek)
        return std::nullopt;
    auto iv = nonceOrRandom(nonce);
    if (!iv)
        return std::nullopt;
    Wrapped out;
    if (!m_backend.aesGcmSeal(kek->data(), iv->data(), bytesOf(aad), aad.size(), roomKey.data(), roomKey.size(),
                              out.data))
        return std::nullopt;
    // Moved only after sealing, which still reads the nonce through the old owner.
    out.nonce = std::move(*iv);
    return out;
}

std::optional<Key32> Crypto::unwrapRoomKey(const EcdhPrivate &priv, const Bytes &peerPub, std::string_view from,
                                           std::string_view to, std::string_view aad, const Wrapped &wrapped)
{
    if (wrapped.nonce.size() != kNonceLen)
        return std::nullopt;
    auto kek = wrapKey(priv, peerPub, from, to);
    if (!kek)
        return std::nullopt;
    Bytes plain;
    const bool ok = m_backend.aesGcmOpen(kek->data(), wrapped.nonce.data(), bytesOf(aad), aad.size(),
                                         wrapped.data.data(), wrapped.data.size(), plain);
    // Stands before the check so that both the refusal and the success path clear the plaintext.
    Wipe wipePlain(plain.data(), plain.size());
    // Authentic content of the wrong length is refused too, which keeps the copy below within the
    // key.
    if (!ok || plain.size() != Key32::size())
        return std::nullopt;
    Key32 key;
    std::copy(plain.begin(), plain.end(), key.bytes.begin());
    return key;
}

std::optional<Wrapped> Crypto::sealData(const Key32 &dataKey, std::string_view sender, const uint8_t *bytes, size_t len,
                                        const Bytes *nonce)
{
    if (nonce && nonce->size() != kNonceLen)
        return std::nullopt;
    auto iv = nonceOrRandom(nonce);
    if (!iv)
        return std::nullopt;
    const std::string aad = joinBars({kEnvelopePrefix, sender});
    Wrapped out;
    if (!m_backend.aesGcmSeal(dataKey.data(), iv->data(), bytesOf(aad), aad.size(), bytes, len, out.data))
        return std::nullopt;
    out.nonce = std::move(*iv);
    return out;
}

std::optional<Bytes> Crypto::openData(const Key32 &dataKey, std::string_view sender, const Wrapped &wrapped)
{
    if (wrapped.nonce.size() != kNonceLen)
        return std::nullopt;
    // Built from the name the caller supplies and must match the sealer's text byte for byte;
    // another name makes the tag check fail.
    const std::string aad = joinBars({kEnvelopePrefix, sender});
    Bytes plain;
    if (!m_backend.aesGcmOpen(dataKey.data(), wrapped.nonce.data(), bytesOf(aad), aad.size(), wrapped.data.data(),
                              wrapped.data.size(), plain))
        return std::nullopt;
    return plain;
}

std::optional<SecurityCode> Crypto::securityCode(std::vector<std::string> list, std::string_view kid)
{
    // Sorting comes first because unique drops only neighbouring duplicates: b, a, b becomes a, b.
    // The code therefore depends neither on the order of the list nor on repeats.
    jsSort(list);
    list.erase(std::unique(list.begin(), list.end()), list.end());
    // Hashes label|kid|a|b; with an empty list the text ends in the bar after the kid.
    std::string text(kCodeLabel);
    text += '|';
    text += kid;
    text += '|';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '|';
        text += list[i];
    }
    uint8_t d[32];
    if (!m_backend.sha256(bytesOf(text), text.size(), d))
        return std::nullopt;
    SecurityCode code;
    for (int i = 0; i < 4; ++i) {
        // Two digest bytes, high one first, make one group: 0xAB 0xCD is 43981 and shows 3981,
        // while 0x27 0x15 is 10005 and shows 0005. The four groups use the first 8 bytes.
        const unsigned v = unsigned(d[2 * i]) * 256 + d[2 * i + 1];
        char group[8];
        std::snprintf(group, sizeof group, "%04u", v % 10000);
        code.groups[size_t(i)] = group;
    }
    return code;
}

} // namespace tandro::e2ee
