/*
 * Cuts a 48 kHz stream into spoken phrases by loudness. Input is decimated and split into frames,
 * with a partial frame waiting in m_pending for the next call. Each frame updates a noise floor,
 * from which the start and stop thresholds follow; between phrases it feeds the pre-roll, during
 * one it is appended to the phrase. Finished phrases reach the callback synchronously from
 * feed48k.
 */
#include "PhraseCutter.h"

#include <algorithm>
#include <cmath>

namespace tandro::lcc {

PhraseCutter::PhraseCutter()
{
    m_pending.reserve(4096);
    m_preRoll.reserve(kPreRoll + kFrame);
    m_phrase.reserve(kMaxFrames * kFrame + kFrame);
    m_scratch.reserve(4096);
}

void PhraseCutter::reset()
{
    m_down.reset();
    m_pending.clear();
    m_preRoll.clear();
    m_phrase.clear();
    m_inSpeech = false;
    m_onset = m_silence = m_voiced = m_phraseFrames = 0;
    m_noiseFloor = -60.0f;
    m_windowMin = m_prevMin = 0.0f;
    m_windowCount = 0;
    m_peak = -120.0f;
    m_scratch.clear();
}

void PhraseCutter::feed48k(const int16_t *samples, std::size_t count, PhraseFn onPhrase, void *user)
{
    if (!samples || count == 0)
        return;
    m_scratch.clear();
    m_down.feed(samples, count, m_scratch);
    m_pending.insert(m_pending.end(), m_scratch.begin(), m_scratch.end());
    if (m_pending.size() < kFrame)
        return;
    std::size_t done = 0;
    for (; done + kFrame <= m_pending.size(); done += kFrame)
        frame(m_pending.data() + done, onPhrase, user);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
}

// Leaves m_inSpeech to the caller, since a phrase cut for length goes on in speech while one ended
// by silence does not. The buffer just passed to the callback is emptied here, so a receiver must
// copy what it keeps.
void PhraseCutter::endPhrase()
{
    m_phrase.clear();
    m_onset = m_silence = m_voiced = m_phraseFrames = 0;
}

void PhraseCutter::frame(const float *x, PhraseFn onPhrase, void *user)
{
    double energy = 0.0;
    for (std::size_t i = 0; i < kFrame; ++i)
        energy += static_cast<double>(x[i]) * x[i];
    const float level = energy == 0.0 ? -120.0f : static_cast<float>(10.0 * std::log10(energy / kFrame + 1e-12));

    // Digital silence and near-silence leave the noise tracker alone.
    if (level > -90.0f) {
        // The floor is the lower of the current and the previous minimum, over windows of 75
        // counted frames, so it drops at once but rises only when old minima expire. The 0 dB
        // start value lets the first real level take over.
        m_windowMin = std::min(m_windowMin, level);
        const int before = m_windowCount++;
        float candidate;
        if (before >= 74) {
            m_prevMin = m_windowMin;
            m_windowMin = 0.0f;
            m_windowCount = 0;
            candidate = m_prevMin;
        } else {
            candidate = std::min(m_windowMin, m_prevMin);
        }
        m_noiseFloor = std::clamp(candidate, -75.0f, -30.0f);
    }
    const float onThreshold = std::max(m_noiseFloor + 12.0f, -50.0f);

    if (!m_inSpeech) {
        m_preRoll.insert(m_preRoll.end(), x, x + kFrame);
        if (m_preRoll.size() > kPreRoll)
            m_preRoll.erase(m_preRoll.begin(), m_preRoll.end() - static_cast<std::ptrdiff_t>(kPreRoll));
        if (level < onThreshold) {
            m_onset = 0;
            return;
        }
        // Speech starts on the third loud frame in a row. Those frames already sit in the
        // pre-roll, so this one is not appended again, and m_voiced starts at 3.
        if (m_onset++ < 2)
            return;
        m_inSpeech = true;
        m_phrase.assign(m_preRoll.begin(), m_preRoll.end());
        m_preRoll.clear();
        m_phraseFrames = static_cast<int>(m_phrase.size() / kFrame);
        m_voiced = 3;
        m_onset = m_silence = 0;
        m_peak = level;
        return;
    }

    const float offBase = std::max(m_noiseFloor + 7.0f, -54.0f);
    m_peak = level > m_peak ? level : m_peak - 0.06f;
    // Stopping follows the slowly decaying peak: with a peak of -20 and a floor of -60 the
    // threshold is -44, not -53.
    const float offThreshold = std::max(m_peak - 24.0f, offBase);
    m_phrase.insert(m_phrase.end(), x, x + kFrame);
    const int f = m_phraseFrames++;
    if (level >= onThreshold)
        ++m_voiced;
    m_silence = level < offThreshold ? m_silence + 1 : 0;
    // The longer the phrase, the shorter the pause that ends it.
    const int hang = f < 199 ? 60 : f <= 298 ? 40 : f <= 498 ? 14 : 7;

    if (m_silence < hang) {
        if (f < kMaxFrames - 1)
            return;
        // Cut at the length limit and flagged 1; the next frame opens a new phrase without a new
        // onset. Phrases with under 10 voiced frames are dropped.
        if (onPhrase && m_voiced >= 10)
            onPhrase(user, m_phrase.data(), m_phrase.size(), 1);
        endPhrase();
        return;
    }
    // Keeps 8 frames of the closing silence: after 60 silent frames, 52 are removed.
    if (m_silence >= 9) {
        const std::size_t trim = static_cast<std::size_t>(m_silence - 8) * kFrame;
        if (m_phrase.size() > trim)
            m_phrase.resize(m_phrase.size() - trim);
    }
    if (onPhrase && m_voiced >= 10)
        onPhrase(user, m_phrase.data(), m_phrase.size(), 0);
    endPhrase();
    m_inSpeech = false;
}

} // namespace tandro::lcc
