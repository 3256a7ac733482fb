#pragma once
// A 3:1 windowed-sinc decimator from 48 kHz 16-bit samples to 16 kHz floats at full scale 1.0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandro::lcc {

class Down3
{
public:
    static constexpr int kTaps = 63;

    Down3();
    // Appends the 16 kHz outputs of this block to out.
    void feed(const int16_t *in, std::size_t count, std::vector<float> &out);
    void reset();
    const std::array<float, kTaps> &taps() const { return m_taps; }

private:
    std::array<float, kTaps> m_taps{};
    std::array<float, kTaps - 1> m_history{};
    std::vector<float> m_work;
    int m_phase = 0;
};

} // namespace tandro::lcc
