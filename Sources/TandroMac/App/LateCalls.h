// What a set of calls bound on first use defines (tandro_late_calls in cmake/TandroGstCalls.cmake
// generates its tables and stubs), for the set's binder.
#pragma once

#define TANDRO_HIDDEN __attribute__((visibility("hidden")))

#define TANDRO_LATE_CALLS_TABLES(prefix)                                                                               \
    extern const char *const tandro_##prefix##_libs[];                                                                 \
    extern const unsigned tandro_##prefix##_lib_count;                                                                 \
    extern const char *const tandro_##prefix##_names[];                                                                \
    extern const unsigned char tandro_##prefix##_lib_of[];                                                             \
    extern const unsigned tandro_##prefix##_count;                                                                     \
    extern void *tandro_##prefix##_slots[]
