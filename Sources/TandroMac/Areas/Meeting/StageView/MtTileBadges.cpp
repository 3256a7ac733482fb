#include "MtTileBadges.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

MtTileBadges::MtTileBadges(QObject *parent)
    : QObject(parent)
{
}

bool MtTileBadges::tileShown(const QString &tileId, const Where &where)
{
    const auto tile = std::find_if(where.tiles.begin(), where.tiles.end(),
                                   [&](const MtStageTile &t) { return t.id == tileId && !t.isScreen; });
    if (tile == where.tiles.end())
        return false;
    if (tileId == QLatin1String("__self__"))
        return !where.hideSelf || where.tiles.size() < 2;
    if (!where.shareKey.isEmpty() && where.dualKey.isEmpty() && where.shareMax)
        return false;
    return std::any_of(where.boxes.begin(), where.boxes.end(), [&](const MtTileBox &b) { return b.id == tileId; });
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
    m_badges.clear();
    emit badgesChanged();
}
