#pragma once
// The app's crypto provider for the encryption core, on OpenSSL 3: secure random bytes, SHA-256,
// HMAC-SHA-256, P-256 key agreement and AES-256-GCM behind the callback table. The callbacks
// keep no state apart from the key pairs they hand out and may be called from any thread.

#include "tdx_mt_e2ee.h"

#include <cstddef>
#include <cstdint>

class MtE2eeCrypto
{
public:
    // Installs the table once per process; later calls do nothing.
    static void registerTable();
    static const tdx_mt_crypto &table();

    // A key-pair handle from known key bytes (32-byte scalar, 65-byte point), for known-answer
    // checks; null when the bytes do not form a P-256 key pair. Free it with mtCryptoEcdhFree.
    static void *importKeyPairForTest(const uint8_t *private32, const uint8_t *public65);
};

extern "C" {
int mtCryptoRandom(void *user, uint8_t *out, size_t length);
int mtCryptoSha256(void *user, const uint8_t *data, size_t length, uint8_t *out32);
int mtCryptoHmac(void *user, const uint8_t *key, size_t keyLength, const uint8_t *data, size_t dataLength,
                 uint8_t *out32);
void *mtCryptoEcdhGenerate(void *user, uint8_t *publicOut65);
void mtCryptoEcdhFree(void *user, void *handle);
int mtCryptoEcdhDerive(void *user, void *handle, const uint8_t *peerPublic, size_t peerLength, uint8_t *out32);
int mtCryptoSeal(void *user, const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLength,
                 const uint8_t *plain, size_t plainLength, uint8_t *out);
int mtCryptoOpen(void *user, const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLength,
                 const uint8_t *sealed, size_t sealedLength, uint8_t *out);
}
