#include "MtTileShown.h"

#include <algorithm>

bool MtTileShown::check(const QString &tileId, const Where &where)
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
