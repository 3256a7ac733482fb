#pragma once
// The seven primitives the encryption core builds everything from; the core never implements a
// cipher itself. The app's backend forwards them to the installed callback table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tandro::e2ee {

// A private key kept by the crypto provider; the holder releases it on destruction.
class EcdhPrivate
{
public:
    virtual ~EcdhPrivate() = default;
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual bool random(uint8_t *out, size_t len) = 0;
    virtual bool sha256(const uint8_t *data, size_t len, uint8_t *out32) = 0;
    virtual bool hmacSha256(const uint8_t *key, size_t keyLen, const uint8_t *data, size_t dataLen, uint8_t *out32) = 0;
    virtual std::shared_ptr<EcdhPrivate> ecdhGenerate(std::vector<uint8_t> &pubOut) = 0;
    virtual std::shared_ptr<EcdhPrivate> ecdhImportForTest(const std::vector<uint8_t> &privateBytes,
                                                           const std::vector<uint8_t> &publicBytes) = 0;
    virtual bool ecdhDerive(const EcdhPrivate &priv, const uint8_t *peerPub, size_t peerLen, uint8_t *out32) = 0;
    virtual bool aesGcmSeal(const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                            const uint8_t *plain, size_t plainLen, std::vector<uint8_t> &out) = 0;
    virtual bool aesGcmOpen(const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                            const uint8_t *sealed, size_t sealedLen, std::vector<uint8_t> &out) = 0;
};

} // namespace tandro::e2ee
