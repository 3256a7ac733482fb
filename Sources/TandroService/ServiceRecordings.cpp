#include "ServiceRecordings.h"

#include "ServiceRecordingsCloud.h"
#include "ServiceSeed.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace ServiceRecordings {

namespace {

// Times are UTC instants (see ServiceTimes); until readyUtcSec a recording reads as processing.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS recordings (id TEXT PRIMARY KEY, ownerId TEXT NOT NULL, "
                   "meetingId TEXT NOT NULL DEFAULT '', topic TEXT NOT NULL DEFAULT '', "
                   "status TEXT NOT NULL DEFAULT 'ready', createdUtcSec INTEGER NOT NULL, "
                   "durationSec INTEGER NOT NULL DEFAULT 0, readyUtcSec INTEGER)"),
};

ServiceReply mine(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q = s.db().query(
        QStringLiteral(
            "SELECT r.id, r.meetingId, r.topic, r.status, r.createdUtcSec, r.durationSec, "
            "r.readyUtcSec, r.ownerId, u.name, EXISTS (SELECT 1 FROM recording_transcripts t WHERE t.id = r.id) "
            "FROM recordings r LEFT JOIN users u ON u.id = r.ownerId "
            "WHERE r.ownerId = ? AND r.id NOT IN (SELECT id FROM recording_trash) ORDER BY r.createdUtcSec DESC, r.id"),
        {req.userId});
    const QDateTime now = s.now();
    QJsonArray list;
    while (q.next()) {
        QString status = q.value(3).toString();
        if (!q.value(6).isNull() && now < ServiceTimes::fromStored(q.value(6).toLongLong()))
            status = QStringLiteral("processing");
        const QString meetingId = q.value(1).toString();
        list.append(QJsonObject{
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("topic"), q.value(2).toString()},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdAt"), ServiceTimes::iso(ServiceTimes::fromStored(q.value(4).toLongLong()))},
            {QStringLiteral("meetingId"), meetingId},
            {QStringLiteral("meetingNumber"), ServiceTimes::formatMeetingId(meetingId)},
            {QStringLiteral("durationSec"), q.value(5).toInt()},
            {QStringLiteral("creatorId"), q.value(7).toString()},
            {QStringLiteral("creatorName"), q.value(8).toString()},
            {QStringLiteral("hasTranscript"), q.value(9).toBool()}});
    }
    return ServiceReply::json(list);
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/mine"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return mine(*s, r); });
    ServiceRecordingsCloud::install(service);
    // Seed sections are process-wide; every service instance shares this one.
    static const bool seeded = [] {
        ServiceSeed::addSection(&ServiceRecordings::seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema) && ServiceRecordingsCloud::ensureSchema(service) &&
           ServiceTimes::moveOffsetsToInstants(service, QStringLiteral("recordings"),
                                               {QStringLiteral("createdOffsetSec"), QStringLiteral("readyOffsetSec")},
                                               {QStringLiteral("createdUtcSec"), QStringLiteral("readyUtcSec")});
}

bool add(TandroService &service, const Recording &recording)
{
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO recordings (id, ownerId, meetingId, topic, status, createdUtcSec, "
                       "durationSec) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {recording.id, recording.ownerId, recording.meetingId, recording.topic, recording.status,
         ServiceTimes::toStored(recording.createdAt), recording.durationSec});
}

void setStatus(TandroService &service, const QString &id, const QString &status)
{
    service.db().exec(QStringLiteral("UPDATE recordings SET status = ?, readyUtcSec = NULL WHERE id = ?"),
                      {status, id});
}

bool setReadyAt(TandroService &service, const QString &id, const QDateTime &readyAt)
{
    return service.db().write(QStringLiteral("UPDATE recordings SET readyUtcSec = ? WHERE id = ?"),
                              {ServiceTimes::toStored(readyAt), id}) == 1;
}

bool seed(TandroService &service, const QJsonObject &seed, QString *error)
{
    for (const QJsonValue &v : seed.value(QStringLiteral("recordings")).toArray()) {
        const QJsonObject r = v.toObject();
        const QJsonValue readyIn = r.value(QStringLiteral("readyInMin"));
        if (!service.db().exec(
                QStringLiteral("INSERT INTO recordings (id, ownerId, meetingId, topic, status, createdUtcSec, "
                               "durationSec, readyUtcSec) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("ownerId")).toString(),
                 r.value(QStringLiteral("meetingId")).toString(), r.value(QStringLiteral("topic")).toString(),
                 r.value(QStringLiteral("status")).toString(QStringLiteral("ready")),
                 ServiceTimes::toStored(
                     ServiceTimes::seeded(service, r.value(QStringLiteral("createdInMin")).toDouble())),
                 r.value(QStringLiteral("durationSec")).toInt(),
                 readyIn.isDouble()
                     ? QVariant(ServiceTimes::toStored(ServiceTimes::seeded(service, readyIn.toDouble())))
                     : QVariant()})) {
            if (error)
                *error = QStringLiteral("bad recording in the seed");
            return false;
        }
        const QString transcript = r.value(QStringLiteral("transcript")).toString();
        if (!transcript.isEmpty() &&
            !ServiceRecordingsCloud::setTranscript(service, r.value(QStringLiteral("id")).toString(), transcript)) {
            if (error)
                *error = QStringLiteral("bad transcript in the seed");
            return false;
        }
    }
    return true;
}

} // namespace ServiceRecordings
