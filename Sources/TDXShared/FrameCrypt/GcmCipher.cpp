/*
 * Runs AES-GCM over one frame at a time: start() prepares the context with key and IV, then the
 * clear header goes in as authenticated data, then the payload, then the tag is read or checked.
 * The order is fixed by GCM, and an instance refuses the direction it was not made for.
 */
#include "GcmCipher.h"

#include "FrameLayout.h"
#include "KeySet.h"

#include <openssl/evp.h>

#include <climits>

namespace tandro::framecrypt {

GcmCipher::GcmCipher(Direction direction)
    : m_direction(direction)
    , m_ctx(EVP_CIPHER_CTX_new())
{
}

GcmCipher::~GcmCipher()
{
    // Frees and wipes the key schedule.
    EVP_CIPHER_CTX_free(m_ctx);
}

bool GcmCipher::start(const std::shared_ptr<const KeySet> &key, const uint8_t *iv12)
{
    if (m_ctx == nullptr || !key)
        return false;
    const int enc = m_direction == Direction::Seal ? 1 : 0;
    if (m_keyed != key) {
        // Forgotten before the new key goes in, so a failed setup is never taken for a keyed
        // context on the next call.
        m_keyed.reset();
        const SecretBytes &k = key->encryptionKey;
        const EVP_CIPHER *cipher = k.size() == 32 ? EVP_aes_256_gcm() : EVP_aes_128_gcm();
        if (k.size() != 16 && k.size() != 32)
            return false;
        if (EVP_CipherInit_ex(m_ctx, cipher, nullptr, k.data(), nullptr, enc) != 1)
            return false;
        m_keyed = key;
    }
    // With no cipher or key given, OpenSSL keeps the key schedule and takes only the new IV; 12
    // bytes is GCM's default IV length.
    return EVP_CipherInit_ex(m_ctx, nullptr, nullptr, nullptr, iv12, enc) == 1;
}

bool GcmCipher::seal(const std::shared_ptr<const KeySet> &key, const uint8_t *iv12, const uint8_t *aad,
                     size_t aadLength, const uint8_t *in, size_t length, uint8_t *out, uint8_t *tag16)
{
    if (m_direction != Direction::Seal || aadLength > INT_MAX || length > INT_MAX || !start(key, iv12))
        return false;
    int n = 0;
    // A null output marks the input as authenticated data, which is not encrypted.
    if (aadLength > 0 && EVP_EncryptUpdate(m_ctx, nullptr, &n, aad, int(aadLength)) != 1)
        return false;
    int written = 0;
    if (length > 0 && EVP_EncryptUpdate(m_ctx, out, &written, in, int(length)) != 1)
        return false;
    if (EVP_EncryptFinal_ex(m_ctx, out + written, &n) != 1)
        return false;
    return EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, int(kTagLength), tag16) == 1;
}

bool GcmCipher::open(const std::shared_ptr<const KeySet> &key, const uint8_t *iv12, const uint8_t *aad,
                     size_t aadLength, const uint8_t *in, size_t length, const uint8_t *tag16, uint8_t *out)
{
    if (m_direction != Direction::Open || aadLength > INT_MAX || length > INT_MAX || !start(key, iv12))
        return false;
    int n = 0;
    if (aadLength > 0 && EVP_DecryptUpdate(m_ctx, nullptr, &n, aad, int(aadLength)) != 1)
        return false;
    int written = 0;
    if (length > 0 && EVP_DecryptUpdate(m_ctx, out, &written, in, int(length)) != 1)
        return false;
    // The expected tag must be in place before the final call, which does the comparison.
    // OpenSSL's control call takes a non-const pointer, hence the cast.
    if (EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, int(kTagLength), const_cast<uint8_t *>(tag16)) != 1)
        return false;
    return EVP_DecryptFinal_ex(m_ctx, out + written, &n) == 1;
}

} // namespace tandro::framecrypt
