/*
 * Stores keys in a locked ring where any index wraps to a slot, and the last key set is the
 * current one.
 */
#include "KeyProvider.h"

namespace tandro::room {

void KeyProvider::setSharedKey(const QByteArray &key, int index)
{
    std::lock_guard guard(m_lock);
    // C++ remainders keep the sign, so -1 becomes -1, then 15; 16 wraps to 0.
    const int slot = ((index % kKeyRingSize) + kKeyRingSize) % kKeyRingSize;
    m_keys[size_t(slot)] = key;
    m_current = slot;
}

QByteArray KeyProvider::sharedKey(int index) const
{
    std::lock_guard guard(m_lock);
    return m_keys[size_t(((index % kKeyRingSize) + kKeyRingSize) % kKeyRingSize)];
}

int KeyProvider::currentKeyIndex() const
{
    std::lock_guard guard(m_lock);
    // The wrapped slot, not the index passed in: after setting index 18 this is 2.
    return m_current;
}

bool KeyProvider::hasKey() const
{
    std::lock_guard guard(m_lock);
    return !m_keys[size_t(m_current)].isEmpty();
}

} // namespace tandro::room
