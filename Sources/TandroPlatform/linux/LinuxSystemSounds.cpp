/*
 * Synthesises short sounds as sums of decaying sine tones and plays them through PulseAudio's
 * simple API. play() probes the server and builds the samples on the calling thread, then hands
 * them to a pool thread, where the blocking open, write and drain take place.
 */
#include "LinuxSystemSounds.h"

#include "../PulseLink.h"

#include <QThreadPool>

#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Tone
{
    double hz;
    double start; // seconds
    double length;
    double gain;
};

std::vector<Tone> tones(SystemSounds::Sound sound)
{
    switch (sound) {
    case SystemSounds::Sound::tink:
        return {{2093.0, 0, 0.18, 0.5}};
    case SystemSounds::Sound::pop:
        return {{523.3, 0, 0.08, 0.7}};
    case SystemSounds::Sound::ping:
        return {{1318.5, 0, 0.35, 0.45}, {1975.5, 0.06, 0.35, 0.3}};
    }
    return {};
}

} // namespace

std::vector<int16_t> LinuxSystemSounds::samples(Sound sound)
{
    double end = 0;
    // The mix lasts until the last tone ends: ping's second tone runs from 0.06 to 0.41 s, which
    // makes about 19,680 samples.
    for (const Tone &t : tones(sound))
        end = std::max(end, t.start + t.length);
    std::vector<double> mix(size_t(end * kRate), 0.0);
    for (const Tone &t : tones(sound)) {
        const size_t first = size_t(t.start * kRate);
        for (size_t i = 0; i < size_t(t.length * kRate) && first + i < mix.size(); ++i) {
            // Time since this tone began. The rise is complete after 2.5 ms, or 120 samples; by
            // the tone's end the fall has reached e^-6, about 0.25%.
            const double s = double(i) / kRate;
            // A quick rise and a bell-like fall, so nothing clicks.
            const double env = std::min(1.0, s * 400) * std::exp(-6.0 * s / t.length);
            mix[first + i] += t.gain * env * std::sin(2 * std::numbers::pi * t.hz * s);
        }
    }
    std::vector<int16_t> out(mix.size());
    // Overlapping tones may add up past 1, so the sum is clamped before it is scaled into the
    // int16_t range.
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = int16_t(std::clamp(mix[i], -1.0, 1.0) * 20000);
    return out;
}

bool LinuxSystemSounds::play(Sound sound)
{
    // Asked first without starting a server, so a machine without one stays quiet.
    if (!tandro::platform::PulseLink(500).ready())
        return false;
    std::vector<int16_t> pcm = samples(sound);
    QThreadPool::globalInstance()->start([pcm = std::move(pcm)] {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(kRate), 1};
        int error = 0;
        pa_simple *out = pa_simple_new(nullptr, "tandro", PA_STREAM_PLAYBACK, nullptr, "system sound", &spec, nullptr,
                                       nullptr, &error);
        if (!out)
            return;
        // Without the drain, freeing the stream would cut off what is still buffered.
        if (pa_simple_write(out, pcm.data(), pcm.size() * sizeof(int16_t), &error) == 0)
            pa_simple_drain(out, &error);
        pa_simple_free(out);
    });
    // True means queued: a failure on the pool thread is not reported.
    return true;
}
