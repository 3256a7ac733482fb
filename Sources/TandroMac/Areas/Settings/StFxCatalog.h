#pragma once
// What the Video page's effect grids can offer: the avatars, frames, props, animal faces and
// studio-look shapes of the effects engine. Without an engine the catalogue lists none and each
// grid says why; the app installs the engine's catalogue once at start.

#include <QList>
#include <QString>

struct StFxItem
{
    QString id;
    QString name;
    bool operator==(const StFxItem &) const = default;
};

class StFxCatalog
{
public:
    enum Kind { Avatars, Frames, Props, Animals, Brows, Moustaches };
    virtual ~StFxCatalog() = default;
    // In the grid's order; brow and moustache shapes are addressed by position.
    virtual QList<StFxItem> items(Kind kind) const = 0;
};
