/*
 * Keeps a participant's key slots, each with its current set and a chain of ratchet steps already
 * derived ahead of it. The mutex guards the slots and the current index, while failure counts are
 * atomics that need no lock. Derivations run outside the lock, so code that comes back from one
 * compares the slot's set with the base it started from before it extends the chain.
 */
#include "ParticipantKeyHandler.h"

namespace tandro::framecrypt {

ParticipantKeyHandler::ParticipantKeyHandler(std::string identity, const KeyProviderOptions &options)
    : m_identity(std::move(identity))
    , m_options(options)
    , m_slots(size_t(options.keyringSize))
    , m_failures(new std::atomic<int>[size_t(options.keyringSize)])
{
    for (int i = 0; i < options.keyringSize; ++i)
        m_failures[size_t(i)].store(0, std::memory_order_relaxed);
}

void ParticipantKeyHandler::setKeySet(std::shared_ptr<const KeySet> keySet, std::optional<int> keyIndex)
{
    // An index past the ring wraps: 18 in a ring of 16 lands in slot 2. Without an index the key
    // goes to slot 0 and the current index stays as it is.
    const int slot = keyIndex ? *keyIndex % int(m_slots.size()) : 0;
    std::lock_guard lock(m_mutex);
    // The chain is emptied too, since its steps were derived from the old key.
    m_slots[size_t(slot)] = Slot{std::move(keySet), {}};
    if (keyIndex)
        m_currentIndex = slot;
    // Even without an index: a fresh key must not inherit the old key's failures.
    m_failures[size_t(slot)].store(0, std::memory_order_relaxed);
}

std::optional<SecretBytes> ParticipantKeyHandler::ratchetKey(std::optional<int> keyIndex)
{
    std::shared_ptr<const KeySet> base;
    int slot = 0;
    {
        std::lock_guard lock(m_mutex);
        slot = keyIndex ? *keyIndex : m_currentIndex;
        if (!inRing(slot) || !m_slots[size_t(slot)].keySet)
            return std::nullopt;
        base = m_slots[size_t(slot)].keySet;
    }
    auto next = ratchetStep(slot, base, 1);
    if (!next)
        return std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        Slot &s = m_slots[size_t(slot)];
        // While the slot still holds base, the chain's first entry is the step being taken.
        // Dropping it keeps the rest valid: steps 1, 2 and 3 become steps 1 and 2 of the new key.
        if (s.keySet == base && !s.chain.empty())
            s.chain.erase(s.chain.begin());
        else
            s.chain.clear();
        s.keySet = next;
        m_currentIndex = slot;
    }
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_failures[i].store(0, std::memory_order_relaxed);
    return next->material.bytes;
}

int ParticipantKeyHandler::currentKeyIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_currentIndex;
}

std::shared_ptr<const KeySet> ParticipantKeyHandler::keySetAt(int keyIndex) const
{
    if (!inRing(keyIndex))
        return nullptr;
    std::lock_guard lock(m_mutex);
    return m_slots[size_t(keyIndex)].keySet;
}

void ParticipantKeyHandler::currentKey(std::shared_ptr<const KeySet> &cached, int &index) const
{
    std::lock_guard lock(m_mutex);
    index = m_currentIndex;
    const auto &current = m_slots[size_t(m_currentIndex)].keySet;
    // Assigned only on a change, which spares the reference count two updates per frame.
    if (cached != current)
        cached = current;
}

bool ParticipantKeyHandler::keyAt(int keyIndex, std::shared_ptr<const KeySet> &cached) const
{
    if (!inRing(keyIndex))
        return false;
    std::lock_guard lock(m_mutex);
    const auto &set = m_slots[size_t(keyIndex)].keySet;
    if (cached != set)
        cached = set;
    return cached != nullptr;
}

bool ParticipantKeyHandler::hasInvalidKeyAtIndex(int keyIndex) const
{
    // The count must exceed the tolerance: with 10, ten failures leave the key in use and the
    // eleventh makes it invalid.
    return m_options.failureTolerance >= 0 && inRing(keyIndex) &&
           m_failures[size_t(keyIndex)].load(std::memory_order_relaxed) > m_options.failureTolerance;
}

void ParticipantKeyHandler::decryptionFailure(int keyIndex)
{
    if (m_options.failureTolerance < 0 || !inRing(keyIndex))
        return;
    m_failures[size_t(keyIndex)].fetch_add(1, std::memory_order_relaxed);
}

void ParticipantKeyHandler::decryptionSuccess(int keyIndex)
{
    if (!inRing(keyIndex))
        return;
    auto &count = m_failures[size_t(keyIndex)];
    // The load first avoids a write to shared memory on each good frame.
    if (count.load(std::memory_order_relaxed) != 0)
        count.store(0, std::memory_order_relaxed);
}

std::shared_ptr<const KeySet> ParticipantKeyHandler::ratchetStep(int keyIndex,
                                                                 const std::shared_ptr<const KeySet> &base, int step)
{
    if (!inRing(keyIndex) || !base || step < 1)
        return nullptr;
    std::shared_ptr<const KeySet> from;
    size_t known = 0;
    {
        std::lock_guard lock(m_mutex);
        const Slot &s = m_slots[size_t(keyIndex)];
        // A base that is no longer in the slot has no chain here, so the caller's walk ends.
        if (s.keySet != base)
            return nullptr;
        // Steps count from 1, so step 3 is chain entry 2. Steps already derived cost only this
        // lookup, which matters when one bad frame after another walks the whole window.
        if (s.chain.size() >= size_t(step))
            return s.chain[size_t(step - 1)];
        known = s.chain.size();
        from = known ? s.chain.back() : base;
    }
    // Each step is a full key derivation (100000 PBKDF2 rounds for a passphrase): not under the lock.
    std::vector<std::shared_ptr<const KeySet>> fresh;
    for (size_t i = known; i < size_t(step); ++i) {
        from = from->ratcheted(m_options.ratchetSalt, m_options.keySize);
        if (!from)
            return nullptr;
        fresh.push_back(from);
    }
    std::lock_guard lock(m_mutex);
    Slot &s = m_slots[size_t(keyIndex)];
    // Appended only if the slot has not moved on and no other thread has extended the chain
    // meanwhile; otherwise the steps would land at the wrong positions. The result is still
    // returned, and fresh has at least one entry because known is below step.
    if (s.keySet == base && s.chain.size() == known)
        s.chain.insert(s.chain.end(), fresh.begin(), fresh.end());
    return fresh.back();
}

bool ParticipantKeyHandler::adoptRatchetStep(int keyIndex, const std::shared_ptr<const KeySet> &base, int step)
{
    if (!inRing(keyIndex) || step < 1)
        return false;
    {
        std::lock_guard lock(m_mutex);
        Slot &s = m_slots[size_t(keyIndex)];
        if (s.keySet != base || s.chain.size() < size_t(step))
            return false;
        s.keySet = s.chain[size_t(step - 1)];
        // Later steps stay, now counted from the adopted key: adopting step 3 of 5 leaves two, as
        // steps 1 and 2.
        s.chain.erase(s.chain.begin(), s.chain.begin() + step);
        // The adopted slot also becomes the one currentKey hands to encryption.
        m_currentIndex = keyIndex;
    }
    m_failures[size_t(keyIndex)].store(0, std::memory_order_relaxed);
    return true;
}

} // namespace tandro::framecrypt
