// The app's calls into Qt's web sockets, text to speech and keychain libraries, bound library by
// library on the first call into each: the sign-in window needs none of them. Each call is a
// jump through tandro_qt_slots (CallStubs.S, generated); a slot first leads to tandro_qt_bind,
// which opens that call's library and fills all of its slots.

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

// The set's tables, declared by its generated header.
#include "CallTables.h"

static pthread_mutex_t bindLock = PTHREAD_MUTEX_INITIALIZER;

TANDRO_HIDDEN void tandro_qt_bind(unsigned slot)
{
    static unsigned char bound[8];
    if (tandro_qt_lib_count > sizeof bound || slot >= tandro_qt_count)
        abort();
    const unsigned lib = tandro_qt_lib_of[slot];
    pthread_mutex_lock(&bindLock);
    if (!bound[lib]) {
        // Global, as a linked library would be: Qt's plugins for it bind to the same copy.
        void *handle = dlopen(tandro_qt_libs[lib], RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            // As when the loader could not find it at start.
            fprintf(stderr, "tandro: %s is not available: %s\n", tandro_qt_libs[lib], dlerror());
            abort();
        }
        for (unsigned i = 0; i < tandro_qt_count; ++i) {
            if (tandro_qt_lib_of[i] != lib)
                continue;
            void *address = dlsym(handle, tandro_qt_names[i]);
            if (!address) {
                fprintf(stderr, "tandro: %s lacks %s\n", tandro_qt_libs[lib], tandro_qt_names[i]);
                abort();
            }
            __atomic_store_n(&tandro_qt_slots[i], address, __ATOMIC_RELEASE);
        }
        bound[lib] = 1;
    }
    pthread_mutex_unlock(&bindLock);
}
