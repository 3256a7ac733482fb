#pragma once
// Pure helpers of the Activity Center: the service's time texts, relative times and labels,
// recording states, kind symbols, the rows of a reply, and the per-user read marks kept in one
// text. Callable from any thread.

#include "PgEnv.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class PgActivityKit
{
public:
    using Mark = std::pair<QString, QString>;

    static std::optional<QDateTime> date(const QString &text);
    static QString ago(const QString &text, const QDateTime &now);
    static QString startLabel(const QDateTime &start, const QDateTime &now);
    static std::optional<qint64> day(const QString &text);
    static QString dueLabel(const QString &due, const QString &today);
    static QString recState(int flags, const QString &status);
    static QString kindSymbol(const QString &kind);
    static QList<QJsonObject> rows(const PgEnv &env, const QStringList &keys);

    static QString clean(const QString &text);
    static QList<Mark> parseRead(const QString &text);
    static QString joinRead(const QList<Mark> &marks);
    static QSet<QString> readSet(const QString &text, const QString &user);
    static QString addRead(const QString &text, const QString &user, const QStringList &ids, int cap);
};
