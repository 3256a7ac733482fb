/*
 * Turns key material into AES keys and into the next material of a ratchet chain. Both go through
 * derive(), which picks PBKDF2 or HKDF by the material's algorithm; they differ in output length
 * and in what the result is wrapped in. A failure comes back as an empty optional.
 */
#include "KeyDerivation.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <array>

namespace tandro::framecrypt {

namespace {

bool pbkdf2(const SecretBytes &password, std::string_view salt, uint8_t *out, size_t outLength)
{
    return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char *>(password.data()), int(password.size()),
                             reinterpret_cast<const unsigned char *>(salt.data()), int(salt.size()), kPbkdf2Iterations,
                             EVP_sha256(), int(outLength), out) == 1;
}

bool hkdf(const SecretBytes &ikm, std::string_view salt, uint8_t *out, size_t outLength)
{
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr);
    if (kdf == nullptr)
        return false;
    EVP_KDF_CTX *ctx = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the algorithm, so this one can be dropped at once,
    // also when the context could not be made.
    EVP_KDF_free(kdf);
    if (ctx == nullptr)
        return false;
    std::array<uint8_t, kHkdfInfoLength> info{};
    char digest[] = "SHA256";
    // The parameters point at the caller's key and salt and at the locals above, so all must live
    // until the derive call returns. Length 0 for the digest makes OpenSSL measure the string.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t *>(ikm.data()), ikm.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char *>(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end(),
    };
    const bool ok = EVP_KDF_derive(ctx, out, outLength, params) == 1;
    EVP_KDF_CTX_free(ctx);
    return ok;
}

bool derive(const KeyMaterial &material, std::string_view salt, uint8_t *out, size_t outLength)
{
    // The PBKDF2 call takes its lengths as int, so larger ones are refused before the casts.
    if (material.bytes.empty() || material.bytes.size() > size_t(INT32_MAX) || salt.size() > size_t(INT32_MAX))
        return false;
    return material.algorithm == KeyAlgorithm::Pbkdf2 ? pbkdf2(material.bytes, salt, out, outLength)
                                                      : hkdf(material.bytes, salt, out, outLength);
}

} // namespace

std::optional<SecretBytes> deriveEncryptionKey(const KeyMaterial &material, std::string_view salt, int keyBits)
{
    if (keyBits != 128 && keyBits != 256)
        return std::nullopt;
    SecretBytes key(size_t(keyBits / 8));
    if (!derive(material, salt, key.data(), key.size()))
        return std::nullopt;
    return key;
}

std::optional<KeyMaterial> ratchetMaterial(const KeyMaterial &material, std::string_view salt)
{
    // The algorithm carries over, so a passphrase chain pays the full PBKDF2 rounds at each step,
    // with the 32 bytes of the last step as its password.
    KeyMaterial next{material.algorithm, SecretBytes(kChainKeyLength)};
    if (!derive(material, salt, next.bytes.data(), next.bytes.size()))
        return std::nullopt;
    return next;
}

} // namespace tandro::framecrypt
