#pragma once
/* LiveKit-format frame encryption for the room clients: a key provider per room connection and
 * a cryptor per track, called between encoder and payloader on send and between depayloader
 * and decoder on receive. A key provider may be used from any thread; a cryptor from one
 * thread at a time. Every int result is TDX_FC_OK (1) on success. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TDX_FC_OK = 1,
    TDX_FC_ERR_ARGUMENT = 0,
    TDX_FC_ERR_MISSING_KEY = -1,
    TDX_FC_ERR_ENCRYPTION = -2,
    TDX_FC_ERR_DECRYPTION = -3,
    TDX_FC_ERR_INTERNAL = -4,
    /* The output buffer is too small or overlaps the frame. */
    TDX_FC_ERR_OUTPUT = -5,
};

/* Frame kinds: how many leading bytes stay in the clear. */
enum { TDX_FC_VP8_KEY = 0, TDX_FC_VP8_DELTA = 1, TDX_FC_AUDIO = 2 };

/* Cryptor states, as the room client reports them per participant; 3 and above are errors. */
enum {
    TDX_FC_STATE_NEW = 0,
    TDX_FC_STATE_OK = 1,
    TDX_FC_STATE_KEY_RATCHETED = 2,
    TDX_FC_STATE_MISSING_KEY = 3,
    TDX_FC_STATE_ENCRYPTION_FAILED = 4,
    TDX_FC_STATE_DECRYPTION_FAILED = 5,
    TDX_FC_STATE_INTERNAL_ERROR = 6,
};

/* Bytes an encrypted frame has beyond its plain one (tag, IV, IV length, key index). */
#define TDX_FC_OVERHEAD 30

typedef struct tdx_fc_options
{
    int32_t sharedKey;         /* 1: one key ring for everybody */
    int32_t ratchetWindowSize; /* ratchet steps tried on a failed frame; 0: none */
    int32_t failureTolerance;  /* failed frames before a key counts as invalid; negative: never */
    int32_t keyringSize;       /* 1 to 256 */
    int32_t keySize;           /* AES key bits, 128 or 256 */
    const char *ratchetSalt;   /* null: "LKFrameEncryptionKey" */
} tdx_fc_options;

/* LiveKit's defaults: per-participant rings, window 8, tolerance 10, 16 slots, AES-128. */
void tdx_fc_options_default(tdx_fc_options *options);
/* The shared passphrase mode: one ring, no auto-ratchet, wrong keys never dropped. */
void tdx_fc_options_shared_key(tdx_fc_options *options);

typedef struct tdx_fc_key_provider tdx_fc_key_provider;
typedef struct tdx_fc_cryptor tdx_fc_cryptor;

/* Null when options is null or out of range. */
tdx_fc_key_provider *tdx_fc_key_provider_create(const tdx_fc_options *options);
/* Cryptors made from it keep its keys alive until they are destroyed too. */
void tdx_fc_key_provider_destroy(tdx_fc_key_provider *provider);

/* participant: null or "" for the shared ring; keyIndex: -1 for none (slot 0, the current index
 * stays). A passphrase is UTF-8 and takes 100000 PBKDF2 rounds; raw key bytes go through HKDF. */
int tdx_fc_set_passphrase(tdx_fc_key_provider *provider, const char *participant, const char *passphrase, int keyIndex);
int tdx_fc_set_raw_key(tdx_fc_key_provider *provider, const char *participant, const uint8_t *key, size_t length,
                       int keyIndex);
/* Ratchets the key of a slot (-1: the current one) one step; the 32-byte chain key goes to
 * chainKeyOut32 when it is not null. */
int tdx_fc_ratchet_key(tdx_fc_key_provider *provider, const char *participant, int keyIndex, uint8_t *chainKeyOut32);

/* participant: the identity whose frames the track carries (the local one when sending). */
tdx_fc_cryptor *tdx_fc_cryptor_create(tdx_fc_key_provider *provider, const char *participant);
void tdx_fc_cryptor_destroy(tdx_fc_cryptor *cryptor);
/* Fires on the cryptor's thread, inside the call that changed the state. */
typedef void (*tdx_fc_state_callback)(void *user, const char *participant, int state);
void tdx_fc_cryptor_set_observer(tdx_fc_cryptor *cryptor, tdx_fc_state_callback callback, void *user);
int tdx_fc_cryptor_state(const tdx_fc_cryptor *cryptor);

/* Writes at most length + TDX_FC_OVERHEAD bytes; an empty frame gives an empty one. */
int tdx_fc_encrypt(tdx_fc_cryptor *cryptor, int kind, uint32_t ssrc, uint32_t rtpTimestamp, const uint8_t *frame,
                   size_t length, uint8_t *out, size_t capacity, size_t *outLength);
/* Writes length - TDX_FC_OVERHEAD bytes on success. */
int tdx_fc_decrypt(tdx_fc_cryptor *cryptor, int kind, const uint8_t *frame, size_t length, uint8_t *out,
                   size_t capacity, size_t *outLength);
/* TDX_FC_VP8_KEY or TDX_FC_VP8_DELTA from a VP8 frame's first byte; -1 for an empty frame. */
int tdx_fc_vp8_kind(const uint8_t *frame, size_t length);

#ifdef __cplusplus
}
#endif
