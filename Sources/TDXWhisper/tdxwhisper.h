#pragma once
// The whisper speech engine as plain functions: load a model file, run one greedy transcription
// of a 16 kHz phrase with this program's fixed parameters, and return cleaned text. A handle is
// used by one thread at a time.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tdxw_handle tdxw_handle;

typedef struct tdxw_result
{
    int32_t textLength; // bytes written, without the terminating zero
    char language[8];   // the code used or detected, zero-terminated
    float confidence;   // mean probability of the text tokens
    int32_t tokenCount;
    int32_t elapsedMs;
} tdxw_result;

enum {
    TDXW_OK = 0,
    TDXW_BAD_ARGUMENT = -1, // open: no path
    TDXW_CANNOT_READ = -2,
    TDXW_NOT_A_MODEL = -3,
    TDXW_FAILED = -4, // open: out of memory; transcribe: the engine failed
    TDXW_ABORTED = -5,
    TDXW_TOO_LONG = -6,
};

int32_t tdxw_abi(void);
const char *tdxw_variant(void);
// Null on failure, with the code in *error (which may be null).
tdxw_handle *tdxw_open(const char *modelPath, int32_t *error);
void tdxw_close(tdxw_handle *handle);
// language may be null or empty for detection; abortFlag, when given, stops the engine once it
// holds a non-zero value.
int32_t tdxw_transcribe(tdxw_handle *handle, const float *samples, int32_t count, const char *language,
                        int32_t threads, const volatile int64_t *abortFlag, char *out, int32_t capacity,
                        tdxw_result *result);

#ifdef __cplusplus
}
#endif
