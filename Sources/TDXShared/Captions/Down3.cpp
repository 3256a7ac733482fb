/*
 * Low-pass filters the input and computes only every third output. The last 62 samples and the
 * phase carry over between calls, so splitting a stream into blocks of any size gives the same
 * outputs.
 */
#include "Down3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandro::lcc {

Down3::Down3()
{
    double sum = 0.0;
    // The cutoff is 7/48 of the input rate, 7 kHz, under the 8 kHz limit of the output; m = 0
    // takes the sinc's limit value.
    for (int i = 0; i < kTaps; ++i) {
        const int m = i - 31;
        const double h = m == 0 ? 7.0 / 24.0
                                : std::sin(2.0 * std::numbers::pi * (7.0 / 48.0) * m) / (std::numbers::pi * m);
        const double w = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / 62.0);
        m_taps[i] = static_cast<float>(w * h);
        sum += w * h;
    }
    // Unity gain at 0 Hz, with the 16-bit scaling folded in.
    for (float &t : m_taps)
        t = static_cast<float>(t / sum / 32768.0);
}

void Down3::reset()
{
    m_history.fill(0.0f);
    m_phase = 0;
}

void Down3::feed(const int16_t *in, std::size_t count, std::vector<float> &out)
{
    if (!in || count == 0)
        return;
    const std::size_t h = m_history.size();
    m_work.resize(h + count);
    std::copy(m_history.begin(), m_history.end(), m_work.begin());
    for (std::size_t i = 0; i < count; ++i)
        m_work[h + i] = static_cast<float>(in[i]);
    const float *work = m_work.data();
    // Each window ends at new sample k. After a first block of 4 (outputs at 0 and 3) the phase is
    // 1, so the next block starts at k = 2, stream sample 6.
    for (std::size_t k = static_cast<std::size_t>((3 - m_phase) % 3); k < count; k += 3) {
        float y = 0.0f;
        for (int j = 0; j < kTaps; ++j)
            y += work[k + j] * m_taps[j];
        out.push_back(y);
    }
    m_phase = static_cast<int>((m_phase + count) % 3);
    std::copy(m_work.begin() + static_cast<std::ptrdiff_t>(count), m_work.end(), m_history.begin());
}

} // namespace tandro::lcc
