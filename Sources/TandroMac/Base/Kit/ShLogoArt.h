#pragma once
// The app logo as one picture: the plate and its layers, filling the item's square.

#include "ShArtItem.h"

class ShLogoArt : public ShArtItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ShLogoArt(QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
};
