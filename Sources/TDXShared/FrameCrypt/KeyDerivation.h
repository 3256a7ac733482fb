#pragma once
// The two derivations of a key ring: the AES key of a key material, and the ratchet step that
// turns a key material into the next one. Both follow livekit-client's key provider byte for byte.

#include "KeyMaterial.h"

#include <optional>
#include <string_view>

namespace tandro::framecrypt {

// PBKDF2 rounds of a passphrase derivation.
inline constexpr int kPbkdf2Iterations = 100000;
// HKDF's info: 128 zero bytes.
inline constexpr size_t kHkdfInfoLength = 128;
// A ratchet step yields 256 bits of new material.
inline constexpr size_t kChainKeyLength = 32;

// The AES-GCM key (keyBits 128 or 256) of a material; none when the material is empty or
// the derivation fails.
std::optional<SecretBytes> deriveEncryptionKey(const KeyMaterial &material, std::string_view salt, int keyBits);

// The next material in the chain: the same algorithm over the 32-byte chain key.
std::optional<KeyMaterial> ratchetMaterial(const KeyMaterial &material, std::string_view salt);

} // namespace tandro::framecrypt
