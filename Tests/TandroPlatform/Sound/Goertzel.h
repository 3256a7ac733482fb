#pragma once
// The power of one frequency in a block of samples (Goertzel's filter), relative to the
// block's total power: near 0.5 for a pure tone at that frequency, near 0 without it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

inline double toneShare(const std::vector<float> &samples, double frequency, double rate)
{
    if (samples.empty())
        return 0;
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, total = 0;
    for (float x : samples) {
        const double s = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
        total += double(x) * x;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return total > 0 ? power / (total * double(samples.size())) : 0;
}

// The median of a measure over tenth-of-a-second blocks of the samples; `empty` when there is
// not one whole block.
template <typename Measure>
double medianOfTenths(const std::vector<float> &samples, double rate, double empty, Measure measure)
{
    const size_t block = size_t(rate / 10);
    std::vector<double> values;
    for (size_t i = 0; i + block <= samples.size(); i += block)
        values.push_back(measure(std::vector<float>(samples.begin() + std::ptrdiff_t(i),
                                                    samples.begin() + std::ptrdiff_t(i + block))));
    if (values.empty())
        return empty;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The median of toneShare over tenths of a second: a glitch of the sound server (a phase jump,
// a short gap) spoils one block, not the measure.
inline double medianToneShare(const std::vector<float> &samples, double frequency, double rate)
{
    return medianOfTenths(samples, rate, 0,
                          [&](const std::vector<float> &block) { return toneShare(block, frequency, rate); });
}

// The last `count` samples, once each tenth of a second of them holds sound (RMS above about
// -50 dBFS in 16-bit scale); empty before.
inline std::vector<float> lastSounding(const std::vector<float> &samples, size_t count, size_t window = 4800)
{
    if (samples.size() < count)
        return {};
    std::vector<float> tail(samples.end() - std::ptrdiff_t(count), samples.end());
    for (size_t i = 0; i + window <= tail.size(); i += window) {
        double sum = 0;
        for (size_t k = i; k < i + window; ++k)
            sum += double(tail[k]) * tail[k];
        if (std::sqrt(sum / double(window)) <= 100)
            return {};
    }
    return tail;
}

// The level of one frequency in samples of 16-bit scale, as a sine's peak relative to full
// scale in dB (-6 dB for a sine at half of full scale); -200 for nothing.
inline double toneLevelDb(const std::vector<float> &samples, double frequency, double rate)
{
    if (samples.empty())
        return -200;
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2);
    const double amplitude = 2 * std::sqrt(power) / double(samples.size()) / 32768.0;
    return amplitude > 1e-10 ? 20 * std::log10(amplitude) : -200;
}

// The median of toneLevelDb over tenths of a second: samples the capture lost on a busy machine
// shift the tone's phase, and over one long block the two sides of the jump cancel.
inline double medianToneLevelDb(const std::vector<float> &samples, double frequency, double rate)
{
    return medianOfTenths(samples, rate, toneLevelDb(samples, frequency, rate),
                          [&](const std::vector<float> &block) { return toneLevelDb(block, frequency, rate); });
}
