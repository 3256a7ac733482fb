#pragma once
// Times as the service stores them: absolute UTC instants in whole seconds since 1970, so a
// restart moves nothing. Seeded content is placed relative to the database's first start (its
// origin) once, when it is seeded, and keeps those instants from then on.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class TandroService;

namespace ServiceTimes {

// Records the first start of a new database; later starts keep it.
bool ensureOrigin(TandroService &service, QString *error);
// The first start of the database, in whole seconds.
QDateTime origin(TandroService &service);
// The origin plus a seed file's offset in minutes.
QDateTime seeded(TandroService &service, double minutes);

qint64 toStored(const QDateTime &when);
QDateTime fromStored(qint64 seconds);

// Databases that stored seconds from each start: each column is renamed and made absolute,
// counting from this start (where the older service showed them now).
bool moveOffsetsToInstants(TandroService &service, const QString &table, const QStringList &oldColumns,
                           const QStringList &newColumns);

// "yyyy-MM-ddTHH:mm:ss.zzzZ"
QString iso(const QDateTime &when);
// An ISO-8601 date and time with a zone ("Z" or an offset).
std::optional<QDateTime> parse(const QString &text);
// "123 456 7890" for a ten-digit meeting ID; other IDs as they are.
QString formatMeetingId(const QString &id);

} // namespace ServiceTimes
