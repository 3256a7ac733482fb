#pragma once
// The secret a key is derived from, and which derivation it takes: a passphrase goes through
// PBKDF2, raw key bytes through HKDF (both SHA-256, as LiveKit's clients do).

#include "SecretBytes.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tandro::framecrypt {

enum class KeyAlgorithm { Pbkdf2, Hkdf };

struct KeyMaterial
{
    KeyAlgorithm algorithm = KeyAlgorithm::Pbkdf2;
    SecretBytes bytes;

    // The passphrase's UTF-8 bytes as they stand.
    static KeyMaterial fromPassphrase(std::string_view passphrase)
    {
        return {KeyAlgorithm::Pbkdf2,
                SecretBytes(reinterpret_cast<const uint8_t *>(passphrase.data()), passphrase.size())};
    }
    static KeyMaterial fromRawKey(std::span<const uint8_t> key) { return {KeyAlgorithm::Hkdf, SecretBytes(key)}; }
};

} // namespace tandro::framecrypt
