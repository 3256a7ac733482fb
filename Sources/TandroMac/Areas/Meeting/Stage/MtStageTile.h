#pragma once
// What the stage layout and the layer requests read of one stage tile.

#include <QString>

struct MtStageTile
{
    QString id; // "__self__" for the local camera; a screen tile's id ends in "|screen"
    QString identity;
    bool isSelf = false;
    bool isScreen = false;
    bool hasVideo = false;
    double aspect = 16.0 / 9.0; // width / height of the video
};
