#pragma once
// One slot of a key ring: the material, kept for ratcheting, and the AES key derived from it.
// Never changed once made, so cryptors on other threads may hold it while the ring moves on.

#include "KeyMaterial.h"
#include "SecretBytes.h"

#include <memory>
#include <string_view>

namespace tandro::framecrypt {

struct KeySet
{
    KeyMaterial material;
    SecretBytes encryptionKey;

    // Null when the material is empty or the derivation fails.
    static std::shared_ptr<const KeySet> derive(KeyMaterial material, std::string_view salt, int keyBits);
    // The set one ratchet step ahead of this one.
    std::shared_ptr<const KeySet> ratcheted(std::string_view salt, int keyBits) const;
};

} // namespace tandro::framecrypt
