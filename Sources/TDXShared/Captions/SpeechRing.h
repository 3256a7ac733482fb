#pragma once
// A single-producer, single-consumer ring of 16-bit samples: the audio thread writes, the
// recogniser's worker reads. No locks; a chunk that does not fit is refused whole.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tandro::lcc {

class SpeechRing
{
public:
    // capacity must be a power of two greater than zero.
    explicit SpeechRing(std::size_t capacity);

    bool write(const int16_t *samples, std::size_t count);
    std::size_t read(int16_t *dest, std::size_t maxCount);
    int64_t size() const;
    void clear();
    uint64_t dropped() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    std::unique_ptr<int16_t[]> m_storage;
    std::size_t m_capacity;
    uint64_t m_mask;
    alignas(64) std::atomic<uint64_t> m_write{0};
    alignas(64) std::atomic<uint64_t> m_read{0};
    std::atomic<uint64_t> m_dropped{0};
};

} // namespace tandro::lcc
