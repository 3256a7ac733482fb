/*
 * Reads typed fields from a JSON object without converting between types. A missing key and a
 * value of the wrong type look the same to the caller: both give the fallback or an empty result,
 * and hasNum is the way to tell a real number from a fallback. The list readers drop unfit
 * elements, and parse turns raw text into the value the others start from.
 */
#include "PgJ.h"

#include <QJsonArray>
#include <QJsonDocument>

QString PgJ::str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

double PgJ::num(const QJsonObject &o, const QString &key, double fallback)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

bool PgJ::hasNum(const QJsonObject &o, const QString &key)
{
    return o.value(key).isDouble();
}

bool PgJ::boolean(const QJsonObject &o, const QString &key, bool fallback)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

QJsonObject PgJ::obj(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isObject() ? v.toObject() : QJsonObject();
}

QList<QJsonObject> PgJ::arr(const QJsonObject &o, const QString &key)
{
    QList<QJsonObject> out;
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        // Skipping keeps the good elements but shifts indexes: [{"a":1}, 2, {}] gives two objects,
        // the second from index 2.
        if (e.isObject())
            out.append(e.toObject());
    }
    return out;
}

QStringList PgJ::strs(const QJsonObject &o, const QString &key)
{
    QStringList out;
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isString())
            out.append(e.toString());
    }
    return out;
}

QJsonValue PgJ::parse(const QByteArray &utf8)
{
    // The document parser takes only objects and arrays: wrap the text in an array and accept
    // it when exactly one value came out.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    // The text "1,2" parses as two elements and empty text as none, so both are refused. Undefined
    // marks the failure because a plain null is a valid result.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}
