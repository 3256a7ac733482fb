#pragma once
// The room client's frame cryptor in LiveKit's frame format with one shared key: the key the
// app sets in the room's key provider is derived as LiveKit's clients derive a shared
// passphrase, so frames open only with the same key. The plain entries treat every frame as an
// audio frame (one clear byte); a room that knows the codec uses the codec-aware entries, which
// keep the codec's own header in the clear and put the stream's SSRC and RTP timestamp in the IV.

#include "FrameCryptor.h"

#include <QByteArray>

#include <memory>
#include <mutex>

namespace tandro::framecrypt {
class FrameCryptor;
class KeyProvider;
} // namespace tandro::framecrypt

namespace tandro::room {

// The kind of an encoded frame, which decides how many leading bytes stay in the clear.
enum class EncodedFrameKind { Vp8Key, Vp8Delta, Opus };

// A VP8 frame's kind from its first byte (the P bit is 0 on a key frame).
constexpr EncodedFrameKind vp8FrameKind(uint8_t firstByte)
{
    return (firstByte & 0x01) == 0 ? EncodedFrameKind::Vp8Key : EncodedFrameKind::Vp8Delta;
}

class SharedKeyFrameCryptor : public FrameCryptor
{
public:
    SharedKeyFrameCryptor();
    ~SharedKeyFrameCryptor() override;

    EncryptionType type() const override { return EncryptionType::Gcm; }
    bool encrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override;
    bool decrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override;

    // Codec-aware entries, safe from any thread. Ok (or KeyRatcheted) on success with the frame in
    // out; otherwise the state to report, and out holds nothing usable. An empty frame stays empty.
    CryptorState encryptFrame(const KeyProvider &keys, EncodedFrameKind kind, uint32_t ssrc, uint32_t rtpTimestamp,
                              const uint8_t *data, size_t size, std::vector<uint8_t> &out);
    CryptorState decryptFrame(const KeyProvider &keys, EncodedFrameKind kind, const uint8_t *data, size_t size,
                              std::vector<uint8_t> &out);

private:
    // Derives again when the room's shared key changed; false without a key.
    bool syncKey(const KeyProvider &keys);

    std::mutex m_lock;
    QByteArray m_keyInUse;
    int m_indexInUse = -1;
    std::shared_ptr<framecrypt::KeyProvider> m_provider;
    std::unique_ptr<framecrypt::FrameCryptor> m_sender;
    std::unique_ptr<framecrypt::FrameCryptor> m_receiver;
    uint32_t m_timestamp = 0;
};

} // namespace tandro::room
