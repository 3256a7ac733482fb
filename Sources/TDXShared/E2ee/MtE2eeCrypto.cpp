/*
 * Implements the core's crypto callbacks with OpenSSL's EVP interface and hands them over as one
 * table. Key agreement works through an opaque handle: generating or importing a pair allocates a
 * box, deriving borrows it, and freeing deletes it. The other callbacks work only on the caller's
 * buffers. Failure is reported as 0 or a null handle, and small wrapper structs release the
 * OpenSSL contexts on every return path.
 */
#include "MtE2eeCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace {

// One format byte, 0x04, followed by two 32-byte coordinates.
constexpr size_t kPublicLength = 65;
constexpr size_t kTagLength = 16;
// Passed in place of a null pointer when the input is empty. For a MAC key this matters, as
// OpenSSL can take a null key to mean that none was supplied rather than an empty one.
const uint8_t kNoBytes[1] = {0};

// Holds one P-256 private key; the handle given to the core points at a box. The key never
// leaves it, and OpenSSL wipes the key material when the box frees it.
struct MtEcdhKeyBox
{
    // Owned by the box. Pass the box by pointer only, since a copy would free the same key twice.
    EVP_PKEY *key = nullptr;
    ~MtEcdhKeyBox() { EVP_PKEY_free(key); }
};

// ctx may be null when OpenSSL could not create it, so users test it before the first call.
struct PkeyCtx
{
    EVP_PKEY_CTX *ctx;
    ~PkeyCtx() { EVP_PKEY_CTX_free(ctx); }
};

struct CipherCtx
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

// The EVP update calls take an int length, and casting a larger size_t would yield a wrong or
// negative one.
bool fitsInt(size_t n)
{
    return n <= static_cast<size_t>(INT_MAX);
}

// A P-256 public key from its uncompressed point; null when the bytes are not a point on the curve.
EVP_PKEY *publicKeyFrom(const uint8_t *point)
{
    // A writable array, because the OSSL_PARAM constructor takes a non-const char pointer. The
    // length of 0 passed with it makes OpenSSL measure the string itself.
    char group[] = "P-256";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<uint8_t *>(point), kPublicLength),
        OSSL_PARAM_construct_end(),
    };
    PkeyCtx pctx{EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr)};
    EVP_PKEY *key = nullptr;
    if (!pctx.ctx || EVP_PKEY_fromdata_init(pctx.ctx) != 1 ||
        EVP_PKEY_fromdata(pctx.ctx, &key, EVP_PKEY_PUBLIC_KEY, params) != 1)
        return nullptr;
    // Importing a key and validating it are separate steps. A key that fails the check is freed
    // here, as no one else owns it yet.
    PkeyCtx check{EVP_PKEY_CTX_new(key, nullptr)};
    if (!check.ctx || EVP_PKEY_public_check(check.ctx) != 1) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

// A function-local static is built on first use, so the lock is ready even if registration runs
// during static initialisation.
std::mutex &registrationLock()
{
    static std::mutex lock;
    return lock;
}

// Read and written only while registrationLock is held.
bool g_registered = false;

} // namespace

// The lock stays held during the installing call, so a second thread returns only once the table
// is in place.
void MtE2eeCrypto::registerTable()
{
    std::lock_guard<std::mutex> guard(registrationLock());
    if (g_registered)
        return;
    tdx_mt_set_crypto(&table());
    g_registered = true;
}

const tdx_mt_crypto &MtE2eeCrypto::table()
{
    // The entries are positional and must follow the field order of tdx_mt_crypto. mtCryptoSeal
    // and mtCryptoOpen have the same signature, so swapping them would still compile. The table is
    // static, so the returned reference stays valid.
    static const tdx_mt_crypto kTable{
        nullptr,          mtCryptoRandom,     mtCryptoSha256, mtCryptoHmac, mtCryptoEcdhGenerate,
        mtCryptoEcdhFree, mtCryptoEcdhDerive, mtCryptoSeal,   mtCryptoOpen,
    };
    return kTable;
}

