#pragma once
// Lenient field readers for remote-control messages: a wrong type gives the default.

#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>

namespace RmJson {

inline double num(const QJsonObject &o, const QString &key, double fallback)
{
    const QJsonValue v = o.value(key);
    double d = fallback;
    if (v.isBool())
        d = v.toBool() ? 1 : 0;
    else if (v.isDouble())
        d = v.toDouble();
    else
        return fallback;
    if (!std::isfinite(d))
        return fallback;
    // Bounded so that no later conversion to an integer can overflow.
    return std::clamp(d, -1e9, 1e9);
}

inline bool boolean(const QJsonObject &o, const QString &key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return std::trunc(v.toDouble()) != 0;
    return fallback;
}

inline QString str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace RmJson
