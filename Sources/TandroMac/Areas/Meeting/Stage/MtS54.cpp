/*
 * Picks the simulcast layer that covers a tile's pixels, and gives that layer's size and log name.
 * chooseLayer takes the layer now in use as well, so a tile resized near a band's edge does not
 * flip between layers.
 */
#include "MtS54.h"

#include <algorithm>

namespace MtS54 {

int chooseLayer(int viewW, int viewH, int trackW, int trackH, int current)
{
    if (trackW <= 0 || trackH <= 0) {
        trackW = 1280;
        trackH = 720;
    }
    if (viewW <= 0 || viewH <= 0)
        return 1;
    const double shortSide = std::min(trackW, trackH);
    const double need = std::max(double(viewW) / trackW, double(viewH) / trackH) * shortSide;
    if (need <= 0)
        return 1;
    // A 640 x 360 view of a 1280 x 720 track needs 360 lines; 0.9 of that is 324, within the
    // half-size band. From layer 3 it stays at 3, as 1.15 * 324 = 372.6 exceeds 360.
    const double n = 0.9 * need;
    const auto band = [&](double x) {
        return x <= 0.25 * shortSide ? 1 : x <= 0.5 * shortSide ? 2 : 3;
    };
    const int wanted = band(n);
    if (current <= wanted)
        return wanted;
    // A tile keeps its higher layer until it is 15 % below that layer's band.
    return std::min({current, band(1.15 * n), 3});
}

tandro::room::VideoDimensions layerDims(int layer, int w, int h)
{
    if (w < 1 || h <= 0) {
        w = 1280;
        h = 720;
    }
    const int divisor = layer >= 3 ? 1 : layer == 2 ? 2 : 4;
    return {std::max(1, w / divisor), std::max(1, h / divisor)};
}

QString layerName(int layer)
{
    switch (layer) {
    case 0:
        return QStringLiteral("paused");
    case 1:
        return QStringLiteral("LOW");
    case 2:
        return QStringLiteral("MEDIUM");
    case 3:
        return QStringLiteral("HIGH");
    default:
        return QStringLiteral("?");
    }
}

} // namespace MtS54
