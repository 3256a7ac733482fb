#include "ServiceNotes.h"

#include "ServiceSeed.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace ServiceNotes {

namespace {

// Times are UTC instants (see ServiceTimes).
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS notes (id TEXT PRIMARY KEY, ownerId TEXT NOT NULL, "
                   "title TEXT NOT NULL DEFAULT '', meetingId TEXT NOT NULL DEFAULT '', "
                   "createdUtcSec INTEGER NOT NULL)"),
};

ServiceReply list(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT id, title, meetingId, createdUtcSec FROM notes "
                                              "WHERE ownerId = ? ORDER BY createdUtcSec DESC, id"),
                               {req.userId});
    QJsonArray notes;
    while (q.next()) {
        const QString at = ServiceTimes::iso(ServiceTimes::fromStored(q.value(3).toLongLong()));
        notes.append(QJsonObject{{QStringLiteral("id"), q.value(0).toString()},
                                 {QStringLiteral("title"), q.value(1).toString()},
                                 {QStringLiteral("meetingId"), q.value(2).toString()},
                                 {QStringLiteral("createdAt"), at},
                                 {QStringLiteral("updatedAt"), at}});
    }
    return ServiceReply::json(notes);
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/notes"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return list(*s, r); });
    // Seed sections are process-wide; every service instance shares this one.
    static const bool seeded = [] {
        ServiceSeed::addSection(&ServiceNotes::seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema) &&
           ServiceTimes::moveOffsetsToInstants(service, QStringLiteral("notes"), {QStringLiteral("createdOffsetSec")},
                                               {QStringLiteral("createdUtcSec")});
}

bool add(TandroService &service, const QString &id, const QString &ownerId, const QString &title,
         const QDateTime &createdAt)
{
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO notes (id, ownerId, title, createdUtcSec) VALUES (?, ?, ?, ?)"),
        {id, ownerId, title, ServiceTimes::toStored(createdAt)});
}

bool seed(TandroService &service, const QJsonObject &seed, QString *error)
{
    for (const QJsonValue &v : seed.value(QStringLiteral("notes")).toArray()) {
        const QJsonObject n = v.toObject();
        if (!service.db().exec(
                QStringLiteral("INSERT INTO notes (id, ownerId, title, meetingId, createdUtcSec) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {n.value(QStringLiteral("id")).toString(), n.value(QStringLiteral("ownerId")).toString(),
                 n.value(QStringLiteral("title")).toString(), n.value(QStringLiteral("meetingId")).toString(),
                 ServiceTimes::toStored(
                     ServiceTimes::seeded(service, n.value(QStringLiteral("createdInMin")).toDouble()))})) {
            if (error)
                *error = QStringLiteral("bad note in the seed");
            return false;
        }
    }
    return true;
}

} // namespace ServiceNotes
