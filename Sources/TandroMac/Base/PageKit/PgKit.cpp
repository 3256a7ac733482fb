/*
 * Opens and parses devices.json inside the call and keeps no copy; an unreadable file, broken
 * JSON, a root that is not an object and a non-boolean value all end in false.
 */
#include "PgKit.h"

#include "PgJ.h"

#include "TdxPaths.h"

#include <QFile>
#include <QJsonDocument>

bool PgKit::startWithVideo()
{
    QFile file(TdxPaths::appFile(QStringLiteral("devices.json")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    return PgJ::boolean(doc.object(), QStringLiteral("startWithVideo"), false);
}
