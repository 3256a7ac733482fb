#pragma once
// The app's own icon set: one vector drawing per symbol name that the views use, drawn on a
// 24 x 24 grid from SVG path data (strokes, fills and knock-outs). A name without a drawing
// has none; the glyph tables decide the fallback. Main thread only (the outlines are cached).

#include <QPainterPath>
#include <QString>
#include <QStringList>

class TdxSymbols
{
public:
    static constexpr qreal kGrid = 24;
    // Stroke widths on the grid for the regular and the bold weight.
    static constexpr qreal kRegular = 1.7;
    static constexpr qreal kBold = 2.5;

    static bool has(const QString &name);
    static QStringList names();
    // The filled outline on the grid; empty for an unknown name. Cached per name and width;
    // the build's table serves the widths it holds.
    static QPainterPath outline(const QString &name, qreal strokeWidth);
    // The outline made from the drawing, neither cached nor from the table.
    static QPainterPath built(const QString &name, qreal strokeWidth);
};
