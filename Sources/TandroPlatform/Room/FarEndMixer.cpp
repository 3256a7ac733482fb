/*
 * Mixes the far-end tracks through one ring buffer per owner. Media threads push blocks in,
 * averaged to mono, and the speaker pulls the sum of the inputs that are sounding. One lock covers
 * the list and the rings, so pushing, pulling and changing inputs exclude each other.
 */
#include "FarEndMixer.h"

#include <algorithm>

namespace tandro::room {

void FarEndMixer::addInput(const void *owner)
{
    // The ring is allocated before the lock is taken, so media threads do not wait for it. For an
    // owner already listed the new input is discarded.
    auto input = std::make_unique<Input>();
    input->owner = owner;
    std::lock_guard guard(m_lock);
    if (std::none_of(m_inputs.begin(), m_inputs.end(), [&](const auto &i) { return i->owner == owner; }))
        m_inputs.push_back(std::move(input));
}

void FarEndMixer::removeInput(const void *owner)
{
    // Declared before the guard, so the ring is freed after the lock is released.
    std::unique_ptr<Input> gone;
    std::lock_guard guard(m_lock);
    const auto it = std::find_if(m_inputs.begin(), m_inputs.end(), [&](const auto &i) { return i->owner == owner; });
    if (it == m_inputs.end())
        return;
    gone = std::move(*it);
    m_inputs.erase(it);
}

int FarEndMixer::inputCount() const
{
    std::lock_guard guard(m_lock);
    return int(m_inputs.size());
}

void FarEndMixer::push(const void *owner, const AudioBuffer &block)
{
    const int channels = std::clamp(block.channels, 1, AudioBuffer::kMaxChannels);
    // Averaging keeps the mono level in range: samples 0.4 and 0.2 in two channels give 0.3.
    const float share = 1.0f / float(channels);
    std::lock_guard guard(m_lock);
    const auto it = std::find_if(m_inputs.begin(), m_inputs.end(), [&](const auto &i) { return i->owner == owner; });
    if (it == m_inputs.end())
        return;
    Input &in = **it;
    const size_t size = in.ring.size();
    // The ring has room for one block more than kMostFrames, so a full input can take another
    // block before the trim below without overwriting unread samples.
    size_t write = (in.read + size_t(in.held)) % size;
    const int frames = std::min(block.frames, AudioBuffer::kFrames);
    for (int i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += block.channel(c)[i];
        in.ring[write] = sum * share;
        write = write + 1 == size ? 0 : write + 1;
    }
    in.held += frames;
    if (in.held > kMostFrames) {
        // Skips the oldest sound: with 11 blocks held, read moves on by 8 and the newest 3 remain.
        in.read = (in.read + size_t(in.held - kStartFrames)) % size;
        in.held = kStartFrames;
    }
}

void FarEndMixer::pull(AudioBuffer &out)
{
    out.channels = 1;
    float *mix = out.channel(0);
    std::fill(mix, mix + out.frames, 0.0f);
    std::lock_guard guard(m_lock);
    for (const auto &input : m_inputs) {
        Input &in = *input;
        if (!in.sounding && in.held >= kStartFrames)
            in.sounding = true;
        if (!in.sounding)
            continue;
        // An input holding less than asked adds what it has; the rest of its share stays silent.
        const int take = std::min(in.held, out.frames);
        const size_t size = in.ring.size();
        for (int i = 0; i < take; ++i) {
            mix[i] += in.ring[in.read];
            in.read = in.read + 1 == size ? 0 : in.read + 1;
        }
        in.held -= take;
        // Ran dry: wait for a few blocks again rather than sounding in scraps.
        if (in.held == 0)
            in.sounding = false;
    }
    // Inputs are summed at full level, so loud ones together can exceed the sample range until
    // this step.
    sanitizeAudio(out);
}

} // namespace tandro::room