void *MtE2eeCrypto::importKeyPairForTest(const uint8_t *private32, const uint8_t *public65)
{
    if (!private32 || !public65)
        return nullptr;
    BIGNUM *scalar = BN_bin2bn(private32, 32, nullptr);
    OSSL_PARAM_BLD *bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM *params = nullptr;
    if (scalar && bld && OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "P-256", 0) == 1 &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_PRIV_KEY, scalar) == 1 &&
        OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, public65, kPublicLength) == 1)
        params = OSSL_PARAM_BLD_to_param(bld);
    // The built parameter array holds its own copies, so the inputs can go before the result is
    // tested. The clearing variant zeroes the private scalar.
    BN_clear_free(scalar);
    OSSL_PARAM_BLD_free(bld);
    if (!params)
        return nullptr;
    PkeyCtx pctx{EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr)};
    EVP_PKEY *key = nullptr;
    const bool made = pctx.ctx && EVP_PKEY_fromdata_init(pctx.ctx) == 1 &&
                      EVP_PKEY_fromdata(pctx.ctx, &key, EVP_PKEY_KEYPAIR, params) == 1;
    OSSL_PARAM_free(params);
    if (!made)
        return nullptr;
    // The pairwise check ties the two halves together: a valid scalar given with another key's
    // valid point is refused.
    PkeyCtx check{EVP_PKEY_CTX_new(key, nullptr)};
    if (!check.ctx || EVP_PKEY_pairwise_check(check.ctx) != 1) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    auto *box = new MtEcdhKeyBox;
    box->key = key;
    return box;
}

extern "C" {

// RAND_priv_bytes takes an int, so larger requests are filled in chunks. Zero length succeeds
// without writing; after a failure the buffer may be partly filled and must not be used.
int mtCryptoRandom(void *, uint8_t *out, size_t length)
{
    if (!out)
        return 0;
    while (length > 0) {
        const int chunk = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
        if (RAND_priv_bytes(out, chunk) != 1)
            return 0;
        out += chunk;
        length -= static_cast<size_t>(chunk);
    }
    return 1;
}

// Null data hashes as the empty message, whatever length came with it.
int mtCryptoSha256(void *, const uint8_t *data, size_t length, uint8_t *out32)
{
    if (!out32)
        return 0;
    if (!data)
        length = 0;
    unsigned int written = 0;
    if (EVP_Digest(data ? data : kNoBytes, length, out32, &written, EVP_sha256(), nullptr) != 1 || written != 32)
        return 0;
    return 1;
}

int mtCryptoHmac(void *, const uint8_t *key, size_t keyLength, const uint8_t *data, size_t dataLength, uint8_t *out32)
{
    if (!out32)
        return 0;
    if (!key)
        keyLength = 0;
    if (!data)
        dataLength = 0;
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    size_t written = 0;
    // EVP_Q_mac returns a pointer to the output, or null on failure, hence the plain truth test
    // instead of a comparison with 1.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, nullptr, params, key ? key : kNoBytes, keyLength, data ? data : kNoBytes,
                   dataLength, out32, 32, &written) ||
        written != 32)
        return 0;
    return 1;
}

void *mtCryptoEcdhGenerate(void *, uint8_t *publicOut65)
{
    if (!publicOut65)
        return nullptr;
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!key)
        return nullptr;
    uint8_t point[kPublicLength + 1] = {};
    size_t length = 0;
    // A compressed point would be 33 bytes starting with 0x02 or 0x03; it is refused here because
    // mtCryptoEcdhDerive takes only the 65-byte form.
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) != 1 ||
        length != kPublicLength || point[0] != 0x04) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    std::memcpy(publicOut65, point, kPublicLength);
    // The nothrow form turns a failed allocation into a null handle instead of an exception
    // leaving a C callback. The key has no box yet and must be freed by hand.
    auto *box = new (std::nothrow) MtEcdhKeyBox;
    if (!box) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    box->key = key;
    return box;
}

// Accepts null. Any other handle may be freed once, after its last use in mtCryptoEcdhDerive.
void mtCryptoEcdhFree(void *, void *handle)
{
    delete static_cast<MtEcdhKeyBox *>(handle);
}

