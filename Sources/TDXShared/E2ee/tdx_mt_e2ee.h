#pragma once
// The encryption core's plain interface: the crypto callback table the app installs once, and
// one handle per meeting connection that runs the key agreement. Main thread only; every
// callback fires synchronously inside the call that caused it.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every int result means success only when it is exactly 1.
typedef struct tdx_mt_crypto
{
    void *user;
    int (*random)(void *user, uint8_t *out, size_t len);
    int (*sha256)(void *user, const uint8_t *data, size_t len, uint8_t *out32);
    int (*hmac)(void *user, const uint8_t *key, size_t keyLen, const uint8_t *data, size_t dataLen, uint8_t *out32);
    // A new P-256 key pair kept by the provider; writes 0x04 || X || Y. Null on failure.
    void *(*ecdhGenerate)(void *user, uint8_t *pubOut65);
    void (*ecdhFree)(void *user, void *handle);
    int (*ecdhDerive)(void *user, void *handle, const uint8_t *peerPub, size_t peerLen, uint8_t *out32);
    // AES-256-GCM; sealed data is the ciphertext followed by the 16-byte tag.
    int (*seal)(void *user, const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                const uint8_t *plain, size_t plainLen, uint8_t *out);
    int (*open)(void *user, const uint8_t *key32, const uint8_t *nonce12, const uint8_t *aad, size_t aadLen,
                const uint8_t *sealed, size_t sealedLen, uint8_t *out);
} tdx_mt_crypto;

// Copies the table; call once before the first tdx_mt_e2ee_create. Null is ignored.
void tdx_mt_set_crypto(const tdx_mt_crypto *table);

// The app's side of a session; any member may be null.
typedef struct tdx_mt_e2ee_host
{
    void *user;
    // destinations is null and count 0 for everyone; bytes is never null.
    void (*publish)(void *user, const uint8_t *bytes, size_t len, const char *topic, const char *const *destinations,
                    size_t count);
    // Hands the media secret (base64) to frame encryption; 1 means accepted.
    int (*setSecret)(void *user, const char *secret);
    // Asks for frame encryption on (1) or off (0); answered with tdx_mt_e2ee_on_encryption_result.
    void (*request)(void *user, int on);
    // An opened sealed caption packet (plain JSON) and its sender.
    void (*caption)(void *user, const uint8_t *bytes, size_t len, const char *sender);
    // The status view changed; read it with tdx_mt_e2ee_get_view.
    void (*view)(void *user);
} tdx_mt_e2ee_host;

typedef struct tdx_mt_e2ee_view
{
    int32_t state;        // 0 pending, 1 encrypted, 2 encrypted while recording, 3 not encrypted
    int32_t reason;       // why not encrypted, 0 to 5
    int32_t recording;    // 1 while a cloud recording runs
    int32_t people;       // participants including oneself
    int32_t encryptionOn; // frame encryption as the session knows it
    int32_t settled;      // the encryption state has been decided at least once
    char code[24];        // security code, four groups of four digits joined by spaces
    char keyId[80];       // current room key id, empty without one
} tdx_mt_e2ee_view;

typedef struct tdx_mt_e2ee tdx_mt_e2ee;

// Null when host or localIdentity is null or no crypto table is installed.
tdx_mt_e2ee *tdx_mt_e2ee_create(const tdx_mt_e2ee_host *host, const char *localIdentity, int enabled);
// No callback fires during or after it; keys are wiped.
void tdx_mt_e2ee_destroy(tdx_mt_e2ee *handle);

void tdx_mt_e2ee_set_connected(tdx_mt_e2ee *handle, int connected);
void tdx_mt_e2ee_set_recording(tdx_mt_e2ee *handle, int recording);
void tdx_mt_e2ee_set_media_healthy(tdx_mt_e2ee *handle, int healthy);
// Negative: unknown. Read at start and at each reconnection only.
void tdx_mt_e2ee_set_encryption_on(tdx_mt_e2ee *handle, int state);
void tdx_mt_e2ee_remotes_clear(tdx_mt_e2ee *handle);
void tdx_mt_e2ee_remotes_add(tdx_mt_e2ee *handle, const char *identity, int visible, int hasPlainTrack);

void tdx_mt_e2ee_start(tdx_mt_e2ee *handle, int64_t nowMs);
// Every 500 ms.
void tdx_mt_e2ee_on_timer(tdx_mt_e2ee *handle, int64_t nowMs);
void tdx_mt_e2ee_on_connection_changed(tdx_mt_e2ee *handle, int64_t nowMs);
void tdx_mt_e2ee_on_room_changed(tdx_mt_e2ee *handle, int64_t nowMs);
void tdx_mt_e2ee_on_encryption_error(tdx_mt_e2ee *handle, int64_t nowMs);
void tdx_mt_e2ee_on_encryption_result(tdx_mt_e2ee *handle, int ok, int64_t nowMs);

// 1 when the message belonged to the core (a protocol message or an envelope) and must not be
// handled further. A null sender means the service sent it.
int tdx_mt_e2ee_on_data(tdx_mt_e2ee *handle, const uint8_t *bytes, size_t len, const char *topic, const char *sender,
                        int64_t nowMs);
// 1 when the core took the message to send it sealed; it must then not be sent in plain.
int tdx_mt_e2ee_send_sealed(tdx_mt_e2ee *handle, const uint8_t *bytes, size_t len);
// The same for the listed participants only (count 0: everyone).
int tdx_mt_e2ee_send_sealed_to(tdx_mt_e2ee *handle, const uint8_t *bytes, size_t len, const char *const *destinations,
                               size_t count);

void tdx_mt_e2ee_get_view(tdx_mt_e2ee *handle, tdx_mt_e2ee_view *out);
// Received messages dropped because they failed validation or authentication.
int64_t tdx_mt_e2ee_dropped(tdx_mt_e2ee *handle);

#ifdef __cplusplus
}
#endif
