#pragma once
// The room client's frame cryptor in LiveKit's frame format with one shared key: the key the
// app sets in the room's key provider is derived as LiveKit's clients derive a shared
// passphrase, so frames open only with the same key. Frames of any kind are treated as audio
// frames (one clear byte); a room that knows the codec encrypts with the codec's own header.

#include "FrameCryptor.h"

#include <QByteArray>

#include <memory>
#include <mutex>

namespace tandro::framecrypt {
class FrameCryptor;
class KeyProvider;
} // namespace tandro::framecrypt

namespace tandro::room {

class SharedKeyFrameCryptor : public FrameCryptor
{
public:
    SharedKeyFrameCryptor();
    ~SharedKeyFrameCryptor() override;

    EncryptionType type() const override { return EncryptionType::Gcm; }
    bool encrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override;
    bool decrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override;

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
