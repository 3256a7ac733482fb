/*
 * Answers a host's request that one participant unmute. The single handler checks, in order, the
 * meeting, the caller's right to host and the target's seat, then sends a small packet to that
 * seat alone; it writes no row and leaves the microphone as it is.
 */
#include "ServiceMeetingAsks.h"

#include "ServiceMeetingHost.h"
#include "ServiceMeetingJoin.h"
#include "TandroService.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ServiceMeetingAsks {

namespace {

ServiceReply askUnmute(TandroService &s, const ServiceRequest &req)
{
    const QString meetingId = req.params.value(QStringLiteral("id"));
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM meetings WHERE id = ?"), {meetingId}))
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (!ServiceMeetingHost::mayHost(s, meetingId, req.userId))
        return ServiceReply::error(403, QStringLiteral("Only the meeting's host or a co-host can do this"));
    const auto target = ServiceMeetingHost::seat(s, meetingId, req.params.value(QStringLiteral("identity")));
    // A removed seat keeps its row with the flag set, so finding the row is not enough; without
    // the second test the ask would go to someone who was thrown out.
    if (!target || target->removed)
        return ServiceReply::error(404, QStringLiteral("No such participant in this meeting"));
    const QByteArray packet =
        QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("ask_unmute")}}).toJson(QJsonDocument::Compact);
    ServiceMeetingJoin::sendToSeats(s, meetingId, packet, {target->identity});
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/participants/:identity/ask-unmute"),
                  TandroService::Access::Session, [s](const ServiceRequest &r) { return askUnmute(*s, r); });
}

} // namespace ServiceMeetingAsks
