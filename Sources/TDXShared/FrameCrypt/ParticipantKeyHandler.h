#pragma once
// The key ring of one participant (or the one shared ring): the current key index, a failure
// count per slot that marks a key invalid past the tolerance, and the ratchet chain ahead of
// each slot, derived once and kept. Safe to use from several threads at once.

#include "KeyProviderOptions.h"
#include "KeySet.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandro::framecrypt {

class ParticipantKeyHandler
{
public:
    ParticipantKeyHandler(std::string identity, const KeyProviderOptions &options);

    const std::string &identity() const { return m_identity; }

    // A new key in slot keyIndex (modulo the ring size), which becomes current; without an
    // index it goes to slot 0 and the current index stays. Clears that slot's failures.
    void setKeySet(std::shared_ptr<const KeySet> keySet, std::optional<int> keyIndex);
    // Ratchets the key in slot keyIndex (default: the current one) one step, makes it current and
    // forgets every failure. The new chain key, or none without a key there.
    std::optional<SecretBytes> ratchetKey(std::optional<int> keyIndex);

    int currentKeyIndex() const;
    // The key set in a slot, null when the slot is empty or out of the ring.
    std::shared_ptr<const KeySet> keySetAt(int keyIndex) const;
    // Points cached and index at the current key; leaves cached alone when it is that key already.
    void currentKey(std::shared_ptr<const KeySet> &cached, int &index) const;
    // Same for one slot; false when the slot is empty or out of the ring.
    bool keyAt(int keyIndex, std::shared_ptr<const KeySet> &cached) const;

    bool hasInvalidKeyAtIndex(int keyIndex) const;
    bool hasValidKey() const { return !hasInvalidKeyAtIndex(currentKeyIndex()); }
    void decryptionFailure(int keyIndex);
    void decryptionSuccess(int keyIndex);

    // The key set `step` ratchet steps (1 or more) ahead of base, while base is still in the
    // slot; null otherwise. Derived outside the lock and kept for the next frame.
    std::shared_ptr<const KeySet> ratchetStep(int keyIndex, const std::shared_ptr<const KeySet> &base, int step);
    // Puts the set `step` steps ahead of base into the slot and makes the slot current, unless
    // another key replaced base meanwhile.
    bool adoptRatchetStep(int keyIndex, const std::shared_ptr<const KeySet> &base, int step);

private:
    struct Slot
    {
        std::shared_ptr<const KeySet> keySet;
        // chain[i] is i + 1 steps ahead of keySet.
        std::vector<std::shared_ptr<const KeySet>> chain;
    };

    bool inRing(int keyIndex) const { return keyIndex >= 0 && keyIndex < int(m_slots.size()); }

    const std::string m_identity;
    const KeyProviderOptions m_options;
    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    int m_currentIndex = 0;
    // Read on every received frame, so kept out of the lock.
    std::unique_ptr<std::atomic<int>[]> m_failures;
};

} // namespace tandro::framecrypt
