#pragma once
// Reads received JSON strictly by type: a text only from a string, a flag only from a boolean.

#include <QJsonObject>
#include <QString>

#include <optional>

namespace MtJson {

inline QString str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

inline std::optional<bool> flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

inline std::optional<QJsonObject> object(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

} // namespace MtJson
