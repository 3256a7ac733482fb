#pragma once
// Where a remote share's picture sits in its tile: fitted, magnified by the viewer's zoom about
// its centre and shifted by the pan, held so the picture never leaves a gap it could fill; and
// the mapping between tile points and the drawing canvas laid over the picture.

#include <QPointF>
#include <QSize>
#include <QSizeF>

struct MtViewGeom
{
    double cw = 0; // the fitted picture, before zoom, in points
    double ch = 0;
    double z = 1;
    double panX = 0;
    double panY = 0;
    bool ready = false;

    // The picture in pixels: the track's size, else 1280 wide at the tile's aspect, else none.
    static QSizeF pictureSize(QSize trackSize, double aspect);
    // zoom 0 fits; v shows v device pixels per picture pixel at that backing scale.
    static MtViewGeom make(QSizeF tile, QSizeF picture, double zoom, double panX, double panY, double scale);
    // The wanted pan held so a picture magnified z times over its fit never leaves the tile's
    // edges bare; centred where it is no larger than the tile.
    static QPointF holdPan(QSizeF tile, QSizeF picture, double z, QPointF pan);

    // A tile point to the canvas's own coordinates (0...cw by 0...ch) and back.
    QPointF toCanvas(QPointF tilePoint, QSizeF tile) const;
    QPointF toTile(QPointF canvasPoint, QSizeF tile) const;
};
