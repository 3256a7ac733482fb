#pragma once
// Symbol outlines made when the app is built, at the stroke widths most symbols are drawn with:
// making one from its drawing (strokes outlined, then united) cost the first frame more than
// all its other drawing. The build's tool writes the table from the same drawings.

#include <QPainterPath>
#include <QString>

#include <optional>

namespace TdxSymbolOutlines {

// The widths on the grid the table holds: the regular weight at 15 points and up, the small
// regular at 12 points, and the bold.
inline constexpr qreal kWidths[] = {1.7, 2.0, 2.5};

// The outline the build made for this name and width, if it made one.
std::optional<QPainterPath> find(const QString &name, qreal strokeWidth);

} // namespace TdxSymbolOutlines
