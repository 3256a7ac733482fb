/*
 * Holds the current presence, passes each value set on to the feed, and keeps the end time of a
 * timed do-not-disturb.
 */
#include "ShHomePresence.h"

#include "ShPresenceFeed.h"
#include "TdxRoles.h"

ShHomePresence::ShHomePresence(ShPresenceFeed &feed, QObject *parent)
    : QObject(parent)
    , m_feed(feed)
{
}

void ShHomePresence::set(int value)
{
    const bool moved = m_value != value;
    m_value = value;
    if (moved)
        emit changed();
    // The feed hears every value, a repeat too.
    m_feed.set(value);
}

void ShHomePresence::choose(int value, int dndMinutes, const QDateTime &now)
{
    set(value);
    // Widened before multiplying so that large minute counts can't overflow an int; 30 minutes add
    // 1800 seconds.
    if (value == kDoNotDisturb && dndMinutes > 0)
        m_dndUntil = now.addSecs(qint64(dndMinutes) * 60);
    else
        m_dndUntil.reset();
}

bool ShHomePresence::dndOver(const QDateTime &now) const
{
    // The value is tested as well, since set() can leave do-not-disturb without clearing the end
    // time.
    return m_dndUntil && m_value == kDoNotDisturb && now >= *m_dndUntil;
}

QColor ShHomePresence::color(int value)
{
    switch (value) {
    case kAway:
        return TdxRoles::presenceAway();
    case kDoNotDisturb:
        return TdxRoles::presenceBusy();
    default:
        return TdxRoles::presenceAvailable();
    }
}
