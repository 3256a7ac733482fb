/*
 * Maps the shared role numbers to the names QML reads; the calling model names the id, the other
 * eleven are fixed.
 */
#include "MtTileRoles.h"

QHash<int, QByteArray> MtTileRoles::tileRoleNames(const QByteArray &idName)
{
    return {{IdRole, idName},           {IdentityRole, "identity"}, {NameRole, "name"},
            {IsSelfRole, "isSelf"},     {IsScreenRole, "isScreen"}, {MicOnRole, "micOn"},
            {HasVideoRole, "hasVideo"}, {SpeakingRole, "speaking"}, {QualityRole, "quality"},
            {TrackRole, "track"},       {AspectRole, "aspect"},     {PausedRole, "paused"}};
}
