#pragma once
// The base of the items that draw their picture through ShSceneArt: they have contents, and
// draw again when their size or the screen's pixel ratio changes. One that is hidden or wholly
// transparent draws nothing until it is shown (a window holds many such: hover veils, focus
// rings, the markers of rail items not selected).

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ShArtItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShArtItem(QQuickItem *parent = nullptr);

    // From the item's paint-node update: true while it shows nothing, and then it draws again
    // once it shows.
    bool waitsUnseen();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    bool m_waiting = false;
};
