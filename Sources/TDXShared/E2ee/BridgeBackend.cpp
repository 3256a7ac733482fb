/*
 * Carries each cryptographic operation to a callback in one process-wide table, passing along the
 * table's user pointer. The table has to be installed before the first operation, since each one
 * checks the flag and its own entry and fails without them. Where a callback reports a status,
 * only the exact answer 1 counts as success. Key pairs stay with the provider as opaque handles,
 * wrapped in an object whose destructor returns them.
 */
#include "BridgeBackend.h"

#include "SecureWipe.h"
#include "tdx_mt_e2ee.h"

namespace tandro::e2ee {

namespace {

// Installed once before any session exists and only read afterwards, on the session's thread.
tdx_mt_crypto g_table{};
bool g_installed = false;

// Replaces a null input, always with length 0, so that the callback receives a real address even
// for empty data.
const uint8_t kEmpty[1] = {0};

} // namespace

BridgePrivate::~BridgePrivate()
{
    if (m_handle && g_table.ecdhFree)
        g_table.ecdhFree(g_table.user, m_handle);
}

BridgeBackend &BridgeBackend::shared()
{
    static BridgeBackend backend;
    return backend;
}

bool BridgeBackend::installed()
{
    return g_installed;
}

bool BridgeBackend::random(uint8_t *out, size_t len)
{
    if (!g_installed || !g_table.random)
        return false;
    // An empty request succeeds without reaching the callback.
    if (len == 0)
        return true;
    return g_table.random(g_table.user, out, len) == 1;
}

bool BridgeBackend::sha256(const uint8_t *data, size_t len, uint8_t *out32)
{
    if (!g_installed || !g_table.sha256)
        return false;
    return g_table.sha256(g_table.user, data ? data : kEmpty, data ? len : 0, out32) == 1;
}

bool BridgeBackend::hmacSha256(const uint8_t *key, size_t keyLen, const uint8_t *data, size_t dataLen, uint8_t *out32)
{
    if (!g_installed || !g_table.hmac)
        return false;
    return g_table.hmac(g_table.user, key ? key : kEmpty, key ? keyLen : 0, data ? data : kEmpty, data ? dataLen : 0,
                        out32) == 1;
}

std::shared_ptr<EcdhPrivate> BridgeBackend::ecdhGenerate(std::vector<uint8_t> &pubOut)
{
    if (!g_installed || !g_table.ecdhGenerate)
        return nullptr;
    // Uncompressed point: the marker byte 0x04 and two 32-byte coordinates.
    uint8_t pub[65] = {};
    void *handle = g_table.ecdhGenerate(g_table.user, pub);
    if (!handle)
        return nullptr;
    // Takes ownership before the copy below, so the handle is still released if that allocation
    // throws.
    auto priv = std::make_shared<BridgePrivate>(handle);
    pubOut.assign(pub, pub + sizeof pub);
    return priv;
}

std::shared_ptr<EcdhPrivate> BridgeBackend::ecdhImportForTest(const std::vector<uint8_t> &,
                                                              const std::vector<uint8_t> &)
{
    return nullptr;
}

bool BridgeBackend::ecdhDerive(const EcdhPrivate &priv, const uint8_t *peerPub, size_t peerLen, uint8_t *out32)
{
    if (!g_installed || !g_table.ecdhDerive)
        return false;
    // Only this backend's own key type carries a provider handle; a key from another backend
    // yields null here and is refused.
    const auto *bridge = dynamic_cast<const BridgePrivate *>(&priv);
    if (!bridge || !bridge->handle() || !peerPub || peerLen != 65 || peerPub[0] != 0x04)
        return false;
    return g_table.ecdhDerive(g_table.user, bridge->handle(), peerPub, 65, out32) == 1;
}

bool BridgeBackend::aesGcmSeal(const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                               const uint8_t *plain, size_t plainLen, std::vector<uint8_t> &out)
{
    if (!g_installed || !g_table.seal)
        return false;
    // The ciphertext is as long as the plaintext and the tag adds 16 bytes, so a 32-byte key seals
    // to 48.
    out.assign(plainLen + 16, 0);
    const bool ok = g_table.seal(g_table.user, key32, nonce12, aad ? aad : kEmpty, aad ? aadLen : 0,
                                 plain ? plain : kEmpty, plain ? plainLen : 0, out.data()) == 1;
    if (!ok) {
        secureWipe(out.data(), out.size());
        out.clear();
    }
    return ok;
}

bool BridgeBackend::aesGcmOpen(const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                               const uint8_t *sealed, size_t sealedLen, std::vector<uint8_t> &out)
{
    // Input shorter than the tag cannot be valid, and refusing it keeps the subtraction below from
    // wrapping.
    if (!g_installed || !g_table.open || !sealed || sealedLen < 16)
        return false;
    // At least one byte, so the provider always gets a real buffer.
    std::vector<uint8_t> plain(sealedLen - 16 > 0 ? sealedLen - 16 : 1, 0);
    const bool ok = g_table.open(g_table.user, key32, nonce12, aad ? aad : kEmpty, aad ? aadLen : 0, sealed, sealedLen,
                                 plain.data()) == 1;
    if (!ok) {
        secureWipe(plain.data(), plain.size());
        return false;
    }
    // Sixteen sealed bytes hold an empty message: the buffer had 1 byte and shrinks to 0 here. The
    // caller's vector is replaced only after success.
    plain.resize(sealedLen - 16);
    out = std::move(plain);
    return true;
}

} // namespace tandro::e2ee

extern "C" void tdx_mt_set_crypto(const tdx_mt_crypto *table)
{
    if (!table)
        return;
    // The struct is copied, so the caller may discard its own, but the functions and the user
    // pointer must stay valid.
    tandro::e2ee::g_table = *table;
    tandro::e2ee::g_installed = true;
}
