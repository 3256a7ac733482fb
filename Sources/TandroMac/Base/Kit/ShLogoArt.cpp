/*
 * Paints the logo at the top left of the given bounds, sized by the shorter side, so 40 by 30
 * gives a logo of 30.
 */
#include "ShLogoArt.h"

#include "ShLogo.h"
#include "ShSceneArt.h"

#include <QPainter>

#include <algorithm>

ShLogoArt::ShLogoArt(QQuickItem *parent)
    : ShArtItem(parent)
{
}

QSGNode *ShLogoArt::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return ShSceneArt::whole(old, this, QStringLiteral("logo"), [](QPainter *painter, const QRectF &bounds) {
        painter->translate(bounds.topLeft());
        ShLogo::paint(painter, std::min(bounds.width(), bounds.height()));
    });
}
