#pragma once
// How one placed tile is drawn: background, avatar, name chip and video fit.

#include <QtGlobal>

struct MtTileLook
{
    bool boxed = true;     // own rounded background and speaking ring
    qreal avatarSide = 56; // points
    bool circle = false;   // round avatar, else a rounded square
    qreal chipMargin = 4;  // name chip inset from the leading and bottom edges
    bool fit = false;      // letterbox the video instead of cropping it

    bool operator==(const MtTileLook &) const = default;
};
