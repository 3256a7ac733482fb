/*
 * Each object owns its bytes alone: a copy duplicates them, and a move hands the storage over and
 * leaves the source empty, so every destructor wipes only what its own object holds.
 */
#pragma once
// A byte buffer for key material that overwrites itself with zeros when it changes size or goes away.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandro::framecrypt {

class SecretBytes
{
public:
    SecretBytes() = default;
    // Gives size zero bytes, to be filled through data().
    explicit SecretBytes(size_t size);
    SecretBytes(const uint8_t *data, size_t size);
    explicit SecretBytes(std::span<const uint8_t> bytes)
        : SecretBytes(bytes.data(), bytes.size())
    {
    }
    SecretBytes(const SecretBytes &other);
    SecretBytes &operator=(const SecretBytes &other);
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    ~SecretBytes();

    uint8_t *data() { return m_bytes.data(); }
    const uint8_t *data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    // Borrowed, like data(): it must not be used after this object is assigned to, moved from or
    // destroyed.
    std::span<const uint8_t> view() const { return m_bytes; }
    bool operator==(const SecretBytes &other) const { return m_bytes == other.m_bytes; }

private:
    void wipe();

    std::vector<uint8_t> m_bytes;
};

} // namespace tandro::framecrypt
