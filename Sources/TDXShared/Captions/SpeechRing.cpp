/*
 * Passes 16-bit samples between one writing and one reading thread through two counters that only
 * grow. Masking a counter gives its slot in storage, and write minus read is the number of samples
 * waiting. Each side copies first and then publishes its own counter with release, which the other
 * side loads with acquire, so no sample is announced before it is in place.
 */
#include "SpeechRing.h"

#include <algorithm>
#include <cstring>

namespace tandro::lcc {

SpeechRing::SpeechRing(std::size_t capacity)
    : m_storage(new int16_t[capacity]()), m_capacity(capacity), m_mask(capacity - 1)
{
}

bool SpeechRing::write(const int16_t *samples, std::size_t count)
{
    const uint64_t w = m_write.load(std::memory_order_relaxed);
    const uint64_t r = m_read.load(std::memory_order_acquire);
    // The first test keeps a huge count from wrapping the sum. With capacity 8 and six samples
    // waiting, 2 more fit and 3 are refused.
    if (count > m_capacity || w - r + count > m_capacity) {
        m_dropped.fetch_add(count, std::memory_order_relaxed);
        return false;
    }
    const std::size_t pos = static_cast<std::size_t>(w & m_mask);
    // From slot 5 of 8, six samples split into 3 up to the end and 3 from slot 0.
    const std::size_t first = std::min(count, m_capacity - pos);
    std::memcpy(m_storage.get() + pos, samples, first * sizeof(int16_t));
    std::memcpy(m_storage.get(), samples + first, (count - first) * sizeof(int16_t));
    m_write.store(w + count, std::memory_order_release);
    return true;
}

std::size_t SpeechRing::read(int16_t *dest, std::size_t maxCount)
{
    const uint64_t r = m_read.load(std::memory_order_relaxed);
    const uint64_t available = m_write.load(std::memory_order_acquire) - r;
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(maxCount, available));
    if (n == 0)
        return 0;
    const std::size_t pos = static_cast<std::size_t>(r & m_mask);
    const std::size_t first = std::min(n, m_capacity - pos);
    std::memcpy(dest, m_storage.get() + pos, first * sizeof(int16_t));
    std::memcpy(dest + first, m_storage.get(), (n - first) * sizeof(int16_t));
    m_read.store(r + n, std::memory_order_release);
    return n;
}

int64_t SpeechRing::size() const
{
    const uint64_t w = m_write.load(std::memory_order_acquire);
    return static_cast<int64_t>(w - m_read.load(std::memory_order_acquire));
}

void SpeechRing::clear()
{
    // Moves the read counter, so it belongs to the consumer side.
    m_read.store(m_write.load(std::memory_order_acquire), std::memory_order_release);
}

} // namespace tandro::lcc
