/*
 * Each read looks its key up once, checks the kind of the value and converts only on a match, so a
 * missing key, which arrives as undefined, takes the same path as a value of the wrong kind. The
 * loose variants also let booleans and numbers stand for each other. The list reads skip elements
 * of the wrong kind, and strs() and message() share strings() for that.
 */
#include "TdxJson.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace TdxJson {

QString str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

double num(const QJsonObject &o, const QString &key, double fallback)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

bool hasNum(const QJsonObject &o, const QString &key)
{
    return o.value(key).isDouble();
}

bool boolean(const QJsonObject &o, const QString &key, bool fallback)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

// Keeps a missing flag apart from one that is false, which boolean() cannot do once it has put in
// the fallback.
std::optional<bool> flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

double looseNum(const QJsonObject &o, const QString &key, double fallback)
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
    // Large values are clamped rather than refused: 5e12 gives 1e9, while a value that is not
    // finite gives the fallback.
    return std::clamp(d, -1e9, 1e9);
}

bool looseFlag(const QJsonObject &o, const QString &key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isBool())
        return v.toBool();
    // Truncation goes toward zero, so 0.9 and -0.5 read as false, 1.2 and -1 as true.
    if (v.isDouble())
        return std::trunc(v.toDouble()) != 0;
    return fallback;
}

QJsonObject obj(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isObject() ? v.toObject() : QJsonObject();
}

std::optional<QJsonObject> object(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

QList<QJsonObject> arr(const QJsonObject &o, const QString &key)
{
    QList<QJsonObject> out;
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isObject())
            out.append(e.toObject());
    }
    return out;
}

QStringList strings(const QJsonArray &a)
{
    QStringList out;
    for (const QJsonValue &e : a) {
        if (e.isString())
            out.append(e.toString());
    }
    return out;
}

QStringList strs(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isArray() ? strings(v.toArray()) : QStringList();
}

QString message(const QJsonObject &o, const QString &separator)
{
    const QJsonValue m = o.value(QStringLiteral("message"));
    // The trimming only tests for blank text; a text with content comes back with its outer
    // spaces.
    if (m.isString())
        return m.toString().trimmed().isEmpty() ? QString() : m.toString();
    QStringList parts;
    if (m.isArray()) {
        for (const QString &s : strings(m.toArray())) {
            if (!s.trimmed().isEmpty())
                parts.append(s);
        }
    }
    return parts.join(separator);
}

QJsonValue parse(const QByteArray &utf8)
{
    // The document parser takes only objects and arrays: wrap the text in an array and accept
    // it when exactly one value came out.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    // Empty input wraps to an array of none and "1,2" to an array of two; both parse without
    // error, so the size check is what refuses them.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

} // namespace TdxJson
