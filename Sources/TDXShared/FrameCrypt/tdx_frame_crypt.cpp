/*
 * Puts a C interface over the C++ key provider and frame cryptor, which callers hold as opaque
 * handles. Calls that set keys or process frames first check their arguments, then convert them to
 * C++ types, forward them to the object in the handle and map the outcome to a TDX_FC_ code. A
 * provider has to exist before a cryptor, which is built from the provider's shared pointer. State
 * changes travel the other way, through an observer that calls the C callback stored in the
 * cryptor handle.
 */
#include "tdx_frame_crypt.h"

#include "FrameCryptor.h"
#include "KeyDerivation.h"
#include "KeyProvider.h"

#include <cstring>
#include <new>
#include <string_view>

using namespace tandro::framecrypt;

// The handle is only one owner: destroying it drops one reference to the provider.
struct tdx_fc_key_provider
{
    std::shared_ptr<KeyProvider> provider;
};

// The installed observer keeps the address of this struct, so it must stay where it was allocated
// and can't be copied into another handle.
struct tdx_fc_cryptor
{
    FrameCryptor cryptor;
    tdx_fc_state_callback callback = nullptr;
    void *user = nullptr;
};

namespace {

// Null and "" give the same empty view. The view borrows the caller's characters, so it serves
// only during the call.
std::string_view text(const char *s)
{
    return s ? std::string_view(s) : std::string_view();
}

void fill(tdx_fc_options *out, const KeyProviderOptions &options)
{
    out->sharedKey = options.sharedKey ? 1 : 0;
    out->ratchetWindowSize = options.ratchetWindowSize;
    out->failureTolerance = options.failureTolerance;
    out->keyringSize = options.keyringSize;
    out->keySize = options.keySize;
    // Null makes tdx_fc_key_provider_create keep the salt KeyProviderOptions starts with, and the
    // C struct never has to own a string.
    out->ratchetSalt = nullptr;
}

// Turns the C convention into an optional: -1 gives no index, 3 gives 3, and -2 is refused with
// out left as it was. There is no upper limit here.
bool index(int keyIndex, std::optional<int> &out)
{
    if (keyIndex < -1)
        return false;
    out = keyIndex == -1 ? std::nullopt : std::optional<int>(keyIndex);
    return true;
}

int code(FrameError error)
{
    switch (error) {
    case FrameError::MissingKey:
        return TDX_FC_ERR_MISSING_KEY;
    case FrameError::EncryptionFailed:
        return TDX_FC_ERR_ENCRYPTION;
    case FrameError::DecryptionFailed:
        return TDX_FC_ERR_DECRYPTION;
    case FrameError::InternalError:
        return TDX_FC_ERR_INTERNAL;
    case FrameError::BadOutput:
        return TDX_FC_ERR_OUTPUT;
    }
    // Reached only by a value outside the cases above, so that every path returns a code.
    return TDX_FC_ERR_INTERNAL;
}

// Writes outLength on success only, so after an error the caller's variable keeps its old value.
// The pointer must not be null; encrypt and decrypt check it beforehand.
int finish(const std::expected<size_t, FrameError> &result, size_t *outLength)
{
    if (!result)
        return code(result.error());
    *outLength = *result;
    return TDX_FC_OK;
}

} // namespace

