#pragma once
/* RNNoise from its WebAssembly build, run through wasm2c. One module instance serves every
   state; the runtime keeps its trap state in globals, so callers serialise all calls. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* RNNoise's block: 10 ms at 48 kHz. */
enum { TDX_RNNOISE_FRAME = 480 };

/* A state handle inside the module (0 = none): the RNNoise state and its two sample buffers. */
typedef struct tdx_rnnoise { uint32_t state; uint32_t buffers; } tdx_rnnoise;

/* 0 on success, -1 when the module cannot be started or trapped before. */
int tdx_rnnoise_create(tdx_rnnoise *out);
void tdx_rnnoise_destroy(tdx_rnnoise *st);
/* 480 samples in 16-bit scale in, 480 out; returns the voice probability, or -1 on a trap. */
float tdx_rnnoise_process(const tdx_rnnoise *st, float *out, const float *in);

#ifdef __cplusplus
}
#endif
