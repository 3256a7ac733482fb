#pragma once
// The on-device captions' signal core as plain functions: a lock-free ring that carries 48 kHz
// microphone samples from the audio thread to the recogniser, and the phrase cutter that decimates
// them to 16 kHz and hands each spoken phrase to a callback. Null handles and buffers do nothing.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tdx_cc_ring tdx_cc_ring;
typedef struct tdx_cc_cutter tdx_cc_cutter;

// Samples at 16 kHz, full scale 1.0, valid only during the call; forced is 1 for a cut at the
// length limit while speech goes on, 0 for a phrase that ended in silence.
typedef void (*tdx_cc_phrase_fn)(void *user, const float *samples, size_t count, int32_t forced);

// Null when the capacity is not a power of two or memory is exhausted. Lives for the whole run.
tdx_cc_ring *tdx_cc_ring_new(size_t capacity);
// Producer side: 1 when every sample was stored, 0 when the chunk was refused whole.
int tdx_cc_ring_write(tdx_cc_ring *ring, const int16_t *samples, size_t count);
// Consumer side: the number of samples copied.
size_t tdx_cc_ring_read(tdx_cc_ring *ring, int16_t *dest, size_t maxCount);
int64_t tdx_cc_ring_size(const tdx_cc_ring *ring);
void tdx_cc_ring_clear(tdx_cc_ring *ring);
uint64_t tdx_cc_ring_dropped(const tdx_cc_ring *ring);
// Releases a ring no thread uses any more; null is ignored.
void tdx_cc_ring_free(tdx_cc_ring *ring);

tdx_cc_cutter *tdx_cc_cutter_new(void);
void tdx_cc_cutter_free(tdx_cc_cutter *cutter);
void tdx_cc_cutter_reset(tdx_cc_cutter *cutter);
// Calls the callback on this thread once for every phrase that ends or is cut during the call.
void tdx_cc_cutter_feed48k(tdx_cc_cutter *cutter, const int16_t *samples, size_t count,
                           tdx_cc_phrase_fn onPhrase, void *user);

// Compute threads the speech engine gets on a machine with this many active cores.
int32_t tdx_cc_threads_for(int32_t cores);

#ifdef __cplusplus
}
#endif
