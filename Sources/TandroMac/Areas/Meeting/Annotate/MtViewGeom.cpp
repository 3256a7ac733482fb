/*
 * Computes where a shared picture lies in its tile and converts points between the tile and the
 * canvas over the picture. make() fits the picture, derives the magnification and limits the pan;
 * toCanvas() and toTile() then use those results and need the same tile size.
 */
#include "MtViewGeom.h"

#include <algorithm>

QSizeF MtViewGeom::pictureSize(QSize trackSize, double aspect)
{
    if (trackSize.width() >= 1 && trackSize.height() >= 1)
        return QSizeF(trackSize);
    if (aspect > 0)
        return {1280, 1280 / aspect};
    return {};
}

MtViewGeom MtViewGeom::make(QSizeF tile, QSizeF picture, double zoom, double panX, double panY, double scale)
{
    MtViewGeom g;
    const double W = tile.width(), H = tile.height(), pw = picture.width(), ph = picture.height();
    if (std::min({W, H, pw, ph}) <= 0)
        return g;
    const double fit = std::min(H / ph, W / pw);
    g.cw = pw * fit;
    g.ch = ph * fit;
    // z is relative to the fitted size. A 1920-wide picture fitted to 960 points at zoom 1 and
    // scale 2 gives 1920 / 2 / 960 = 1.
    g.z = zoom > 0 ? (pw / (scale > 0 ? scale : 1)) * zoom / g.cw : 1;
    // Half of what sticks out of the tile is the furthest the picture may shift; with nothing
    // sticking out the limit is 0 and the picture stays centred.
    const double ox = std::max((g.cw * g.z - W) / 2, 0.0);
    const double oy = std::max((g.ch * g.z - H) / 2, 0.0);
    g.panX = std::clamp(panX, -ox, ox);
    g.panY = std::clamp(panY, -oy, oy);
    g.ready = true;
    return g;
}

QPointF MtViewGeom::holdPan(QSizeF tile, QSizeF picture, double z, QPointF pan)
{
    MtViewGeom g = make(tile, picture, 0, 0, 0, 1);
    if (!g.ready)
        return {};
    const double ox = std::max((g.cw * z - tile.width()) / 2, 0.0);
    const double oy = std::max((g.ch * z - tile.height()) / 2, 0.0);
    return {std::clamp(pan.x(), -ox, ox), std::clamp(pan.y(), -oy, oy)};
}

QPointF MtViewGeom::toCanvas(QPointF tilePoint, QSizeF tile) const
{
    const QPointF centre(tile.width() / 2 + panX, tile.height() / 2 + panY);
    // In a 960 by 540 tile filled by the picture, with z 2 and no pan, the tile's corner (0, 0)
    // maps to canvas (240, 135).
    return (tilePoint - centre) / (z > 0 ? z : 1) + QPointF(cw / 2, ch / 2);
}

QPointF MtViewGeom::toTile(QPointF canvasPoint, QSizeF tile) const
{
    const QPointF centre(tile.width() / 2 + panX, tile.height() / 2 + panY);
    return (canvasPoint - QPointF(cw / 2, ch / 2)) * z + centre;
}
