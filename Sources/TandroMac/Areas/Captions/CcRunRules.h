#pragma once
// What one on-device captions run decides apart from the audio and the engine: whether a phrase
// is transcribed or skipped because too much audio waits behind it, when skipping stops the run,
// which texts are shown, which language the next phrase runs with, and when the microphone has
// been silent long enough to say so. Worker thread only; times in seconds of any steady clock.

#include <QString>

#include <cstdint>

class CcRunRules
{
public:
    static constexpr int64_t kBacklogLimit = 384000; // 8 s of 48 kHz audio waiting in the ring
    static constexpr int kSkipsToStop = 3;
    static constexpr float kShownConfidence = 0.3f;
    static constexpr double kSilenceWarning = 8.0;

    enum class Backlog { Transcribe, Skip, Stop };
    // At the end of a phrase, with this many samples still waiting to be read.
    Backlog atPhraseEnd(int64_t waiting);
    // A phrase went to the engine: the skips are no longer in a row.
    void transcribed() { m_skipped = 0; }

    // Below this confidence the model was guessing.
    static bool shown(const QString &text, float confidence);

    // The language the next phrase runs with: the configured one, or a confidently detected one
    // for a few phrases while detecting.
    QString language(const QString &configured) const;
    void follow(const QString &configured, const QString &detected, float confidence);

    // Called once a poll: true once per stretch of more than 8 s without audio.
    bool silentTooLong(bool heard, double now);
    void startListening(double now);

    // The first phrases of the process are logged, then every tenth.
    static bool logged(int seen) { return seen < 12 || seen % 10 == 0; }
    static QString phraseLine(int64_t samples16k, const QString &text, float confidence, int ms);

private:
    int m_skipped = 0;
    QString m_locked;
    int m_lockCount = 0;
    double m_lastAudio = 0;
    bool m_warned = false;
};
