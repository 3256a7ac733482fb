/*
 * Keeps the last number heard from each sender with the run it belongs to, and judges new numbers
 * against that mark. take() moves the mark on, missing() only compares, and covered() sets it to
 * what a whole board already holds.
 */
#include "PgWbLiveSeq.h"

PgWbLiveSeq::Take PgWbLiveSeq::take(const QString &sender, const QString &run, qint64 seq)
{
    if (seq <= 0 || run.isEmpty())
        return Take::Apply;
    auto it = m_marks.find(sender);
    if (it == m_marks.end()) {
        // First heard: the board this seat was given holds what came before.
        if (m_marks.size() >= kMaxSenders)
            m_marks.clear();
        m_marks.insert(sender, Mark{run, seq});
        return Take::Apply;
    }
    if (it->run != run) {
        // The sender's app started again and counts from 1.
        *it = Mark{run, seq};
        return seq == 1 ? Take::Apply : Take::Gap;
    }
    if (seq <= it->last)
        return Take::Repeat;
    // After 5, a 6 applies; an 8 is a gap and moves the mark to 8, so a late 7 is then a repeat.
    const bool gap = seq > it->last + 1;
    it->last = seq;
    return gap ? Take::Gap : Take::Apply;
}

bool PgWbLiveSeq::missing(const QString &sender, const QString &run, qint64 seq) const
{
    if (seq <= 0 || run.isEmpty())
        return false;
    const auto it = m_marks.constFind(sender);
    return it == m_marks.cend() || it->run != run || seq > it->last;
}

void PgWbLiveSeq::covered(const QString &sender, const QString &run, qint64 seq)
{
    if (run.isEmpty() || seq < 0) {
        m_marks.remove(sender);
        return;
    }
    if (!m_marks.contains(sender) && m_marks.size() >= kMaxSenders)
        m_marks.clear();
    m_marks.insert(sender, Mark{run, seq});
}
