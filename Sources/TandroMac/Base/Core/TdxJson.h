#pragma once
// Lenient, type-strict reads of received JSON: a missing key or a value of the wrong kind gives
// an empty value, the caller's default or no value, never an error. A text only from a string,
// a flag only from a boolean, a number only from a number. Pure; callable from any thread.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace TdxJson {

QString str(const QJsonObject &o, const QString &key);
double num(const QJsonObject &o, const QString &key, double fallback);
bool hasNum(const QJsonObject &o, const QString &key);
bool boolean(const QJsonObject &o, const QString &key, bool fallback);
std::optional<bool> flag(const QJsonObject &o, const QString &key);
// For peers that write flags and numbers either way: a number, or a flag as 1 or 0; finite and
// within +-1e9, so that no later conversion to an integer overflows; else the fallback.
double looseNum(const QJsonObject &o, const QString &key, double fallback);
// A flag, or a number whose whole part is not 0; else the fallback.
bool looseFlag(const QJsonObject &o, const QString &key, bool fallback);
// The object under key, else an empty object.
QJsonObject obj(const QJsonObject &o, const QString &key);
// The object under key, or none when it is missing or not an object.
std::optional<QJsonObject> object(const QJsonObject &o, const QString &key);
// The array's elements that are objects, in order.
QList<QJsonObject> arr(const QJsonObject &o, const QString &key);
// The array's elements that are strings, in order.
QStringList strs(const QJsonObject &o, const QString &key);
// The string elements of an array, in order.
QStringList strings(const QJsonArray &a);

// A service's "message": a text, or the texts of a list joined by separator; blank texts and
// other kinds are left out, so the result is empty when it holds none.
QString message(const QJsonObject &o, const QString &separator = QStringLiteral(", "));

// Parses a JSON text that may also be a bare number, string or literal; undefined when it is
// not JSON.
QJsonValue parse(const QByteArray &utf8);

} // namespace TdxJson
