#pragma once
// Every key, key id, wrap, seal and security code of the protocol, derived from the primitives
// of a Backend. Each operation answers nothing on any failure and wipes its temporaries.

#include "Backend.h"
#include "SecureWipe.h"
#include "TextCodec.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::e2ee {

struct MyKeys
{
    std::shared_ptr<EcdhPrivate> priv;
    std::string pub; // base64 of the 65-byte uncompressed point
};

struct Wrapped
{
    Bytes nonce;
    Bytes data; // ciphertext followed by the 16-byte tag
};

struct SecurityCode
{
    std::array<std::string, 4> groups;
};

class Crypto
{
public:
    static constexpr size_t kNonceLen = 12;
    static constexpr size_t kTagLen = 16;
    static constexpr size_t kPubLen = 65;

    explicit Crypto(Backend &backend)
        : m_backend(backend)
    {
    }

    Backend &backend() { return m_backend; }

    std::optional<MyKeys> makeMyKeys();
    std::optional<Key32> randomRoomKey();
    std::optional<std::string> keyFingerprint(const Key32 &key);
    std::optional<std::string> keyId(int64_t epoch, const Key32 &key);
    std::optional<Key32> hkdf(const uint8_t *ikm, size_t ikmLen, std::string_view info);
    // Base64 text handed to frame encryption as its shared key.
    std::optional<std::string> mediaSecret(const Key32 &key);
    std::optional<Key32> dataKey(const Key32 &key);
    // The key-encryption key between two participants; both sides pass (sender, recipient).
    std::optional<Key32> wrapKey(const EcdhPrivate &priv, const Bytes &peerPub, std::string_view from,
                                 std::string_view to);
    // A null nonce means fresh random bytes.
    std::optional<Wrapped> wrapRoomKey(const EcdhPrivate &priv, const Bytes &peerPub, std::string_view from,
                                       std::string_view to, std::string_view aad, const Key32 &roomKey,
                                       const Bytes *nonce = nullptr);
    std::optional<Key32> unwrapRoomKey(const EcdhPrivate &priv, const Bytes &peerPub, std::string_view from,
                                       std::string_view to, std::string_view aad, const Wrapped &wrapped);
    // The sender is bound into the associated data: an envelope opens only under its sealer's name.
    std::optional<Wrapped> sealData(const Key32 &dataKey, std::string_view sender, const uint8_t *bytes, size_t len,
                                    const Bytes *nonce = nullptr);
    std::optional<Bytes> openData(const Key32 &dataKey, std::string_view sender, const Wrapped &wrapped);
    std::optional<SecurityCode> securityCode(std::vector<std::string> list, std::string_view kid);

private:
    std::optional<Bytes> nonceOrRandom(const Bytes *nonce);

    Backend &m_backend;
};

} // namespace tandro::e2ee
