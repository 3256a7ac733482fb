#pragma once
// A remote camera tile as the stage last placed it, in rounded points.

#include <QString>

struct MtTileBox
{
    QString id;
    int w = 0;
    int h = 0;
    bool stage = false; // at least half as tall as the stage

    bool operator==(const MtTileBox &) const = default;
};
