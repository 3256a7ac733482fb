/*
 * Builds immutable key sets, either from a material or one ratchet step on from an existing set.
 */
#include "KeySet.h"

#include "KeyDerivation.h"

namespace tandro::framecrypt {

std::shared_ptr<const KeySet> KeySet::derive(KeyMaterial material, std::string_view salt, int keyBits)
{
    // The key comes first because the material is moved into the set below.
    auto key = deriveEncryptionKey(material, salt, keyBits);
    if (!key)
        return nullptr;
    auto set = std::make_shared<KeySet>();
    set->material = std::move(material);
    set->encryptionKey = std::move(*key);
    return set;
}

std::shared_ptr<const KeySet> KeySet::ratcheted(std::string_view salt, int keyBits) const
{
    auto next = ratchetMaterial(material, salt);
    if (!next)
        return nullptr;
    return derive(std::move(*next), salt, keyBits);
}

} // namespace tandro::framecrypt
