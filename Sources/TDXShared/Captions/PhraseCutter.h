#pragma once
// Cuts a 48 kHz microphone stream into spoken phrases: an energy detector over 20 ms frames at
// 16 kHz with an adaptive noise floor, pre-roll, a hang-over that shortens as the phrase grows,
// and a hard cut at 14 s. Buffers are kept between calls, so a warm cutter allocates nothing.

#include "Down3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandro::lcc {

class PhraseCutter
{
public:
    using PhraseFn = void (*)(void *user, const float *samples, std::size_t count, int32_t forced);

    static constexpr std::size_t kFrame = 320;
    static constexpr std::size_t kPreRoll = 5760;
    static constexpr int kMaxFrames = 700;

    PhraseCutter();
    void reset();
    void feed48k(const int16_t *samples, std::size_t count, PhraseFn onPhrase, void *user);

    float noiseFloor() const { return m_noiseFloor; }
    bool inSpeech() const { return m_inSpeech; }

private:
    void frame(const float *x, PhraseFn onPhrase, void *user);
    void endPhrase();

    Down3 m_down;
    std::vector<float> m_pending;
    std::vector<float> m_preRoll;
    std::vector<float> m_phrase;
    bool m_inSpeech = false;
    int m_onset = 0;
    int m_silence = 0;
    int m_voiced = 0;
    int m_phraseFrames = 0;
    float m_noiseFloor = -60.0f;
    float m_windowMin = 0.0f;
    float m_prevMin = 0.0f;
    int m_windowCount = 0;
    float m_peak = -120.0f;
    std::vector<float> m_scratch;
};

} // namespace tandro::lcc
