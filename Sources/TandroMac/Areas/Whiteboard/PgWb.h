#pragma once
// The board's JSON codec, element ids and orders, and geometry; its operations are PgWbOp's.
// Pure functions over PgWbDoc values; only newId shares state (a locked counter).

#include "PgWbDoc.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace PgWb {

// Texts above this are refused unread: a stored board is at most 5 MB, a live one at most
// 400 parts of 20,480 bytes.
inline constexpr qsizetype kMaxTextBytes = 8192000;

// ---- codec
QString toJson(const PgWbDoc &doc);
// The same board without the keys a reader takes by default: for the live wire, where size is time.
QString toShortJson(const PgWbDoc &doc);
bool fromJson(const QString &text, PgWbDoc &doc);
bool fromJson(const QByteArray &utf8, PgWbDoc &doc);
// The same from an already parsed value.
bool fromJsonValue(const QJsonValue &root, PgWbDoc &doc);
std::optional<PgWbElement> element(const QJsonValue &v);
void putStr(QString &out, const QString &s);
void putNum(QString &out, double x);
void putElement(QString &out, const PgWbElement &e);
// Only the keys whose values differ from a reader's defaults; reads back the same element.
void putElementShort(QString &out, const PgWbElement &e);
std::optional<quint32> parseColor(const QJsonValue &v);
QString newId(const QString &user);
QList<int> zOrder(const PgWbDoc &doc);
QList<int> drawOrder(const PgWbDoc &doc);
// The text parsed as one JSON value (object or array); undefined when it is not JSON or too big.
QJsonValue parse(const QString &text);
QJsonValue parse(const QByteArray &utf8);

// ---- geometry
PgWbBox geomBox(const PgWbElement &e);
PgWbBox docBounds(const PgWbDoc &doc);
double distPolyline(const QList<PgWbPt> &pts, double x, double y);
QString hitTest(const PgWbDoc &doc, double x, double y, double tol);
QStringList hitRect(const PgWbDoc &doc, PgWbBox r);
QStringList eraseAt(const PgWbDoc &doc, double x, double y, double r);
void move(PgWbElement &e, double dx, double dy);
void resize(PgWbElement &e, PgWbBox box);
QList<PgWbPt> smooth(const QList<PgWbPt> &pts);
QList<PgWbPt> rdp(const QList<PgWbPt> &pts, double eps);

} // namespace PgWb
