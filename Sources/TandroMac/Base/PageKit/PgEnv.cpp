#include "PgEnv.h"

#include "PgJ.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Top-level fragments (a bare number or string) parse too; they are neither object nor array.
QJsonValue parse(const QString &body)
{
    return PgJ::parse(body.toUtf8());
}

} // namespace

QJsonObject PgEnv::obj() const
{
    const QJsonValue v = parse(body);
    return v.isObject() ? v.toObject() : QJsonObject();
}

QJsonArray PgEnv::arr() const
{
    const QJsonValue v = parse(body);
    return v.isArray() ? v.toArray() : QJsonArray();
}

QList<QJsonObject> PgEnv::items() const
{
    const QJsonArray top = arr();
    if (!top.isEmpty()) {
        QList<QJsonObject> out;
        for (const QJsonValue &v : top) {
            if (v.isObject())
                out.append(v.toObject());
        }
        return out;
    }
    return PgJ::arr(obj(), QStringLiteral("items"));
}
