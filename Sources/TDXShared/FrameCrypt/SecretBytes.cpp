/*
 * Holds key bytes in a vector and cleanses them through wipe() before that vector can free or
 * reuse its storage.
 */
#include "SecretBytes.h"

#include <openssl/crypto.h>

namespace tandro::framecrypt {

SecretBytes::SecretBytes(size_t size)
    : m_bytes(size, 0)
{
}

SecretBytes::SecretBytes(const uint8_t *data, size_t size)
    : m_bytes(data, data + size)
{
}

SecretBytes::SecretBytes(const SecretBytes &other)
    : m_bytes(other.m_bytes)
{
}

SecretBytes &SecretBytes::operator=(const SecretBytes &other)
{
    if (this != &other) {
        // Comes before the assignment, which may free the old storage and leave its bytes in the
        // heap. The self test matters too: wiping first would zero the source.
        wipe();
        m_bytes = other.m_bytes;
    }
    return *this;
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_bytes(std::move(other.m_bytes))
{
    other.m_bytes.clear();
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    wipe();
}

void SecretBytes::wipe()
{
    // The compiler may drop a plain memset on memory about to be freed; OPENSSL_cleanse stays.
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

} // namespace tandro::framecrypt
