#pragma once
// What the per-tile layer requests and the gallery paging need of a layout: the tile ids, the
// rounded sizes of the remote camera tiles placed, and the pages. Moves and sub-point resizes
// leave it unchanged, so they report nothing.

#include "MtStageLayout.h"
#include "MtTileBox.h"

#include <QStringList>

#include <vector>

struct MtStageSig
{
    QStringList ids;
    std::vector<MtTileBox> boxes;
    int pages = 1;
    int page = 0;

    bool operator==(const MtStageSig &) const = default;

    static MtStageSig make(const MtStageLayout::Result &result, const std::vector<MtStageTile> &tiles,
                           const QSizeF &size);
};
