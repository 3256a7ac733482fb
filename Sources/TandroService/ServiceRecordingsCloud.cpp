#include "ServiceRecordingsCloud.h"

#include "ServiceRecordingsMedia.h"
#include "ServiceRecordingsShare.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

#include <limits>

namespace ServiceRecordingsCloud {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS recording_trash (id TEXT PRIMARY KEY, deletedUtcSec INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS recording_media (id TEXT PRIMARY KEY, filePath TEXT NOT NULL, "
                   "sha256 TEXT NOT NULL DEFAULT '')"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS recording_transcripts (id TEXT PRIMARY KEY, text TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS recording_events (id TEXT NOT NULL, kind TEXT NOT NULL, "
                   "atUtcSec INTEGER NOT NULL)"),
};

constexpr int kMaxPageSize = 100;

QString roleIn(TandroService &s, const QString &userId, const QString &orgId)
{
    return s.db()
        .scalar(QStringLiteral("SELECT role FROM memberships WHERE userId = ? AND orgId = ?"), {userId, orgId})
        .value_or(QVariant())
        .toString()
        .toUpper();
}

// The academy a recording belongs to: its owner's.
QString orgOf(TandroService &s, const QString &id)
{
    return s.db()
        .scalar(QStringLiteral("SELECT u.activeOrg FROM recordings r JOIN users u ON u.id = r.ownerId WHERE r.id = ?"),
                {id})
        .value_or(QVariant())
        .toString();
}

bool inTrash(TandroService &s, const QString &id)
{
    return s.db().scalar(QStringLiteral("SELECT 1 FROM recording_trash WHERE id = ?"), {id}).has_value();
}

bool managesAny(TandroService &s, const QString &id, const QString &userId)
{
    const QString owner = s.db()
                              .scalar(QStringLiteral("SELECT ownerId FROM recordings WHERE id = ?"), {id})
                              .value_or(QVariant())
                              .toString();
    if (owner.isEmpty())
        return false;
    if (owner == userId)
        return true;
    const QString org = orgOf(s, id);
    const QString role = org.isEmpty() ? QString() : roleIn(s, userId, org);
    return role == u"OWNER" || role == u"ADMIN";
}

QJsonObject item(const QSqlQuery &q)
{
    const QString meetingId = q.value(1).toString();
    return QJsonObject{
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("topic"), q.value(2).toString()},
        {QStringLiteral("status"), q.value(3).toString()},
        {QStringLiteral("createdAt"), ServiceTimes::iso(ServiceTimes::fromStored(q.value(4).toLongLong()))},
        {QStringLiteral("meetingId"), meetingId},
        {QStringLiteral("durationSec"), q.value(5).toInt()},
        {QStringLiteral("host"), QJsonObject{{QStringLiteral("id"), q.value(6).toString()},
                                             {QStringLiteral("name"), q.value(7).toString()},
                                             {QStringLiteral("email"), q.value(8).toString()}}},
        {QStringLiteral("hasTranscript"), q.value(9).toBool()}};
}

const QString kItemColumns = QStringLiteral(
    "SELECT r.id, r.meetingId, r.topic, r.status, r.createdUtcSec, r.durationSec, u.id, u.name, u.email, "
    "EXISTS (SELECT 1 FROM recording_transcripts t WHERE t.id = r.id) "
    "FROM recordings r JOIN users u ON u.id = r.ownerId ");

ServiceReply academyList(TandroService &s, const ServiceRequest &req)
{
    const QString orgId = req.params.value(QStringLiteral("orgId"));
    const QString role = roleIn(s, req.userId, orgId);
    if (role != u"OWNER" && role != u"ADMIN")
        return ServiceReply::error(403, QStringLiteral("Only the academy's owners and admins see its recordings"));
    const bool transcripts = req.query.queryItemValue(QStringLiteral("view")) == u"transcripts";
    const int page = qMax(1, req.query.queryItemValue(QStringLiteral("page")).toInt());
    const int limit = qBound(1, req.query.queryItemValue(QStringLiteral("limit")).toInt(), kMaxPageSize);
    const QString where =
        QStringLiteral("WHERE u.activeOrg = ? AND r.id NOT IN (SELECT id FROM recording_trash)") +
        (transcripts ? QStringLiteral(" AND r.id IN (SELECT id FROM recording_transcripts)") : QString());
    const int total =
        s.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM recordings r JOIN users u ON u.id = r.ownerId ") + where,
                    {orgId})
            .value_or(0)
            .toInt();
    QSqlQuery q =
        s.db().query(kItemColumns + where + QStringLiteral(" ORDER BY r.createdUtcSec DESC, r.id LIMIT ? OFFSET ?"),
                     {orgId, limit, qint64(page - 1) * limit});
    QJsonArray items;
    while (q.next())
        items.append(item(q));
    return ServiceReply::json(QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("items"), items}});
}

