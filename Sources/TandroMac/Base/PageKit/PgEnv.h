#pragma once
// The result of one page request: status (200 for any success, 0 for no answer), success flag
// and the body text, with lenient JSON views that parse the body afresh on every access.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct PgEnv
{
    int status = 0;
    bool ok = false;
    QString body;

    // The body when it is an object, else an empty object.
    QJsonObject obj() const;
    // The body when it is an array, else an empty list.
    QJsonArray arr() const;
    // The objects of a top-level array; only when that array is empty (or missing), the
    // objects of the envelope's "items".
    QList<QJsonObject> items() const;
};
