/*
 * Gives the sample ring and the phrase cutter a C interface through opaque handles that the caller
 * owns until the matching free call. The two are not connected here: the caller reads samples from
 * the ring and feeds them to the cutter. Exceptions are caught at creation and in the feed,
 * because none may cross into C callers.
 */
#include "tdx_cc_core.h"

#include "PhraseCutter.h"
#include "SpeechRing.h"

#include <new>

struct tdx_cc_ring
{
    explicit tdx_cc_ring(std::size_t capacity) : ring(capacity) {}
    tandro::lcc::SpeechRing ring;
};

struct tdx_cc_cutter
{
    tandro::lcc::PhraseCutter cutter;
};

extern "C" {

tdx_cc_ring *tdx_cc_ring_new(size_t capacity)
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 6 & 5 is 4. The ring's
    // index mask depends on it.
    if (capacity == 0 || (capacity & (capacity - 1)) != 0)
        return nullptr;
    try {
        return new tdx_cc_ring(capacity);
    } catch (...) {
        return nullptr;
    }
}

int tdx_cc_ring_write(tdx_cc_ring *ring, const int16_t *samples, size_t count)
{
    if (!ring || !samples)
        return 0;
    return ring->ring.write(samples, count) ? 1 : 0;
}

size_t tdx_cc_ring_read(tdx_cc_ring *ring, int16_t *dest, size_t maxCount)
{
    if (!ring || !dest)
        return 0;
    return ring->ring.read(dest, maxCount);
}

int64_t tdx_cc_ring_size(const tdx_cc_ring *ring)
{
    return ring ? ring->ring.size() : 0;
}

void tdx_cc_ring_clear(tdx_cc_ring *ring)
{
    if (ring)
        ring->ring.clear();
}

uint64_t tdx_cc_ring_dropped(const tdx_cc_ring *ring)
{
    return ring ? ring->ring.dropped() : 0;
}

void tdx_cc_ring_free(tdx_cc_ring *ring)
{
    delete ring;
}

tdx_cc_cutter *tdx_cc_cutter_new(void)
{
    try {
        return new tdx_cc_cutter;
    } catch (...) {
        return nullptr;
    }
}

void tdx_cc_cutter_free(tdx_cc_cutter *cutter)
{
    delete cutter;
}

void tdx_cc_cutter_reset(tdx_cc_cutter *cutter)
{
    if (cutter)
        cutter->cutter.reset();
}

void tdx_cc_cutter_feed48k(tdx_cc_cutter *cutter, const int16_t *samples, size_t count,
                           tdx_cc_phrase_fn onPhrase, void *user)
{
    if (!cutter || !samples || count == 0)
        return;
    try {
        cutter->cutter.feed48k(samples, count, onPhrase, user);
    } catch (...) {
        // A buffer that could not grow ends this call; the next one starts afresh.
    }
}

int32_t tdx_cc_threads_for(int32_t cores)
{
    // Three cores or fewer, zero and negatives included, give 1 thread; 4 gives 2, 11 gives 3, and
    // 12 or more stay at 4.
    if (cores < 4)
        return 1;
    if (cores < 6)
        return 2;
    if (cores < 12)
        return 3;
    return 4;
}

} // extern "C"
