/*
 * Guards the cryptor slot with a lock and hands out shared ownership, so a cryptor replaced while
 * a frame uses it lives until that user lets go.
 */
#include "E2eeManager.h"

namespace tandro::room {

void E2eeManager::setCryptor(std::shared_ptr<FrameCryptor> cryptor)
{
    std::lock_guard guard(m_lock);
    m_cryptor = std::move(cryptor);
}

std::shared_ptr<FrameCryptor> E2eeManager::cryptor() const
{
    std::lock_guard guard(m_lock);
    return m_cryptor;
}

EncryptionType E2eeManager::activeType() const
{
    std::lock_guard guard(m_lock);
    // Both a cryptor and a key provider are needed; the requested type plays no part.
    return m_cryptor && m_options.keyProvider ? m_cryptor->type() : EncryptionType::None;
}

} // namespace tandro::room
