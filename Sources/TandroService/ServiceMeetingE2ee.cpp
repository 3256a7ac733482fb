#include "ServiceMeetingE2ee.h"

#include "ServiceFields.h"
#include "ServiceMeetingJoin.h"
#include "TandroService.h"

#include <QJsonDocument>
#include <QSqlQuery>

namespace ServiceMeetingE2ee {

namespace {

struct Mode
{
    QString mode = QStringLiteral("standard");
    qint64 rev = 0;
};

Mode modeOf(TandroService &s, const QString &meetingId)
{
    Mode m;
    QSqlQuery q = s.db().query(QStringLiteral("SELECT mode, rev FROM meeting_e2ee WHERE meetingId = ?"), {meetingId});
    if (q.next()) {
        m.mode = q.value(0).toString();
        m.rev = q.value(1).toLongLong();
    }
    return m;
}

ServiceReply refusal(int status, const QString &code, const QString &message)
{
    ServiceReply r = ServiceReply::error(status, message);
    QJsonObject body = QJsonDocument::fromJson(r.body).object();
    body.insert(QStringLiteral("code"), code);
    return ServiceReply::json(body, status);
}

ServiceReply switchMode(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    const auto host = s.db().scalar(QStringLiteral("SELECT hostId FROM meetings WHERE id = ?"), {id});
    if (!host)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (host->toString() != req.userId)
        return refusal(403, QStringLiteral("E2EE_HOST_ONLY"), QStringLiteral("Only the meeting's host can change this"));
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    const QJsonValue want = body->value(QStringLiteral("mode"));
    if (!want.isString() || (want.toString() != QLatin1String("e2ee") && want.toString() != QLatin1String("standard")))
        return ServiceReply::error(400, QStringLiteral("mode must be \"e2ee\" or \"standard\""));
    const Mode now = modeOf(s, id);
    Mode next{want.toString(), now.rev};
    if (next.mode != now.mode) {
        next.rev = now.rev + 1;
        if (!s.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_e2ee (meetingId, mode, rev) VALUES (?, ?, ?)"),
                         {id, next.mode, next.rev}))
            return s.storageFailure();
        // Everyone in the room hears the new mode from the service itself.
        ServiceMeetingJoin::sendToRoom(
            s, id,
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("e2ee_mode")},
                                      {QStringLiteral("mode"), next.mode},
                                      {QStringLiteral("rev"), next.rev}})
                .toJson(QJsonDocument::Compact));
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("mode"), next.mode}, {QStringLiteral("rev"), next.rev}});
}

} // namespace

QJsonObject clientSettings(TandroService &service, const QString &meetingId, bool host)
{
    const Mode m = modeOf(service, meetingId);
    QJsonObject client{{QStringLiteral("e2eeMode"), m.mode},
                       {QStringLiteral("e2eeCanToggle"), host},
                       {QStringLiteral("e2ee"), m.mode == QLatin1String("e2ee")}};
    if (!host)
        client.insert(QStringLiteral("e2eeLockReason"), QStringLiteral("HOST_ONLY"));
    return client;
}

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/e2ee"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return switchMode(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    return service.db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_e2ee (meetingId TEXT PRIMARY KEY, "
                                            "mode TEXT NOT NULL, rev INTEGER NOT NULL)"));
}

} // namespace ServiceMeetingE2ee
