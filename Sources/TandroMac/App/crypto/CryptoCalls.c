// The app's calls into OpenSSL's crypto library, bound on the first one: the library is opened
// then, not by the loader at start (the sign-in window needs none of it). Each call is a jump
// through tandro_crypto_slots (CallStubs.S, generated); a slot first leads to
// tandro_crypto_bind, which fills them all.

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

// The set's tables, declared by its generated header.
#include "CallTables.h"

static void bindAll(void)
{
    void *handles[4] = {0};
    if (tandro_crypto_lib_count > sizeof handles / sizeof handles[0])
        abort();
    for (unsigned i = 0; i < tandro_crypto_lib_count; ++i) {
        // Global, as a linked library would be: Qt's TLS backend opened later uses the same copy.
        handles[i] = dlopen(tandro_crypto_libs[i], RTLD_NOW | RTLD_GLOBAL);
        if (!handles[i]) {
            // As when the loader could not find it at start.
            fprintf(stderr, "tandro: OpenSSL's crypto library is not available: %s\n", dlerror());
            abort();
        }
    }
    for (unsigned i = 0; i < tandro_crypto_count; ++i) {
        void *address = dlsym(handles[tandro_crypto_lib_of[i]], tandro_crypto_names[i]);
        if (!address) {
            fprintf(stderr, "tandro: %s lacks %s\n", tandro_crypto_libs[tandro_crypto_lib_of[i]],
                    tandro_crypto_names[i]);
            abort();
        }
        __atomic_store_n(&tandro_crypto_slots[i], address, __ATOMIC_RELEASE);
    }
}

TANDRO_HIDDEN void tandro_crypto_bind(void)
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, bindAll);
}
