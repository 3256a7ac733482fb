#pragma once
// Per remote identity: the camera track's size, the layer decision and what was last asked.

#include "MtLayerDebounce.h"

#include <QString>

// One remote camera tile's layer request state (each camera is asked for the layer its tile shows).
struct MtS54Tile
{
    int vidW = 0;
    int vidH = 0;
    MtLayerDebounce deb;
    QString sid;        // the track these values belong to
    int sentLayer = -2; // -2: nothing valid sent
    int sentFps = 0;    // 0: no cap asked
};
