// The app's GStreamer calls, bound on the first one: the libraries named in gst-calls.txt are
// opened then, not by the loader at start. Each call is a jump through tandro_gst_slots
// (GstCallStubs.S, generated); a slot first leads to tandro_gst_bind, which fills them all.

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

// The set's tables, declared by its generated header.
#include "CallTables.h"
extern const int tandro_gst_init_slot;
void tandro_gst_copy_data(void);

static void bindAll(void)
{
    void *handles[16] = {0};
    if (tandro_gst_lib_count > sizeof handles / sizeof handles[0])
        abort();
    for (unsigned i = 0; i < tandro_gst_lib_count; ++i) {
        // Global, as a linked library would be: GStreamer's plugins and the libraries opened
        // after it bind to the same copy.
        handles[i] = dlopen(tandro_gst_libs[i], RTLD_NOW | RTLD_GLOBAL);
        if (!handles[i]) {
            // The app cannot go on without its media, as when the loader could not find them.
            fprintf(stderr, "tandro: GStreamer is not available: %s\n", dlerror());
            abort();
        }
    }
    for (unsigned i = 0; i < tandro_gst_count; ++i) {
        void *address = dlsym(handles[tandro_gst_lib_of[i]], tandro_gst_names[i]);
        if (!address) {
            fprintf(stderr, "tandro: %s lacks %s\n", tandro_gst_libs[tandro_gst_lib_of[i]], tandro_gst_names[i]);
            abort();
        }
        __atomic_store_n(&tandro_gst_slots[i], address, __ATOMIC_RELEASE);
    }
}

TANDRO_HIDDEN void tandro_gst_bind(void)
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, bindAll);
}

// The type ids the app reads as variables are set by the library's gst_init; the app's copies
// are taken after it.
TANDRO_HIDDEN void gst_init(int *argc, char ***argv)
{
    tandro_gst_bind();
    ((void (*)(int *, char ***))tandro_gst_slots[tandro_gst_init_slot])(argc, argv);
    tandro_gst_copy_data();
}
