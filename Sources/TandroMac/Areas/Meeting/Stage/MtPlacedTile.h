#pragma once
// One tile where the stage layout put it; views keep their identity by tile.id.

#include "MtStageTile.h"
#include "MtTileLook.h"

#include <QRectF>

struct MtPlacedTile
{
    MtStageTile tile;
    QRectF frame;
    MtTileLook look;
};
