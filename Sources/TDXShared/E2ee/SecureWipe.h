#pragma once
// Overwrites secrets with zeros in a way the compiler cannot drop, and the key types that do so
// themselves when they go away.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tandro::e2ee {

// A null pointer or zero length does nothing.
void secureWipe(void *data, size_t len);

// Wipes a buffer when the scope ends, on every path.
class Wipe
{
public:
    Wipe(void *data, size_t len)
        : m_data(data)
        , m_len(len)
    {
    }
    ~Wipe() { secureWipe(m_data, m_len); }
    Wipe(const Wipe &) = delete;
    Wipe &operator=(const Wipe &) = delete;

private:
    void *m_data;
    size_t m_len;
};

// A 32-byte key (room key, data key, key-encryption key) that wipes every copy of itself.
struct Key32
{
    std::array<uint8_t, 32> bytes{};

    Key32() = default;
    Key32(const Key32 &) = default;
    Key32 &operator=(const Key32 &) = default;
    ~Key32() { secureWipe(bytes.data(), bytes.size()); }

    uint8_t *data() { return bytes.data(); }
    const uint8_t *data() const { return bytes.data(); }
    static constexpr size_t size() { return 32; }
    bool operator==(const Key32 &other) const { return bytes == other.bytes; }
};

} // namespace tandro::e2ee
