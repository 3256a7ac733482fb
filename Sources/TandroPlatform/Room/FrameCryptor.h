#pragma once
// Encrypts a frame's bytes for sending and decrypts what a participant sent. Media threads.

#include "KeyProvider.h"
#include "RoomTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandro::room {

class FrameCryptor
{
public:
    virtual ~FrameCryptor() = default;
    virtual EncryptionType type() const = 0;
    virtual bool encrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) = 0;
    virtual bool decrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) = 0;
};

} // namespace tandro::room
