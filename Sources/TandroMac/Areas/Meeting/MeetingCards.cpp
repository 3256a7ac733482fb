/*
 * Shows one notice at a time, in the room phase only, and sorts a sentence into problem or not by
 * the words in it.
 */
#include "MeetingCards.h"

void MeetingCards::showNotice(const QString &text, int ms, int kind)
{
    if (text.isEmpty() || !m_phase.is(MtPhase::Kind::Room))
        return;
    const MtNotice notice{++m_noticeSeq, text, kind};
    setNotice(notice);
    // The timer of the notice it replaced goes with it.
    m_noticeTimer = m_clock.schedule(ms, false, [this, id = notice.id] {
        // The id is new for each notice, so a timer can't take down a later one with the same
        // text.
        if (m_notice && m_notice->id == id)
            setNotice(std::nullopt);
    });
}

int MeetingCards::kindOf(const QString &text)
{
    // Matched anywhere in the lower-cased text: "Recording stopped" gives 2, "Recording started"
    // 1.
    static const char *const kProblems[] = {"could not",  "couldn't",  "cannot",       "can't",       "did not",
                                            "failed",     "error",     "stopped",      "not allowed", "no longer",
                                            "turned off", "try again", "not connected"};
    const QString lower = text.toLower();
    for (const char *word : kProblems) {
        if (lower.contains(QLatin1String(word)))
            return 2;
    }
    return 1;
}
