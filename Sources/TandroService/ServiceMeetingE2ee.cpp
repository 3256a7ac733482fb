/*
 * Stores each meeting's encryption mode with a revision and each seat's word on whether its app
 * can encrypt, and lets the host switch the mode. A switch request first learns who is in the
 * room, then runs switchMode on the Changes lane, which checks the seats, writes mode and revision
 * and tells the room. The other functions work on the same two tables, so noteCapability has to be
 * called for a seat before a switch to end to end can count it as capable.
 */
#include "ServiceMeetingE2ee.h"

#include "ServiceFields.h"
#include "ServiceMeetingJoin.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSqlQuery>

namespace ServiceMeetingE2ee {

namespace {

struct Mode
{
    // A meeting without a row reads as these defaults, so its first switch gets revision 1.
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

// Parses the plain error's body and adds the code to it, so a coded refusal keeps the members that
// ServiceReply::error gives and a client can tell the cases apart without reading the message.
ServiceReply refusal(int status, const QString &code, const QString &message)
{
    ServiceReply r = ServiceReply::error(status, message);
    QJsonObject body = QJsonDocument::fromJson(r.body).object();
    body.insert(QStringLiteral("code"), code);
    return ServiceReply::json(body, status);
}

// The seats in the room now whose app cannot encrypt, in the order they joined the seat list.
QStringList incapableNames(TandroService &s, const QString &meetingId, const std::optional<QStringList> &present)
{
    // A seat that never reported has no row in meeting_seat_e2ee; the left join keeps it and
    // COALESCE makes it incapable.
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT seats.identity, seats.name, COALESCE(caps.capable, 0) FROM meeting_room_seats AS seats "
                       "LEFT JOIN meeting_seat_e2ee AS caps ON caps.meetingId = seats.meetingId AND caps.identity = "
                       "seats.identity WHERE seats.meetingId = ? AND seats.removed = 0 ORDER BY seats.rowid"),
        {meetingId});
    QStringList names;
    while (q.next()) {
        // Without a presence list every seat not removed counts. Say A can encrypt, B cannot and C
        // never reported: with A and B present the result is B, with no list it is B and C.
        if (present && !present->contains(q.value(0).toString()))
            continue;
        if (!q.value(2).toBool())
            names.append(q.value(1).toString());
    }
    return names;
}

ServiceReply switchMode(TandroService &s, const ServiceRequest &req, const std::optional<QStringList> &present)
{
    const QString id = req.params.value(QStringLiteral("id"));
    const auto host = s.db().scalar(QStringLiteral("SELECT hostId FROM meetings WHERE id = ?"), {id});
    if (!host)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    // Compared with hostId itself, so a co-host is refused here although mayHost would admit one.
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
    // Only the way from standard to e2ee is checked; going back shuts nobody out.
    if (next.mode != now.mode && next.mode == QLatin1String("e2ee")) {
        // Switching on would throw out everyone whose app cannot encrypt; the host hears who.
        const QStringList names = incapableNames(s, id, present);
        if (!names.isEmpty()) {
            ServiceReply r = refusal(409, QStringLiteral("E2EE_INCAPABLE_PARTICIPANTS"),
                                     QStringLiteral("Some participants cannot encrypt end-to-end"));
            QJsonObject body = QJsonDocument::fromJson(r.body).object();
            QJsonArray people;
            for (const QString &name : names)
                people.append(QJsonObject{{QStringLiteral("name"), name}});
            body.insert(QStringLiteral("participants"), people);
            body.insert(QStringLiteral("count"), people.size());
            return ServiceReply::json(body, 409);
        }
    }
    // Asking for the mode already set writes nothing and sends nothing, and the reply repeats the
    // current revision. From standard at 4, a switch gives e2ee at 5, and the same request again
    // still answers 5.
    if (next.mode != now.mode) {
        next.rev = now.rev + 1;
        // Stored before it is announced, so the room is not told of a mode that failed to be
        // saved.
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

// The lock reason is present only for a seat that may not switch; a host's object lacks the member
// altogether.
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

bool canEncrypt(const QJsonObject &request)
{
    const QJsonValue v = request.value(QStringLiteral("e2ee"));
    // Accepts the number 1 or true. The text "1", the number 2 or a missing member count as
    // unable.
    return (v.isDouble() && v.toDouble() == 1) || (v.isBool() && v.toBool());
}

// One row per seat: a later call replaces the earlier answer, so a seat that returns with another
// app is judged by its last report.
bool noteCapability(TandroService &service, const QString &meetingId, const QString &identity, bool capable)
{
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_seat_e2ee (meetingId, identity, capable) "
                                            "VALUES (?, ?, ?)"),
                             {meetingId, identity, capable ? 1 : 0});
}

bool isEndToEnd(TandroService &service, const QString &meetingId)
{
    return modeOf(service, meetingId).mode == QLatin1String("e2ee");
}

bool isCapable(TandroService &service, const QString &meetingId, const QString &identity)
{
    const auto v = service.db().scalar(
        QStringLiteral("SELECT capable FROM meeting_seat_e2ee WHERE meetingId = ? AND identity = ?"), {meetingId, identity});
    // No row means not capable, the same reading as in incapableNames.
    return v && v->toBool();
}

QString unsupportedSentence()
{
    return QStringLiteral("This meeting is end-to-end encrypted, and this version of Tandro cannot join end-to-end "
                          "encrypted meetings yet. Ask the host to switch the meeting to Standard encryption.");
}

void install(TandroService &service)
{
    TandroService *s = &service;
    // Who is in the room is asked of the room server first; the switch then runs as one step.
    service.routeAsync(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/e2ee"),
                       TandroService::Access::Session, [s](const ServiceRequest &r, const ServiceRespond &respond) {
                           QPointer<TandroService> alive(s);
                           ServiceMeetingJoin::whoIsPresent(
                               *s, r.params.value(QStringLiteral("id")),
                               [alive, s, r, respond](std::optional<QStringList> here) {
                                   // The answer may come after the service is gone, hence the
                                   // guarded pointer; then the request ends without a reply. The
                                   // request and respond are copied into the callback because it
                                   // can outlive this handler's arguments.
                                   if (alive)
                                       s->offLoop(
                                           TandroService::Lane::Changes,
                                           [s, r, here] { return switchMode(*s, r, here); }, respond);
                               });
                       });
}

bool ensureSchema(TandroService &service)
{
    return service.db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_e2ee (meetingId TEXT PRIMARY KEY, "
                                            "mode TEXT NOT NULL, rev INTEGER NOT NULL)")) &&
           service.db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_seat_e2ee (meetingId TEXT NOT NULL, "
                                            "identity TEXT NOT NULL, capable INTEGER NOT NULL, PRIMARY KEY "
                                            "(meetingId, identity))"));
}

} // namespace ServiceMeetingE2ee
