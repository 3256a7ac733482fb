/*
 * Moves, limits and measures blocks of planar float samples in place, with no allocation, so the
 * functions suit a real-time audio thread.
 */
#include "AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tandro::room {

void AudioBlock::copyFrom(const AudioBuffer &other)
{
    m_view.channels = std::min(other.channels, AudioBuffer::kMaxChannels);
    // Clamped to the fixed array: a source of 960 frames has only its first 480 copied.
    m_view.frames = std::min(other.frames, AudioBuffer::kFrames);
    m_view.sampleRate = other.sampleRate;
    for (int c = 0; c < m_view.channels; ++c)
        std::memcpy(m_view.data[size_t(c)], other.data[size_t(c)], sizeof(float) * size_t(m_view.frames));
}

void sanitizeAudio(AudioBuffer &buffer)
{
    // A null channel is skipped, and channels past the second are left alone.
    const int channels = std::min(buffer.channels, AudioBuffer::kMaxChannels);
    for (int c = 0; c < channels; ++c) {
        float *s = buffer.channel(c);
        if (!s)
            continue;
        for (int i = 0; i < buffer.frames; ++i) {
            const float v = s[i];
            // NaN fails both comparisons and becomes 0.
            s[i] = v >= -32768.0f ? (v <= 32767.0f ? v : 32767.0f) : (v < -32768.0f ? -32768.0f : 0.0f);
        }
    }
}

float audioLevelDbfs(const AudioBuffer &buffer)
{
    double sum = 0;
    const int count = buffer.frames * buffer.channels;
    if (count <= 0)
        return -127.0f;
    for (int c = 0; c < buffer.channels; ++c) {
        const float *s = buffer.channel(c);
        for (int i = 0; i < buffer.frames; ++i)
            sum += double(s[i]) * double(s[i]);
    }
    const double rms = std::sqrt(sum / count) / 32768.0;
    // Keeps log10 away from zero. A constant 16384 has an rms of 0.5, about -6 dB; levels between
    // the two limits are raised to -127.
    if (rms <= 1e-7)
        return -127.0f;
    return float(std::max(-127.0, 20.0 * std::log10(rms)));
}

} // namespace tandro::room
