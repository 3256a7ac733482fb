#pragma once
// The frame keys of one room connection, as LiveKit's key provider keeps them: one key ring per
// participant, or one ring for everybody in shared-key mode. Safe to use from several threads.

#include "KeyMaterial.h"
#include "KeyProviderOptions.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::framecrypt {

class ParticipantKeyHandler;

class KeyProvider
{
public:
    // Null when the options are out of range.
    static std::shared_ptr<KeyProvider> create(const KeyProviderOptions &options);

    const KeyProviderOptions &options() const { return m_options; }

    // Derives the key (a passphrase takes 100000 PBKDF2 rounds) and puts it in the ring of the
    // participant, or in the shared ring, where the participant is ignored. False for empty
    // material, an empty participant without shared-key mode, or a negative index.
    bool setKey(std::string_view participant, const KeyMaterial &material, std::optional<int> keyIndex = std::nullopt);
    // Ratchets a key one step on purpose (the sender's side of a ratchet); the chain key, or
    // none when that slot holds no key.
    std::optional<SecretBytes> ratchetKey(std::string_view participant, std::optional<int> keyIndex = std::nullopt);

    // The ring a participant's frames use; made on first use.
    std::shared_ptr<ParticipantKeyHandler> handler(std::string_view participant);

private:
    explicit KeyProvider(const KeyProviderOptions &options);

    const KeyProviderOptions m_options;
    std::mutex m_mutex;
    std::shared_ptr<ParticipantKeyHandler> m_shared;
    std::map<std::string, std::shared_ptr<ParticipantKeyHandler>, std::less<>> m_participants;
};

} // namespace tandro::framecrypt
