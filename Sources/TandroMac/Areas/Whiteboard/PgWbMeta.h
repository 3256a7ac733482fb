#pragma once
// One entry of the board list as the service lists it.

#include <QString>

struct PgWbMeta
{
    QString id;
    QString title;
    QString ownerId;
    QString ownerName;
    QString createdAt;
    QString updatedAt;
    QString updatedByName;
    bool starred = false;
    bool trashed = false;
    bool mine = true;
    bool shared = false;
    QString thumb;
    bool operator==(const PgWbMeta &) const = default;
};