extern "C" {

void tdx_fc_options_default(tdx_fc_options *options)
{
    if (options)
        fill(options, KeyProviderOptions{});
}

void tdx_fc_options_shared_key(tdx_fc_options *options)
{
    if (options)
        fill(options, KeyProviderOptions::sharedKeyMode());
}

tdx_fc_key_provider *tdx_fc_key_provider_create(const tdx_fc_options *options)
{
    if (options == nullptr)
        return nullptr;
    // Starts from the C++ defaults, so a null ratchetSalt leaves the default salt in place.
    KeyProviderOptions o;
    o.sharedKey = options->sharedKey != 0;
    o.ratchetWindowSize = options->ratchetWindowSize;
    o.failureTolerance = options->failureTolerance;
    o.keyringSize = options->keyringSize;
    o.keySize = options->keySize;
    if (options->ratchetSalt)
        o.ratchetSalt = options->ratchetSalt;
    auto provider = KeyProvider::create(o);
    if (!provider)
        return nullptr;
    return new (std::nothrow) tdx_fc_key_provider{std::move(provider)};
}

void tdx_fc_key_provider_destroy(tdx_fc_key_provider *provider)
{
    delete provider;
}

int tdx_fc_set_passphrase(tdx_fc_key_provider *provider, const char *participant, const char *passphrase, int keyIndex)
{
    std::optional<int> slot;
    if (provider == nullptr || passphrase == nullptr || !index(keyIndex, slot))
        return TDX_FC_ERR_ARGUMENT;
    // A false from setKey is reported as an argument error too, the same code as for a null
    // pointer or a bad index.
    return provider->provider->setKey(text(participant), KeyMaterial::fromPassphrase(passphrase), slot)
               ? TDX_FC_OK
               : TDX_FC_ERR_ARGUMENT;
}

int tdx_fc_set_raw_key(tdx_fc_key_provider *provider, const char *participant, const uint8_t *key, size_t length,
                       int keyIndex)
{
    std::optional<int> slot;
    if (provider == nullptr || key == nullptr || !index(keyIndex, slot))
        return TDX_FC_ERR_ARGUMENT;
    return provider->provider->setKey(text(participant), KeyMaterial::fromRawKey({key, length}), slot)
               ? TDX_FC_OK
               : TDX_FC_ERR_ARGUMENT;
}

int tdx_fc_ratchet_key(tdx_fc_key_provider *provider, const char *participant, int keyIndex, uint8_t *chainKeyOut32)
{
    std::optional<int> slot;
    if (provider == nullptr || !index(keyIndex, slot))
        return TDX_FC_ERR_ARGUMENT;
    auto chainKey = provider->provider->ratchetKey(text(participant), slot);
    if (!chainKey)
        return TDX_FC_ERR_MISSING_KEY;
    // The ratchet has taken effect by now, whether or not the caller wants the key. The size test
    // keeps memcpy from reading past the chain key.
    if (chainKeyOut32 && chainKey->size() == kChainKeyLength)
        std::memcpy(chainKeyOut32, chainKey->data(), kChainKeyLength);
    return TDX_FC_OK;
}

tdx_fc_cryptor *tdx_fc_cryptor_create(tdx_fc_key_provider *provider, const char *participant)
{
    if (provider == nullptr)
        return nullptr;
    // The identity is copied into a string, so the caller may free participant after this returns.
    return new (std::nothrow) tdx_fc_cryptor{FrameCryptor(provider->provider, std::string(text(participant)))};
}

void tdx_fc_cryptor_destroy(tdx_fc_cryptor *cryptor)
{
    delete cryptor;
}

void tdx_fc_cryptor_set_observer(tdx_fc_cryptor *cryptor, tdx_fc_state_callback callback, void *user)
{
    if (cryptor == nullptr)
        return;
    cryptor->callback = callback;
    cryptor->user = user;
    // The observer below calls through the stored pointer without a null test, so clearing the
    // callback must also remove the observer.
    if (callback == nullptr) {
        cryptor->cryptor.setStateObserver(nullptr);
        return;
    }
    // Reads callback and user from the handle at each state change. The participant pointer
    // belongs to the string passed in, so a callback that wants to keep the name must copy it.
    cryptor->cryptor.setStateObserver([cryptor](const std::string &participant, CryptorState state) {
        cryptor->callback(cryptor->user, participant.c_str(), int(state));
    });
}

int tdx_fc_cryptor_state(const tdx_fc_cryptor *cryptor)
{
    // The result is a state and not a result code, so a null handle reads as the internal error
    // state.
    return cryptor ? int(cryptor->cryptor.state()) : TDX_FC_STATE_INTERNAL_ERROR;
}

int tdx_fc_encrypt(tdx_fc_cryptor *cryptor, int kind, uint32_t ssrc, uint32_t rtpTimestamp, const uint8_t *frame,
                   size_t length, uint8_t *out, size_t capacity, size_t *outLength)
{
    // A null buffer passes only with a length of 0, which lets an empty frame through. The kind
    // must be checked before it is cast to FrameKind.
    if (cryptor == nullptr || !isKnown(kind) || (frame == nullptr && length > 0) || (out == nullptr && capacity > 0) ||
        outLength == nullptr)
        return TDX_FC_ERR_ARGUMENT;
    return finish(cryptor->cryptor.encrypt(FrameKind(kind), ssrc, rtpTimestamp, {frame, length}, {out, capacity}),
                  outLength);
}

int tdx_fc_decrypt(tdx_fc_cryptor *cryptor, int kind, const uint8_t *frame, size_t length, uint8_t *out,
                   size_t capacity, size_t *outLength)
{
    if (cryptor == nullptr || !isKnown(kind) || (frame == nullptr && length > 0) || (out == nullptr && capacity > 0) ||
        outLength == nullptr)
        return TDX_FC_ERR_ARGUMENT;
    return finish(cryptor->cryptor.decrypt(FrameKind(kind), {frame, length}, {out, capacity}), outLength);
}

int tdx_fc_vp8_kind(const uint8_t *frame, size_t length)
{
    // Guards the read of frame[0], the one byte that decides the kind.
    if (frame == nullptr || length == 0)
        return -1;
    return int(vp8Kind(frame[0]));
}

} // extern "C"
