#pragma once
// How a key provider keeps and derives its keys, with the defaults LiveKit's clients use.

#include <string>

namespace tandro::framecrypt {

struct KeyProviderOptions
{
    // One key ring for every participant instead of one per participant.
    bool sharedKey = false;
    // Salt of every derivation and ratchet step.
    std::string ratchetSalt = "LKFrameEncryptionKey";
    // Ratchet steps a receiver tries when a frame does not open; 0 turns auto-ratcheting off.
    int ratchetWindowSize = 8;
    // Failed frames a key survives before it is dropped as invalid; negative: never.
    int failureTolerance = 10;
    // Key slots per ring, 1 to 256; a frame's key index names its slot.
    int keyringSize = 16;
    // AES key length in bits, 128 or 256.
    int keySize = 128;

    bool valid() const
    {
        return keyringSize >= 1 && keyringSize <= 256 && (keySize == 128 || keySize == 256) && ratchetWindowSize >= 0;
    }

    // The shared passphrase mode of LiveKit's clients: one ring, wrong keys are never dropped
    // and never auto-ratcheted.
    static KeyProviderOptions sharedKeyMode()
    {
        KeyProviderOptions options;
        options.sharedKey = true;
        options.ratchetWindowSize = 0;
        options.failureTolerance = -1;
        return options;
    }
};

} // namespace tandro::framecrypt
