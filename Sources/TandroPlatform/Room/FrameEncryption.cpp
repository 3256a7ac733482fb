/*
 * Holds the shared keys in a ring of slots and the cryptor that uses them, each behind its own
 * lock. Setting a key also makes its slot current, and the encryption type reported depends on
 * both a cryptor and a key provider being present.
 */
#include "FrameEncryption.h"

namespace tandro::room {

void KeyProvider::setSharedKey(const QByteArray &key, int index)
{
    std::lock_guard guard(m_lock);
    // The second modulo brings negative indexes into range: 17 gives slot 1, and -1 gives 15.
    const int slot = ((index % kKeyRingSize) + kKeyRingSize) % kKeyRingSize;
    m_keys[size_t(slot)] = key;
    m_current = slot;
}

QByteArray KeyProvider::sharedKey(int index) const
{
    std::lock_guard guard(m_lock);
    return m_keys[size_t(((index % kKeyRingSize) + kKeyRingSize) % kKeyRingSize)];
}

int KeyProvider::currentKeyIndex() const
{
    std::lock_guard guard(m_lock);
    return m_current;
}

bool KeyProvider::hasKey() const
{
    std::lock_guard guard(m_lock);
    // Looks only at the current slot, so setting an empty key makes this false even if other slots
    // are filled.
    return !m_keys[size_t(m_current)].isEmpty();
}

void E2eeManager::setCryptor(std::shared_ptr<FrameCryptor> cryptor)
{
    std::lock_guard guard(m_lock);
    m_cryptor = std::move(cryptor);
}

std::shared_ptr<FrameCryptor> E2eeManager::cryptor() const
{
    std::lock_guard guard(m_lock);
    // The copy keeps the cryptor alive for the caller after a replacement.
    return m_cryptor;
}

EncryptionType E2eeManager::activeType() const
{
    std::lock_guard guard(m_lock);
    return m_cryptor && m_options.keyProvider ? m_cryptor->type() : EncryptionType::None;
}

} // namespace tandro::room