ServiceReply sharedWithMe(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q = s.db().query(kItemColumns + QStringLiteral("WHERE r.ownerId <> ? AND r.id NOT IN (SELECT id FROM "
                                                             "recording_trash) ORDER BY r.createdUtcSec DESC, r.id"),
                               {req.userId});
    QJsonArray items;
    while (q.next()) {
        if (ServiceRecordingsShare::sharedWith(s, q.value(0).toString(), req.userId))
            items.append(item(q));
    }
    return ServiceReply::json(items);
}

// The recording with its transcript, for a caller already let see it.
ServiceReply withTranscript(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(kItemColumns + QStringLiteral("WHERE r.id = ?"), {id});
    if (!q.next())
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    QJsonObject out = item(q);
    const auto text = s.db().scalar(QStringLiteral("SELECT text FROM recording_transcripts WHERE id = ?"), {id});
    out.insert(QStringLiteral("transcript"), text ? text->toString() : QString());
    return ServiceReply::json(out);
}

ServiceReply one(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!mayView(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    return withTranscript(s, id);
}

// One recording of the academy with its transcript, for the academy's owners and admins.
ServiceReply academyOne(TandroService &s, const ServiceRequest &req)
{
    const QString orgId = req.params.value(QStringLiteral("orgId"));
    const QString id = req.params.value(QStringLiteral("id"));
    const QString role = roleIn(s, req.userId, orgId);
    if ((role != u"OWNER" && role != u"ADMIN") || orgOf(s, id) != orgId || inTrash(s, id))
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    return withTranscript(s, id);
}

ServiceReply trashList(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT r.id, r.topic, r.createdUtcSec FROM recordings r JOIN recording_trash t "
                                    "ON t.id = r.id WHERE r.ownerId = ? ORDER BY t.deletedUtcSec DESC, r.id"),
                     {req.userId});
    QJsonArray items;
    while (q.next())
        items.append(QJsonObject{
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("topic"), q.value(1).toString()},
            {QStringLiteral("createdAt"), ServiceTimes::iso(ServiceTimes::fromStored(q.value(2).toLongLong()))}});
    return ServiceReply::json(items);
}

ServiceReply moveToTrash(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (inTrash(s, id) || !managesAny(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    if (!s.db().exec(QStringLiteral("INSERT INTO recording_trash (id, deletedUtcSec) VALUES (?, ?)"),
                     {id, ServiceTimes::toStored(s.now())}))
        return s.storageFailure();
    return ServiceReply::noContent();
}

ServiceReply recover(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!inTrash(s, id) || !managesAny(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not in the Trash"));
    if (!s.db().exec(QStringLiteral("DELETE FROM recording_trash WHERE id = ?"), {id}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), id}});
}

constexpr int kMaxTitle = 200;
constexpr qint64 kStatsRangeSec = 30 * 24 * 3600;

ServiceReply stats(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!mayManage(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    const qint64 since = ServiceTimes::toStored(s.now()) - kStatsRangeSec;
    auto count = [&](const char *kind, bool recent) {
        return s.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM recording_events WHERE id = ? AND kind = ? AND atUtcSec >= ?"),
                    {id, QString::fromLatin1(kind), recent ? since : std::numeric_limits<qint64>::min()})
            .value_or(0)
            .toInt();
    };
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("totals"), QJsonObject{{QStringLiteral("views"), count("view", false)},
                                                           {QStringLiteral("downloads"), count("download", false)}}},
                    {QStringLiteral("range"), QJsonObject{{QStringLiteral("views"), count("view", true)},
                                                          {QStringLiteral("downloads"), count("download", true)}}}});
}

