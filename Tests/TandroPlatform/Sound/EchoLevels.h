#pragma once
// What a microphone track delivered, and the levels of the far end's and the local voice's tones
// in it once an echo canceller has settled.

#include "Goertzel.h"
#include "MediaHooks.h"
#include "TestEnv.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

// Every block a track delivers, first channel.
class RecordedAudio final : public tandro::room::AudioRenderer
{
public:
    void render(const tandro::room::AudioBuffer &b) override
    {
        std::lock_guard g(m_lock);
        m_samples.insert(m_samples.end(), b.channel(0), b.channel(0) + b.frames);
    }
    size_t count()
    {
        std::lock_guard g(m_lock);
        return m_samples.size();
    }
    std::vector<float> last(size_t n)
    {
        std::lock_guard g(m_lock);
        return {m_samples.end() - std::ptrdiff_t(std::min(n, m_samples.size())), m_samples.end()};
    }

private:
    std::mutex m_lock;
    std::vector<float> m_samples;
};

struct EchoLevels
{
    double far = -200;
    double local = -200;
};

// Both tones' levels over the last second and a half (the median of its tenths), after two
// seconds for the canceller to settle on what it hears now; the defaults when too little arrives.
inline EchoLevels settledLevels(RecordedAudio &recorded, double farHz, double localHz)
{
    constexpr int rate = tandro::room::AudioBuffer::kSampleRate;
    const size_t from = recorded.count();
    if (!TestEnv::waitFor([&] { return recorded.count() >= from + size_t(rate) * 7 / 2; }, 20000))
        return {};
    const std::vector<float> tail = recorded.last(size_t(rate) * 3 / 2);
    return {medianToneLevelDb(tail, farHz, rate), medianToneLevelDb(tail, localHz, rate)};
}

// As settledLevels, window after window until the local voice's level holds within 1 dB from
// one to the next (at most four): a canceller opened while the far end already speaks keeps
// adapting for some seconds, the longer the busier the machine.
inline EchoLevels convergedLevels(RecordedAudio &recorded, double farHz, double localHz, std::string *trail = nullptr)
{
    const auto noted = [trail](EchoLevels l) {
        if (trail)
            *trail += std::to_string(int(std::lround(l.far))) + '/' + std::to_string(int(std::lround(l.local))) + ' ';
        return l;
    };
    EchoLevels levels = noted(settledLevels(recorded, farHz, localHz));
    for (int i = 1; i < 4; ++i) {
        const EchoLevels next = noted(settledLevels(recorded, farHz, localHz));
        const bool held = std::abs(next.local - levels.local) <= 1.0;
        levels = next;
        if (held)
            break;
    }
    return levels;
}
