#pragma once
// The base of the items that draw their picture through ShSceneArt: they have contents, and
// draw again when their size or the screen's pixel ratio changes.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ShArtItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShArtItem(QQuickItem *parent = nullptr);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
};