ServiceReply rename(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!mayManage(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    const std::optional<QJsonObject> body = req.jsonObject();
    const QString title = body ? body->value(QStringLiteral("title")).toString().trimmed() : QString();
    if (title.isEmpty())
        return ServiceReply::error(400, QStringLiteral("A recording needs a name"));
    if (title.size() > kMaxTitle)
        return ServiceReply::error(400, QStringLiteral("Names can be up to 200 characters"));
    if (std::any_of(title.begin(), title.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return ServiceReply::error(400, QStringLiteral("A name cannot hold control characters"));
    if (!s.db().exec(QStringLiteral("UPDATE recordings SET topic = ? WHERE id = ?"), {title, id}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("topic"), title}});
}

ServiceReply purge(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!inTrash(s, id) || !managesAny(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not in the Trash"));
    for (const char *table :
         {"recording_trash", "recording_media", "recording_transcripts", "recording_events", "recordings"}) {
        if (!s.db().exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(QLatin1StringView(table)), {id}))
            return s.storageFailure();
    }
    ServiceRecordingsShare::forget(s, id);
    return ServiceReply::noContent();
}

} // namespace

void install(TandroService &service)
{
    using A = TandroService::Access;
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/orgs/:orgId/recording-management"), A::Session,
                  [s](const ServiceRequest &r) { return academyList(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/orgs/:orgId/recording-management/:id"), A::Session,
                  [s](const ServiceRequest &r) { return academyOne(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/trash"), A::Session,
                  [s](const ServiceRequest &r) { return trashList(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/shared"), A::Session,
                  [s](const ServiceRequest &r) { return sharedWithMe(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/:id"), A::Session,
                  [s](const ServiceRequest &r) { return one(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/recordings/:id"), A::Session,
                  [s](const ServiceRequest &r) { return moveToTrash(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/:id/stats"), A::Session,
                  [s](const ServiceRequest &r) { return stats(*s, r); });
    service.route(QStringLiteral("PATCH"), QStringLiteral("/v1/recordings/:id/title"), A::Session,
                  [s](const ServiceRequest &r) { return rename(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/recordings/:id/recover"), A::Session,
                  [s](const ServiceRequest &r) { return recover(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/recordings/:id/permanent"), A::Session,
                  [s](const ServiceRequest &r) { return purge(*s, r); });
    ServiceRecordingsMedia::install(service);
    ServiceRecordingsShare::install(service);
}

bool ensureSchema(TandroService &service)
{
    // Older databases learn the media's digest; their files are hashed again when set.
    ServiceDb &db = service.db();
    return db.ensureSchema(kSchema) &&
           (db.hasColumn(QStringLiteral("recording_media"), QStringLiteral("sha256")) ||
            db.exec(QStringLiteral("ALTER TABLE recording_media ADD COLUMN sha256 TEXT NOT NULL DEFAULT ''"))) &&
           ServiceRecordingsShare::ensureSchema(service);
}

QByteArray fileDigest(const QString &filePath)
{
    QFile file(filePath);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file))
        return {};
    return digest.result().toHex();
}

bool setMedia(TandroService &service, const QString &id, const QString &filePath, const QByteArray &sha256Hex)
{
    const QByteArray digest = sha256Hex.isEmpty() ? fileDigest(filePath) : sha256Hex;
    if (digest.isEmpty())
        return false;
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO recording_media (id, filePath, sha256) VALUES (?, ?, ?)"),
        {id, filePath, QString::fromLatin1(digest)});
}

bool note(TandroService &service, const QString &id, const QString &kind)
{
    return service.db().exec(QStringLiteral("INSERT INTO recording_events (id, kind, atUtcSec) VALUES (?, ?, ?)"),
                             {id, kind, ServiceTimes::toStored(service.now())});
}

bool setTranscript(TandroService &service, const QString &id, const QString &text)
{
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO recording_transcripts (id, text) VALUES (?, ?)"),
                             {id, text});
}

void setLinkLifetime(TandroService &service, int seconds)
{
    ServiceRecordingsMedia::setLinkLifetime(service, seconds);
}

bool mayManage(TandroService &service, const QString &id, const QString &userId)
{
    return !inTrash(service, id) && managesAny(service, id, userId);
}

bool mayView(TandroService &service, const QString &id, const QString &userId)
{
    return mayManage(service, id, userId) ||
           (!inTrash(service, id) && ServiceRecordingsShare::sharedWith(service, id, userId));
}

} // namespace ServiceRecordingsCloud
