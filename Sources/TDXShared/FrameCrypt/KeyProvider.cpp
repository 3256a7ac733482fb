/*
 * Hands out key rings and puts derived keys in them. Calls that set or ratchet a key check their
 * arguments first, then find the ring through handler(), which makes it on first use. The mutex
 * here guards only that lookup.
 */
#include "KeyProvider.h"

#include "KeySet.h"
#include "ParticipantKeyHandler.h"

namespace tandro::framecrypt {

std::shared_ptr<KeyProvider> KeyProvider::create(const KeyProviderOptions &options)
{
    if (!options.valid())
        return nullptr;
    // The constructor is private, out of reach of make_shared.
    return std::shared_ptr<KeyProvider>(new KeyProvider(options));
}

KeyProvider::KeyProvider(const KeyProviderOptions &options)
    : m_options(options)
{
}

bool KeyProvider::setKey(std::string_view participant, const KeyMaterial &material, std::optional<int> keyIndex)
{
    if (material.bytes.empty() || (keyIndex && *keyIndex < 0) || (!m_options.sharedKey && participant.empty()))
        return false;
    // Derived before the ring is looked up, so the slow work holds no lock and a failed derivation
    // leaves the ring as it was.
    auto keySet = KeySet::derive(material, m_options.ratchetSalt, m_options.keySize);
    if (!keySet)
        return false;
    handler(participant)->setKeySet(std::move(keySet), keyIndex);
    return true;
}

std::optional<SecretBytes> KeyProvider::ratchetKey(std::string_view participant, std::optional<int> keyIndex)
{
    if ((keyIndex && *keyIndex < 0) || (!m_options.sharedKey && participant.empty()))
        return std::nullopt;
    return handler(participant)->ratchetKey(keyIndex);
}

std::shared_ptr<ParticipantKeyHandler> KeyProvider::handler(std::string_view participant)
{
    // Looking up and adding under one lock gives two threads asking for the same new participant
    // the same ring.
    std::lock_guard lock(m_mutex);
    if (m_options.sharedKey) {
        if (!m_shared)
            m_shared = std::make_shared<ParticipantKeyHandler>("shared-key", m_options);
        return m_shared;
    }
    auto it = m_participants.find(participant);
    if (it == m_participants.end())
        it = m_participants
                 .emplace(std::string(participant),
                          std::make_shared<ParticipantKeyHandler>(std::string(participant), m_options))
                 .first;
    return it->second;
}

} // namespace tandro::framecrypt
