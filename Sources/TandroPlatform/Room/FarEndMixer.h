#pragma once
// The far end as one stream: every remote audio track writes its blocks into an input of its
// own, and the speaker pulls one mixed mono block every 10 ms. Each input buffers a little
// against network jitter and drops its oldest sound when it runs too far ahead, so a sender
// whose clock is fast never adds delay. Inputs are added and removed on any thread; push and
// pull run on media threads. Nothing allocates per block.

#include "MediaSource.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tandro::room {

class FarEndMixer final : public AudioFeed
{
public:
    // An input starts sounding once it holds this much, and again after it ran dry.
    static constexpr int kStartFrames = 3 * AudioBuffer::kFrames;
    // Past this an input is cut back to kStartFrames, dropping its oldest samples.
    static constexpr int kMostFrames = 10 * AudioBuffer::kFrames;

    FarEndMixer() = default;
    FarEndMixer(const FarEndMixer &) = delete;
    FarEndMixer &operator=(const FarEndMixer &) = delete;

    void addInput(const void *owner);
    void removeInput(const void *owner);
    int inputCount() const;
    // Appends a block to the owner's input; a block for an owner without one is dropped.
    void push(const void *owner, const AudioBuffer &block);
    // The next 10 ms of all inputs summed, held to 16-bit scale; silence when none sounds.
    void pull(AudioBuffer &out) override;

private:
    struct Input
    {
        const void *owner = nullptr;
        std::vector<float> ring = std::vector<float>(size_t(kMostFrames + AudioBuffer::kFrames));
        size_t read = 0;
        int held = 0;
        bool sounding = false;
    };

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Input>> m_inputs;
};

} // namespace tandro::room
