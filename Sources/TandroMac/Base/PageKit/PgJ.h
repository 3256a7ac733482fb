#pragma once
// Lenient JSON accessors for page code: a missing key or a value of the wrong kind gives a
// fixed empty value or the caller's default, never an error. Booleans are never numbers and
// numbers never booleans. Pure; callable from any thread.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class PgJ
{
public:
    static QString str(const QJsonObject &o, const QString &key);
    static double num(const QJsonObject &o, const QString &key, double fallback);
    static bool hasNum(const QJsonObject &o, const QString &key);
    static bool boolean(const QJsonObject &o, const QString &key, bool fallback);
    static QJsonObject obj(const QJsonObject &o, const QString &key);
    // The array's elements that are objects, in order.
    static QList<QJsonObject> arr(const QJsonObject &o, const QString &key);
    // The array's elements that are strings, in order.
    static QStringList strs(const QJsonObject &o, const QString &key);

    // Parses a JSON text that may also be a bare number, string or literal; undefined when
    // it is not JSON.
    static QJsonValue parse(const QByteArray &utf8);
};
