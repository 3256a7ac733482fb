/*
 * Hands the name to PgAvatarKit::initials with this editor's own split rules.
 */
#include "PgWbAvatarKit.h"

#include "PgAvatarKit.h"

PgWbAvatarKit::PgWbAvatarKit(QObject *parent)
    : QObject(parent)
{
}

QString PgWbAvatarKit::initials(const QString &name)
{
    return PgAvatarKit::initials(name, {U" ._-", U'@', false});
}
