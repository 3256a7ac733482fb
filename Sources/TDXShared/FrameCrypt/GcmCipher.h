#pragma once
// One AES-GCM context for one direction, keyed again only when the key set changes, so a
// frame costs the cipher and nothing else.

#include <cstddef>
#include <cstdint>
#include <memory>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace tandro::framecrypt {

struct KeySet;

class GcmCipher
{
public:
    enum class Direction { Seal, Open };

    explicit GcmCipher(Direction direction);
    ~GcmCipher();
    GcmCipher(const GcmCipher &) = delete;
    GcmCipher &operator=(const GcmCipher &) = delete;

    // False when OpenSSL could not make the context.
    bool valid() const { return m_ctx != nullptr; }

    // in and out may be the same buffer. Writes the tag to tag16.
    bool seal(const std::shared_ptr<const KeySet> &key, const uint8_t *iv12, const uint8_t *aad, size_t aadLength,
              const uint8_t *in, size_t length, uint8_t *out, uint8_t *tag16);
    // False when the tag does not match; out then holds no plaintext worth reading.
    bool open(const std::shared_ptr<const KeySet> &key, const uint8_t *iv12, const uint8_t *aad, size_t aadLength,
              const uint8_t *in, size_t length, const uint8_t *tag16, uint8_t *out);

private:
    bool start(const std::shared_ptr<const KeySet> &key, const uint8_t *iv12);

    const Direction m_direction;
    EVP_CIPHER_CTX *m_ctx;
    // Held so the keyed set's address cannot be reused by another set.
    std::shared_ptr<const KeySet> m_keyed;
};

} // namespace tandro::framecrypt
