#pragma once
// The frame-encryption manager a room attaches to encrypt its tracks, with the cryptor that does the
// work. Without a cryptor it encrypts nothing and says so (type none, no cryptor states).

#include "FrameCryptor.h"
#include "KeyProvider.h"
#include "RoomTypes.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <shared_mutex>

namespace tandro::room {

class E2eeManager
{
public:
    explicit E2eeManager(E2eeOptions options)
        : m_options(options)
    {
    }

    KeyProvider *keyProvider() const { return m_options.keyProvider; }
    // Media threads hold this while a frame is sealed or opened with the key provider.
    std::shared_lock<std::shared_mutex> holdKeys() const { return std::shared_lock(m_use); }
    // The room is going: frames still passing through stopping pipelines find no keys from now on,
    // as the provider is its owner's and may go with the room. Waits for a frame under way.
    void retire()
    {
        std::unique_lock hold(m_use);
        m_options.keyProvider = nullptr;
    }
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
    mutable std::shared_mutex m_use;
    mutable std::mutex m_lock;
    std::shared_ptr<FrameCryptor> m_cryptor;
    QHash<QString, CryptorState> m_states;
};

} // namespace tandro::room
