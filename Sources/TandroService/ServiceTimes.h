#pragma once
// Times of the seeded content: stored as offsets in seconds from the moment the service started,
// so a demo meeting always starts a few minutes after the service does, whatever the database's age.

#include <QDateTime>
#include <QString>

#include <optional>

class TandroService;

namespace ServiceTimes {

// When this service instance started; fixed at its first use, which route installation makes.
QDateTime origin(TandroService &service);
QDateTime at(TandroService &service, qint64 offsetSec);
qint64 offsetOf(TandroService &service, const QDateTime &when);
// "yyyy-MM-ddTHH:mm:ss.zzzZ"
QString iso(const QDateTime &when);
// An ISO-8601 date and time with a zone ("Z" or an offset).
std::optional<QDateTime> parse(const QString &text);
// "123 456 7890" for a ten-digit meeting ID; other IDs as they are.
QString formatMeetingId(const QString &id);

} // namespace ServiceTimes
