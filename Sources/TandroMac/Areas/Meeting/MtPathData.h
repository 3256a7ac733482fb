#pragma once
// The meeting's icon paths: the shell's path-data reader behind a cache of every string read,
// kept for the run. Any thread.

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace MtPathData {

// The path of the data in its own coordinates, read once per distinct string.
QPainterPath path(const QString &data);
// The path mapped from a box of the given size onto the rectangle, stretched to fill it; a box
// side of 0.001 or less counts as 0.001.
QPainterPath fitted(const QString &data, QSizeF box, const QRectF &rect);
// Strings read so far.
int cached();

} // namespace MtPathData
