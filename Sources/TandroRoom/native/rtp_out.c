// The forwarding threads' per-datagram work outside JavaScript: AES-128-GCM sealing of outgoing
// SRTP (RFC 7714) with one cipher context per SRTP key, and the datagram's send. Node's cipher
// objects set the key up again for every packet (key schedule, hash tables, a context and three
// buffers per call) and its socket's send takes a resolver turn and a request object per
// datagram; a subscriber's copy of every forwarded packet paid for both. Here only the IV changes,
// the output is written in place, and the datagram goes out in one sendto. The cipher comes from
// the OpenSSL that Node itself carries.
#include <errno.h>
#include <netinet/in.h>
#include <node_api.h>
#include <openssl/evp.h>
#include <string.h>
#include <sys/socket.h>

enum { kKeyBytes = 16, kIvBytes = 12, kTagBytes = 16 };

static void freeContext(napi_env env, void* data, void* hint)
{
    (void)env;
    (void)hint;
    EVP_CIPHER_CTX_free((EVP_CIPHER_CTX*)data);
}

// sealer(key): a context for one SRTP session key.
static napi_value sealer(napi_env env, napi_callback_info info)
{
    size_t argc = 1;
    napi_value argv[1];
    void* key = NULL;
    size_t keyLength = 0;
    if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok || argc < 1
        || napi_get_buffer_info(env, argv[0], &key, &keyLength) != napi_ok || keyLength != kKeyBytes) {
        napi_throw_type_error(env, NULL, "sealer wants a 16-byte key");
        return NULL;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx || EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), NULL, (const unsigned char*)key, NULL) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        napi_throw_error(env, NULL, "AES-128-GCM is not available");
        return NULL;
    }
    napi_value handle;
    if (napi_create_external(env, ctx, freeContext, NULL, &handle) != napi_ok) {
        EVP_CIPHER_CTX_free(ctx);
        return NULL;
    }
    return handle;
}

// seal(sealer, iv, datagram, headerLength, payload): the header already in the datagram is the
// additional data; the payload's ciphertext goes after it, the tag after that.
static napi_value seal(napi_env env, napi_callback_info info)
{
    size_t argc = 5;
    napi_value argv[5];
    EVP_CIPHER_CTX* ctx = NULL;
    void *iv = NULL, *out = NULL, *payload = NULL;
    size_t ivLength = 0, outLength = 0, payloadLength = 0;
    uint32_t header = 0;
    if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok || argc < 5
        || napi_get_value_external(env, argv[0], (void**)&ctx) != napi_ok
        || napi_get_buffer_info(env, argv[1], &iv, &ivLength) != napi_ok || ivLength != kIvBytes
        || napi_get_buffer_info(env, argv[2], &out, &outLength) != napi_ok
        || napi_get_value_uint32(env, argv[3], &header) != napi_ok
        || napi_get_buffer_info(env, argv[4], &payload, &payloadLength) != napi_ok
        || payloadLength > 0x7fffffff || header > outLength || outLength - header < payloadLength + kTagBytes) {
        napi_throw_type_error(env, NULL, "seal: a sealer, a 12-byte IV, a datagram with room, its header length, a payload");
        return NULL;
    }
    unsigned char* o = (unsigned char*)out;
    int n = 0;
    int tail = 0;
    if (EVP_EncryptInit_ex(ctx, NULL, NULL, NULL, (const unsigned char*)iv) != 1
        || (header > 0 && EVP_EncryptUpdate(ctx, NULL, &n, o, (int)header) != 1)
        || (payloadLength > 0 && EVP_EncryptUpdate(ctx, o + header, &n, (const unsigned char*)payload, (int)payloadLength) != 1)
        || EVP_EncryptFinal_ex(ctx, o + header + payloadLength, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, o + header + payloadLength) != 1) {
        napi_throw_error(env, NULL, "seal failed");
        return NULL;
    }
    return NULL;
}

// send(fd, datagram, ipv4, port): the bytes sent, or -errno (-EAGAIN with the socket's buffer
// full: the caller queues it through Node's socket then).
static napi_value sendDatagram(napi_env env, napi_callback_info info)
{
    size_t argc = 4;
    napi_value argv[4];
    int32_t fd = -1;
    void* data = NULL;
    size_t length = 0;
    uint32_t ip = 0, port = 0;
    if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok || argc < 4
        || napi_get_value_int32(env, argv[0], &fd) != napi_ok || fd < 0
        || napi_get_buffer_info(env, argv[1], &data, &length) != napi_ok
        || napi_get_value_uint32(env, argv[2], &ip) != napi_ok
        || napi_get_value_uint32(env, argv[3], &port) != napi_ok || port == 0 || port > 65535) {
        napi_throw_type_error(env, NULL, "send: a socket, a datagram, an IPv4 address, a port");
        return NULL;
    }
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)port);
    to.sin_addr.s_addr = htonl(ip);
    ssize_t sent;
    do
        sent = sendto(fd, data, length, MSG_DONTWAIT, (const struct sockaddr*)&to, sizeof to);
    while (sent < 0 && errno == EINTR);
    napi_value result;
    napi_create_int32(env, sent < 0 ? -errno : (int32_t)sent, &result);
    return result;
}

NAPI_MODULE_INIT()
{
    napi_value fn;
    if (napi_create_function(env, "sealer", NAPI_AUTO_LENGTH, sealer, NULL, &fn) != napi_ok
        || napi_set_named_property(env, exports, "sealer", fn) != napi_ok
        || napi_create_function(env, "seal", NAPI_AUTO_LENGTH, seal, NULL, &fn) != napi_ok
        || napi_set_named_property(env, exports, "seal", fn) != napi_ok
        || napi_create_function(env, "send", NAPI_AUTO_LENGTH, sendDatagram, NULL, &fn) != napi_ok
        || napi_set_named_property(env, exports, "send", fn) != napi_ok)
        return NULL;
    return exports;
}