int mtCryptoEcdhDerive(void *, void *handle, const uint8_t *peerPublic, size_t peerLength, uint8_t *out32)
{
    // Only the uncompressed form is taken, as every client sends it.
    if (!handle || !peerPublic || !out32 || peerLength != kPublicLength || peerPublic[0] != 0x04)
        return 0;
    EVP_PKEY *peer = publicKeyFrom(peerPublic);
    if (!peer)
        return 0;
    PkeyCtx ctx{EVP_PKEY_CTX_new(static_cast<MtEcdhKeyBox *>(handle)->key, nullptr)};
    uint8_t secret[32];
    size_t length = sizeof secret;
    // The final 1 asks OpenSSL to validate the peer key as well. The result is the raw shared
    // secret, not hashed.
    const bool ok = ctx.ctx && EVP_PKEY_derive_init(ctx.ctx) == 1 &&
                    EVP_PKEY_derive_set_peer_ex(ctx.ctx, peer, 1) == 1 &&
                    EVP_PKEY_derive(ctx.ctx, secret, &length) == 1 && length == sizeof secret;
    EVP_PKEY_free(peer);
    if (ok)
        std::memcpy(out32, secret, sizeof secret);
    // Runs on failure too, since the derive call may already have written to the buffer.
    OPENSSL_cleanse(secret, sizeof secret);
    return ok ? 1 : 0;
}

// Writes the ciphertext followed by the tag, so out needs plainLength + 16 bytes: 100 bytes of
// plaintext take 116. The caller must never repeat a nonce under the same key, as GCM loses its
// protection then.
int mtCryptoSeal(void *, const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLength,
                 const uint8_t *plain, size_t plainLength, uint8_t *out)
{
    if (!key32 || !nonce12 || !out)
        return 0;
    if (!aad)
        aadLength = 0;
    if (!plain)
        plainLength = 0;
    if (!fitsInt(aadLength) || !fitsInt(plainLength))
        return 0;
    CipherCtx c;
    int written = 0;
    int last = 0;
    bool ok = c.ctx && EVP_EncryptInit_ex2(c.ctx, EVP_aes_256_gcm(), key32, nonce12, nullptr) == 1;
    // A null output pointer marks the input as additional data, which has to go in before any
    // plaintext.
    if (ok && aadLength > 0)
        ok = EVP_EncryptUpdate(c.ctx, nullptr, &written, aad, static_cast<int>(aadLength)) == 1;
    // The call above left the additional data's length here. With 20 such bytes and no plaintext,
    // the final step would otherwise write at out + 20 and the length test would fail.
    written = 0;
    if (ok && plainLength > 0)
        ok = EVP_EncryptUpdate(c.ctx, out, &written, plain, static_cast<int>(plainLength)) == 1;
    // The tag exists only after the final step, so it is fetched last.
    ok = ok && EVP_EncryptFinal_ex(c.ctx, out + written, &last) == 1 &&
         static_cast<size_t>(written + last) == plainLength &&
         EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagLength, out + plainLength) == 1;
    if (!ok)
        OPENSSL_cleanse(out, plainLength + kTagLength);
    return ok ? 1 : 0;
}

int mtCryptoOpen(void *, const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLength,
                 const uint8_t *sealed, size_t sealedLength, uint8_t *out)
{
    if (!key32 || !nonce12 || !sealed || !out || sealedLength < kTagLength)
        return 0;
    if (!aad)
        aadLength = 0;
    // Cannot wrap, as shorter input was refused above. Exactly 16 bytes is an empty message with
    // only its tag.
    const size_t cipherLength = sealedLength - kTagLength;
    if (!fitsInt(aadLength) || !fitsInt(cipherLength))
        return 0;
    uint8_t tag[kTagLength];
    std::memcpy(tag, sealed + cipherLength, kTagLength);
    CipherCtx c;
    int written = 0;
    int last = 0;
    bool ok = c.ctx && EVP_DecryptInit_ex2(c.ctx, EVP_aes_256_gcm(), key32, nonce12, nullptr) == 1;
    if (ok && aadLength > 0)
        ok = EVP_DecryptUpdate(c.ctx, nullptr, &written, aad, static_cast<int>(aadLength)) == 1;
    written = 0;
    if (ok && cipherLength > 0)
        ok = EVP_DecryptUpdate(c.ctx, out, &written, sealed, static_cast<int>(cipherLength)) == 1;
    // The tag has to be set before the final step, which compares it. The update above has already
    // written plaintext to out by then, so only a return of 1 makes that content valid.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagLength, tag) == 1 &&
         EVP_DecryptFinal_ex(c.ctx, out + written, &last) == 1 && static_cast<size_t>(written + last) == cipherLength;
    // Nothing unauthenticated is left behind in the caller's buffer.
    if (!ok && cipherLength > 0)
        OPENSSL_cleanse(out, cipherLength);
    return ok ? 1 : 0;
}

} // extern "C"
