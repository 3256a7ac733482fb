/*
 * Keeps one badge per tile and drops each by timer, matching sequence numbers so that an old timer
 * can't remove a newer badge.
 */
#include "MtTileBadges.h"

#include <QPointer>
#include <QTimer>

MtTileBadges::MtTileBadges(QObject *parent)
    : QObject(parent)
{
}

bool MtTileBadges::tileShown(const QString &tileId, const Where &where)
{
    return MtTileShown::check(tileId, where);
}

bool MtTileBadges::onTile(bool reactionsAboveToolbar, bool inRoom, const QString &tileId, const Where &where)
{
    return !reactionsAboveToolbar && inRoom && tileShown(tileId, where);
}

int MtTileBadges::put(const QString &tileId, const QString &emoji)
{
    const int seq = ++m_seq;
    m_badges.insert(tileId, QVariantMap{{"seq", seq}, {"emoji", emoji}});
    emit badgesChanged();
    // Badge 1 at 0 ms, badge 2 at 3000: the timer at 4000 finds 2 and leaves it.
    QTimer::singleShot(m_lifeMs, this, [this, tileId, seq] {
        const auto it = m_badges.constFind(tileId);
        if (it == m_badges.constEnd() || it->toMap().value("seq").toInt() != seq)
            return; // a newer badge took the tile
        m_badges.remove(tileId);
        emit badgesChanged();
    });
    return seq;
}

void MtTileBadges::clear()
{
    if (m_badges.isEmpty())
        return;
    // Pending timers then find no match, as m_seq isn't reset.
    m_badges.clear();
    emit badgesChanged();
}
