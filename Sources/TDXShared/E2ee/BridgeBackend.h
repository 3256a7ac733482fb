#pragma once
// The backend that forwards each primitive to the callback table installed with
// tdx_mt_set_crypto. Fails every operation while no table (or that callback) is installed.

#include "Backend.h"

namespace tandro::e2ee {

// Owns one key-pair handle of the provider and gives it back when the last reference goes.
class BridgePrivate : public EcdhPrivate
{
public:
    explicit BridgePrivate(void *handle)
        : m_handle(handle)
    {
    }
    ~BridgePrivate() override;
    BridgePrivate(const BridgePrivate &) = delete;
    BridgePrivate &operator=(const BridgePrivate &) = delete;

    void *handle() const { return m_handle; }

private:
    void *m_handle;
};

class BridgeBackend : public Backend
{
public:
    // The process-wide instance, created on first use.
    static BridgeBackend &shared();
    static bool installed();

    bool random(uint8_t *out, size_t len) override;
    bool sha256(const uint8_t *data, size_t len, uint8_t *out32) override;
    bool hmacSha256(const uint8_t *key, size_t keyLen, const uint8_t *data, size_t dataLen, uint8_t *out32) override;
    std::shared_ptr<EcdhPrivate> ecdhGenerate(std::vector<uint8_t> &pubOut) override;
    std::shared_ptr<EcdhPrivate> ecdhImportForTest(const std::vector<uint8_t> &privateBytes,
                                                   const std::vector<uint8_t> &publicBytes) override;
    bool ecdhDerive(const EcdhPrivate &priv, const uint8_t *peerPub, size_t peerLen, uint8_t *out32) override;
    bool aesGcmSeal(const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                    const uint8_t *plain, size_t plainLen, std::vector<uint8_t> &out) override;
    bool aesGcmOpen(const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                    const uint8_t *sealed, size_t sealedLen, std::vector<uint8_t> &out) override;
};

} // namespace tandro::e2ee
