#pragma once
// Reads SVG path data (M L H V C S A Z, either case, plus the "F0"/"F1" fill marker) into a
// QPainterPath in the text's own coordinates. Never fails: malformed text yields whatever
// could be read, and a text with nothing drawable yields an empty path.

#include <QPainterPath>
#include <QStringView>

class ShPathData
{
public:
    static QPainterPath path(QStringView text);
};
