/*
 * Draws the logo at any size from fixed vector data. paint() fills the rounded plate first, then
 * scales the painter to the 64-unit canvas and fills the layers over it. The plate's geometry is
 * also available alone, in the caller's units.
 */
#include "ShLogo.h"

#include "ShPathData.h"
#include "TdxArt.h"
#include "TdxTheme.h"

#include <QPainter>
#include <QPainterPath>

ShLogo::ShLogo(QObject *parent)
    : QObject(parent)
{
}

// Each row pairs a colour with its path by position, so reordering the colour array recolours the
// facets. Coordinates are canvas units, and some rows hold two triangles that share one colour.
const QList<ShLogo::Layer> &ShLogo::layers()
{
    // Facets of a "T": the bar from the left tip to the right tip, then the stem downwards.
    static const QList<Layer> list = {
        {TdxArt::kLogoFacets[0], QStringLiteral("F0M5.7 14.0L18.0 11.6L9.1 22.4ZM18.0 11.6L31.0 18.0L9.1 22.4Z")},
        {TdxArt::kLogoFacets[1], QStringLiteral("F0M18.0 11.6L31.0 10.8L31.0 18.0Z")},
        {TdxArt::kLogoFacets[2], QStringLiteral("F0M31.0 10.8L44.0 11.6L31.0 18.0Z")},
        {TdxArt::kLogoFacets[3], QStringLiteral("F0M44.0 11.6L56.4 14.0L53.0 22.4Z")},
        {TdxArt::kLogoFacets[4], QStringLiteral("F0M44.0 11.6L53.0 22.4L31.0 18.0Z")},
        {TdxArt::kLogoFacets[5], QStringLiteral("F0M9.1 22.4L31.0 18.0L24.0 23.0Z")},
        {TdxArt::kLogoFacets[6], QStringLiteral("F0M24.0 23.0L31.0 18.0L40.0 23.0Z")},
        {TdxArt::kLogoFacets[7], QStringLiteral("F0M31.0 18.0L53.0 22.4L40.0 23.0Z")},
        {TdxArt::kLogoFacets[8], QStringLiteral("F0M24.0 23.0L40.0 23.0L31.0 30.5Z")},
        {TdxArt::kLogoFacets[9], QStringLiteral("F0M24.0 23.0L31.0 30.5L25.0 38.0ZM40.0 23.0L39.0 38.0L31.0 30.5Z")},
        {TdxArt::kLogoFacets[10], QStringLiteral("F0M25.0 38.0L31.0 30.5L31.0 45.5ZM31.0 30.5L39.0 38.0L31.0 45.5Z")},
        {TdxArt::kLogoFacets[11], QStringLiteral("F0M25.0 38.0L31.0 45.5L27.5 53.3ZM39.0 38.0L36.5 53.3L31.0 45.5Z")},
        {TdxArt::kLogoFacets[12], QStringLiteral("F0M27.5 53.3L31.0 45.5L36.5 53.3Z")},
    };
    return list;
}

QColor ShLogo::plateColor()
{
    return TdxTheme::rgb(TdxArt::kLogoPlate);
}

QRectF ShLogo::plate(qreal size)
{
    // Multiplying before dividing by the canvas keeps the proportions: size 128 gives a plate at
    // 4, 4 with edge 120, and plateRadius() gives 29.
    return QRectF(size * 2 / kCanvas, size * 2 / kCanvas, size * 60 / kCanvas, size * 60 / kCanvas);
}

qreal ShLogo::plateRadius(qreal size)
{
    return size * 14.5 / kCanvas;
}

void ShLogo::paint(QPainter *painter, qreal size)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(plateColor());
    painter->drawRoundedRect(plate(size), plateRadius(size), plateRadius(size));
    // Must come after the plate, whose rectangle is already in the caller's units and would be
    // scaled twice. At size 128 the factor is 2, so the left tip at x 5.7 lands at 11.4.
    painter->scale(size / kCanvas, size / kCanvas);
    for (const Layer &layer : layers()) {
        QPainterPath path = ShPathData::path(layer.data);
        path.setFillRule(Qt::OddEvenFill);
        painter->fillPath(path, TdxTheme::rgb(layer.color));
    }
    // Undoes the scale, pen, brush and render hint, so the caller's painter is left as it was.
    painter->restore();
}
