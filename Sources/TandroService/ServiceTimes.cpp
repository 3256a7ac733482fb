#include "ServiceTimes.h"

#include "TandroService.h"

#include <QLocale>
#include <QTimeZone>

namespace ServiceTimes {

bool ensureOrigin(TandroService &service, QString *error)
{
    if (service.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'origin'")))
        return true;
    if (service.db().exec(QStringLiteral("INSERT INTO meta (key, value) VALUES ('origin', ?)"),
                          {QString::number(toStored(service.now()))}))
        return true;
    if (error)
        *error = QStringLiteral("cannot record the database's first start");
    return false;
}

QDateTime origin(TandroService &service)
{
    const auto stored = service.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'origin'"));
    return stored ? fromStored(stored->toLongLong()) : fromStored(toStored(service.now()));
}

QDateTime seeded(TandroService &service, double minutes)
{
    return origin(service).addSecs(qint64(minutes * 60));
}

qint64 toStored(const QDateTime &when)
{
    return when.toSecsSinceEpoch();
}

QDateTime fromStored(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

bool moveOffsetsToInstants(TandroService &service, const QString &table, const QStringList &oldColumns,
                           const QStringList &newColumns)
{
    ServiceDb &db = service.db();
    if (oldColumns.isEmpty() || !db.hasColumn(table, oldColumns.first()))
        return true;
    const qint64 start = toStored(service.now());
    if (!db.begin())
        return false;
    for (qsizetype i = 0; i < oldColumns.size(); ++i) {
        // Names come from the code, never from a request.
        const bool ok =
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, oldColumns[i], newColumns[i])) &&
            db.exec(QStringLiteral("UPDATE %1 SET %2 = %2 + ? WHERE %2 IS NOT NULL").arg(table, newColumns[i]),
                    {start});
        if (!ok) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

QString iso(const QDateTime &when)
{
    return QLocale::c().toString(when.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDateTime> parse(const QString &text)
{
    const QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid() || when.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return when.toUTC();
}

QString formatMeetingId(const QString &id)
{
    if (id.size() != 10)
        return id;
    return id.left(3) + u' ' + id.mid(3, 3) + u' ' + id.mid(6);
}

} // namespace ServiceTimes
