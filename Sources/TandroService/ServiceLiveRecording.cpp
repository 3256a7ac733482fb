#include "ServiceLiveRecording.h"

#include "ServiceMeetingHost.h"
#include "ServiceMeetingJoin.h"
#include "TandroService.h"

#include <QJsonDocument>

namespace ServiceLiveRecording {

namespace {

const QStringList kSchema = {
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS meeting_recording_live (meetingId TEXT PRIMARY KEY, json TEXT NOT NULL)"),
};

QJsonObject metaOf(TandroService &s, const QString &meetingId)
{
    const auto v =
        s.db().scalar(QStringLiteral("SELECT json FROM meeting_recording_live WHERE meetingId = ?"), {meetingId});
    return v ? QJsonDocument::fromJson(v->toString().toUtf8()).object() : QJsonObject();
}

template <typename F> ServiceReply asHost(TandroService &s, const ServiceRequest &req, F then)
{
    const QString meetingId = req.params.value(QStringLiteral("id"));
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM meetings WHERE id = ?"), {meetingId}))
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (!ServiceMeetingHost::mayHost(s, meetingId, req.userId))
        return ServiceReply::error(403, QStringLiteral("Only the meeting's host or a co-host can do this"));
    return then(meetingId);
}

bool flag(const QJsonObject &o, const QString &key)
{
    return o.value(key).toBool(false);
}

ServiceReply tellRoom(TandroService &s, const QString &meetingId, const QJsonObject &meta)
{
    ServiceMeetingJoin::sendToRoom(s, meetingId,
                                   QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("recording")},
                                                             {QStringLiteral("recording"), meta}})
                                       .toJson(QJsonDocument::Compact));
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

ServiceReply answer(TandroService &s, const ServiceRequest &req, bool start)
{
    return asHost(s, req, [&](const QString &meetingId) {
        QJsonObject meta = metaOf(s, meetingId);
        meta.insert(QStringLiteral("pendingConfirm"), false);
        meta.insert(start ? QStringLiteral("active") : QStringLiteral("declined"), true);
        if (!setMeta(s, meetingId, meta))
            return s.storageFailure();
        if (start)
            ServiceMeetingJoin::recordRoom(s, meetingId, true);
        return tellRoom(s, meetingId, meta);
    });
}

// The host stops the cloud recording, unless the account's admin locked it on.
ServiceReply stop(TandroService &s, const ServiceRequest &req)
{
    return asHost(s, req, [&](const QString &meetingId) {
        QJsonObject meta = metaOf(s, meetingId);
        if (flag(meta.value(QStringLiteral("locked")).toObject(), QStringLiteral("stopRecording")))
            return ServiceReply::error(403, QStringLiteral("Your account admin does not let recordings be stopped"));
        if (!flag(meta, QStringLiteral("active")))
            return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
        meta.insert(QStringLiteral("active"), false);
        if (!setMeta(s, meetingId, meta))
            return s.storageFailure();
        ServiceMeetingJoin::recordRoom(s, meetingId, false);
        return tellRoom(s, meetingId, meta);
    });
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    using A = TandroService::Access;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/live/:id"), A::Session,
                  [s](const ServiceRequest &r) {
                      return asHost(*s, r, [&](const QString &meetingId) {
                          return ServiceReply::json(QJsonObject{{QStringLiteral("recording"), metaOf(*s, meetingId)}});
                      });
                  });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/recordings/live/:id/start"), A::Session,
                  [s](const ServiceRequest &r) { return answer(*s, r, true); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/recordings/live/:id/decline"), A::Session,
                  [s](const ServiceRequest &r) { return answer(*s, r, false); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/recordings/live/:id/stop"), A::Session,
                  [s](const ServiceRequest &r) { return stop(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

bool setMeta(TandroService &service, const QString &meetingId, const QJsonObject &meta)
{
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_recording_live (meetingId, json) VALUES "
                                            "(?, ?)"),
                             {meetingId, QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact))});
}

} // namespace ServiceLiveRecording
