/*
 * Keeps the few values a captions run needs between phrases: the skips in a row, a detected
 * language held for a while, and the time of the last audio. follow() takes one phrase's result
 * and so decides what language() answers for the next. startListening() has to come before the
 * first silentTooLong(), or silence is measured from 0.
 */
#include "CcRunRules.h"

CcRunRules::Backlog CcRunRules::atPhraseEnd(int64_t waiting)
{
    if (waiting <= kBacklogLimit)
        return Backlog::Transcribe;
    // Two skips in a row return Skip and the third returns Stop; only transcribed() resets the
    // count.
    return ++m_skipped >= kSkipsToStop ? Backlog::Stop : Backlog::Skip;
}

bool CcRunRules::shown(const QString &text, float confidence)
{
    return !text.isEmpty() && confidence >= kShownConfidence;
}

QString CcRunRules::language(const QString &configured) const
{
    return configured.isEmpty() && m_lockCount > 0 ? m_locked : configured;
}

void CcRunRules::follow(const QString &configured, const QString &detected, float confidence)
{
    if (!configured.isEmpty()) {
        m_lockCount = 0;
        return;
    }
    if (m_lockCount <= 0) {
        if (!detected.isEmpty() && confidence >= 0.5f) {
            m_locked = detected;
            // The next five phrases run with this language, then detection starts again; one
            // result below 0.5 ends it sooner.
            m_lockCount = 5;
        }
    } else {
        m_lockCount = confidence < 0.5f ? 0 : m_lockCount - 1;
    }
}

void CcRunRules::startListening(double now)
{
    m_lastAudio = now;
    m_warned = false;
}

bool CcRunRules::silentTooLong(bool heard, double now)
{
    if (heard)
        m_lastAudio = now;
    else if (m_warned)
        return false;
    // Audio heard now makes the difference 0, which also re-arms the warning.
    m_warned = now - m_lastAudio > kSilenceWarning;
    return m_warned;
}

QString CcRunRules::phraseLine(int64_t samples16k, const QString &text, float confidence, int ms)
{
    const QString suffix = text.isEmpty()                  ? QStringLiteral(" (no words)")
                           : confidence < kShownConfidence ? QStringLiteral(" (not shown: the model was guessing)")
                                                           : QString();
    return QStringLiteral(
               "local captions: phrase of %1 tenths of a second -> %2 bytes of text, confidence %3%, %4 ms%5")
        .arg(samples16k * 10 / 16000)
        .arg(text.toUtf8().size())
        .arg(int(confidence * 100))
        .arg(ms)
        .arg(suffix);
}
