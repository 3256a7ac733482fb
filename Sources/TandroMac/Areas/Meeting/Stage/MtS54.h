#pragma once
// Which simulcast layer of a remote camera a tile needs: 1 quarter, 2 half, 3 full size;
// 0 means the video is paused.

#include "RoomTypes.h"

#include <QString>

namespace MtS54 {

enum class TileState { Shown, Hidden, Away };

// View and track sizes in physical pixels; a track size of 0 is unknown (taken as 1280 x 720).
// A negative current means nothing was committed yet.
int chooseLayer(int viewW, int viewH, int trackW, int trackH, int current);
// The pixel size of a layer of a w x h track; layer 0 asks for layer 1's size.
tandro::room::VideoDimensions layerDims(int layer, int w, int h);
// "paused", "LOW", "MEDIUM", "HIGH", else "?".
QString layerName(int layer);

} // namespace MtS54
