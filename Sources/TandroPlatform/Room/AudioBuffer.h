#pragma once
// One 10 ms block of 48 kHz audio, planar 32-bit float in 16-bit scale (full scale ±32768),
// the form capture processing and renderers take. A block never allocates: its samples live
// in a fixed array, and a view points at them.

#include <array>
#include <cstddef>

namespace tandro::room {

struct AudioBuffer
{
    static constexpr int kSampleRate = 48000;
    static constexpr int kFrames = kSampleRate / 100;
    static constexpr int kMaxChannels = 2;

    int sampleRate = kSampleRate;
    int frames = kFrames;
    int channels = 1;
    std::array<float *, kMaxChannels> data{};

    float *channel(int index) const { return data[size_t(index)]; }
};

// Storage for one block and the view on it.
class AudioBlock
{
public:
    explicit AudioBlock(int channels = 1)
    {
        m_view.channels = channels;
        for (int c = 0; c < AudioBuffer::kMaxChannels; ++c)
            m_view.data[size_t(c)] = m_samples.data() + size_t(c) * AudioBuffer::kFrames;
    }
    AudioBlock(const AudioBlock &) = delete;
    AudioBlock &operator=(const AudioBlock &) = delete;

    AudioBuffer &buffer() { return m_view; }
    const AudioBuffer &buffer() const { return m_view; }
    // Copies another block's samples (same channel count) without touching the heap.
    void copyFrom(const AudioBuffer &other);

private:
    std::array<float, AudioBuffer::kFrames * AudioBuffer::kMaxChannels> m_samples{};
    AudioBuffer m_view;
};

// Holds every sample to 16-bit scale, NaN becoming silence, so that what a hook made never
// reaches an encoder as garbage.
void sanitizeAudio(AudioBuffer &buffer);

// Root-mean-square level of a block in dB relative to full scale; -127 for silence.
float audioLevelDbfs(const AudioBuffer &buffer);

} // namespace tandro::room
