#pragma once
// The roles of a tile row, one numbering and one set of names for the session's tile list and
// the stage's placed tiles: the stage reads the list by these names and shows the same fields
// under them, so a role added or renamed in one place reaches both.

#include <QByteArray>
#include <QHash>

struct MtTileRoles
{
    enum Role {
        IdRole = Qt::UserRole + 1,
        IdentityRole,
        NameRole,
        IsSelfRole,
        IsScreenRole,
        MicOnRole,
        HasVideoRole,
        SpeakingRole,
        QualityRole,
        TrackRole,
        AspectRole,
        PausedRole,
        FirstOwnRole // a model's roles beyond the tile's start here
    };

    // The tile's roles by name, the id's under `idName` ("id" is no property name in a delegate).
    static QHash<int, QByteArray> tileRoleNames(const QByteArray &idName);
};
