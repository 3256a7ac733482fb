#pragma once
// Frame encryption: a key provider in shared-key mode, the manager a room attaches to encrypt
// its tracks, and the cryptor slot that does the work on each media frame. A manager without a
// cryptor encrypts nothing and says so (encryption type none, no cryptor states).

#include "RoomTypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tandro::room {

// Thread-safe: cryptors read keys on media threads.
class KeyProvider
{
public:
    static constexpr int kKeyRingSize = 16;

    void setSharedKey(const QByteArray &key, int index = 0);
    QByteArray sharedKey(int index = 0) const;
    int currentKeyIndex() const;
    bool hasKey() const;

private:
    mutable std::mutex m_lock;
    std::vector<QByteArray> m_keys = std::vector<QByteArray>(kKeyRingSize);
    int m_current = 0;
};

// Encrypts a frame's bytes for sending and decrypts what a participant sent. Media threads.
class FrameCryptor
{
public:
    virtual ~FrameCryptor() = default;
    virtual EncryptionType type() const = 0;
    virtual bool encrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) = 0;
    virtual bool decrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) = 0;
};

class E2eeManager
{
public:
    explicit E2eeManager(E2eeOptions options)
        : m_options(options)
    {
    }

    KeyProvider *keyProvider() const { return m_options.keyProvider; }
    EncryptionType requestedType() const { return m_options.encryptionType; }
    void setCryptor(std::shared_ptr<FrameCryptor> cryptor);
    std::shared_ptr<FrameCryptor> cryptor() const;
    // What the room's tracks really carry: none unless a cryptor does the work.
    EncryptionType activeType() const;

    // Last state reported per participant identity; main thread.
    CryptorState cryptorState(const QString &identity) const { return m_states.value(identity, CryptorState::New); }
    void setCryptorState(const QString &identity, CryptorState state) { m_states.insert(identity, state); }
    void clearStates() { m_states.clear(); }

private:
    E2eeOptions m_options;
    mutable std::mutex m_lock;
    std::shared_ptr<FrameCryptor> m_cryptor;
    QHash<QString, CryptorState> m_states;
};

} // namespace tandro::room
