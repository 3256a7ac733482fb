/*
 * Adapts the effects library to the settings' own catalogue interface, copying just the id and
 * name of each item, so the settings need not know the library's types.
 */
#pragma once
// The settings' effect grids list the effects library's catalogue.

#include "FxCatalog.h"
#include "StFxCatalog.h"

class ShFxCatalog final : public StFxCatalog
{
public:
    QList<StFxItem> items(Kind kind) const override
    {
        QList<StFxItem> out;
        for (const FxItem &item : FxCatalog::items(libraryKind(kind)))
            out.append({item.itemId, item.name});
        return out;
    }

private:
    static FxKind libraryKind(Kind kind)
    {
        // There is no default case, so a compiler can warn when a new kind is added without a
        // mapping.
        switch (kind) {
        case Avatars:
            return FxKind::avatar;
        case Frames:
            return FxKind::frame;
        case Props:
            return FxKind::prop;
        case Animals:
            return FxKind::animal;
        case Brows:
            return FxKind::brow;
        case Moustaches:
            return FxKind::moustache;
        }
        // Reached only by a value outside the listed kinds, which is then treated as an avatar.
        return FxKind::avatar;
    }
};
