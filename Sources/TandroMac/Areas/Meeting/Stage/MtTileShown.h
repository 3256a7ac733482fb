#pragma once
// Whether a tile is on screen now, by the stage's last layout: a tile on another gallery page,
// behind a maximised share or left out with the self view is not. Pure.

#include "MtStageTile.h"
#include "MtTileBox.h"

#include <vector>

struct MtTileShown
{
    struct Where
    {
        std::vector<MtStageTile> tiles; // the session's tiles
        bool hideSelf = false;
        QString shareKey; // the share being shown, empty when none
        QString dualKey;  // the share shown in its own window
        bool shareMax = false;
        std::vector<MtTileBox> boxes; // what the stage placed last
    };

    static bool check(const QString &tileId, const Where &where);
};
