/*
 * Reduces a finished layout to a comparable value: ids come from all tiles, boxes only from placed
 * remote cameras.
 */
#include "MtStageSig.h"

#include <cmath>

MtStageSig MtStageSig::make(const MtStageLayout::Result &result, const std::vector<MtStageTile> &tiles,
                            const QSizeF &size)
{
    MtStageSig sig;
    for (const MtStageTile &t : tiles)
        sig.ids << t.id;
    for (const MtPlacedTile &p : result.placed) {
        if (p.tile.isSelf || p.tile.isScreen)
            continue;
        // The last field marks large tiles: on a stage 600 high, a frame of 300 or more.
        sig.boxes.push_back({p.tile.id, int(std::lround(p.frame.width())), int(std::lround(p.frame.height())),
                             p.frame.height() >= size.height() / 2});
    }
    sig.pages = result.pages;
    sig.page = result.page;
    return sig;
}
