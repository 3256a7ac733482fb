/*
 * Takes one chat line at a time from a meeting's seat, stores it and passes it on. The route leads
 * to post, which asks sender for the identity behind the credentials, looks up that seat, charges
 * the rate limits, checks the text against the host's switches, and only then writes the row and
 * sends the packet. Seats and switches belong to ServiceMeetingHost and are read afresh for each
 * line, so a removal or a changed switch counts from the next line on.
 */
#include "ServiceMeetingChat.h"

#include "ServiceMeetingHost.h"
#include "ServiceMeetingJoin.h"
#include "ServiceTeamChatMeeting.h"
#include "TandroService.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace ServiceMeetingChat {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_chat (id TEXT PRIMARY KEY, meetingId TEXT NOT NULL, "
                   "fromIdentity TEXT NOT NULL, fromName TEXT NOT NULL, toIdentity TEXT NOT NULL DEFAULT '', "
                   "text TEXT NOT NULL, clientMsgId TEXT NOT NULL DEFAULT '', createdAt INTEGER NOT NULL)"),
};

// 4,000 characters and at most 16,000 bytes (the route's byte bound): the line's packet, escaped
// and with its envelope, stays well within the 64 KiB data packet the room carries.
constexpr qsizetype kTextMax = 4000;
constexpr qsizetype kIdMax = 80;
// Lines one seat may send: ten at once, then two a second. Guests' seats behind one address
// together (a class behind a school's address, or one sender's many seats) get a room's worth.
constexpr ServiceRates::Rate kPerSeat{2, 10};
// At the steady rate 40 a second is what 20 busy seats may send together, and the burst of 400 is
// the full burst of 40 seats.
constexpr ServiceRates::Rate kGuestsPerAddress{40, 400};

// Returns the identity the caller speaks as, or an empty string when no credential holds, which
// post answers with 401. A chat token that is present decides alone: whatever its lookup yields is
// the answer, and the sign-in is not tried.
QString sender(TandroService &s, const ServiceRequest &req, const QString &meetingId)
{
    const QByteArray chat = req.header("X-Chat-Token").trimmed();
    if (!chat.isEmpty())
        return ServiceMeetingJoin::chatTokenIdentity(s, QString::fromUtf8(chat), meetingId);
    const QByteArray auth = req.header("Authorization");
    if (!auth.startsWith("Bearer "))
        return {};
    const QString userId = s.userForToken(QString::fromUtf8(auth.mid(7)).trimmed()).value_or(QString());
    const auto host = s.db().scalar(QStringLiteral("SELECT hostId FROM meetings WHERE id = ?"), {meetingId});
    // A sign-in speaks only for the host's own seat.
    if (userId.isEmpty() || !host || host->toString() != userId)
        return {};
    // One of the host's own seats: the one named, else the latest.
    const QString named = req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("fromIdentity")).toString();
    // The comparison sorts as 1 or 0, so the named seat comes first and the highest rowid decides
    // the rest. With seats a (rowid 3) and b (rowid 7), naming a picks a, and naming neither picks
    // b.
    const auto seat = s.db().scalar(
        QStringLiteral("SELECT identity FROM meeting_room_seats WHERE meetingId = ? AND userId = ? AND role = 'host' "
                       "AND removed = 0 ORDER BY (identity = ?) DESC, rowid DESC LIMIT 1"),
        {meetingId, userId, named});
    // A host with no such seat still gets a name, host-u1-native for user u1; post then looks it
    // up and answers 403 if that seat does not exist.
    return seat ? seat->toString() : QStringLiteral("host-") + userId + QStringLiteral("-native");
}

ServiceReply post(TandroService &s, const ServiceRequest &req)
{
    const QString meetingId = req.params.value(QStringLiteral("id"));
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM meetings WHERE id = ?"), {meetingId}))
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    const QString from = sender(s, req, meetingId);
    if (from.isEmpty())
        return ServiceReply::error(401, QStringLiteral("Unauthorized"));
    const auto seat = ServiceMeetingHost::seat(s, meetingId, from);
    if (!seat || seat->removed)
        return ServiceReply::error(403, QStringLiteral("You are not in this meeting"));
    // Each line reaches everyone in the room: a person's pace, not a script's, per seat; a
    // signed-in seat answers for itself, guests' seats also per address.
    QList<QPair<QString, ServiceRates::Rate>> buckets{{QStringLiteral("chat\n") + meetingId + u'\n' + from, kPerSeat}};
    const std::optional<bool> signedIn = ServiceMeetingJoin::seatSignedIn(s, meetingId, from);
    if (!signedIn)
        return s.storageFailure();
    if (!*signedIn)
        buckets.append({QStringLiteral("chat-from\n") + clientKey(req.peer), kGuestsPerAddress});
    // The limits are charged before the body is read, so a line refused further down for its text
    // or a switch has counted too.
    if (const qint64 wait = s.rates().takeAll(buckets, s.now().toMSecsSinceEpoch()))
        return tooFast(wait, QStringLiteral("You are sending messages too quickly. Try again in a moment."));
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    // A number or null as text ends up empty here and gets the same 400 as blank text.
    const QJsonValue textValue = body->value(QStringLiteral("text"));
    const QString text = textValue.isString() ? textValue.toString().trimmed() : QString();
    if (text.isEmpty())
        return ServiceReply::error(400, QStringLiteral("text should not be empty"));
    const QString clientMsgId = body->value(QStringLiteral("clientMsgId")).toString();
    const QString to = body->value(QStringLiteral("to")).toString();
    // Co-hosts count as the host's side: both chat switches bind only seats whose role is member.
    const bool hostSide = seat->role != QLatin1String("member");
    const QJsonObject security = ServiceMeetingHost::security(s, meetingId);
    if (!hostSide && !security.value(QStringLiteral("allowChat")).toBool())
        return ServiceReply::error(403, QStringLiteral("Chat is turned off."));
    std::optional<ServiceMeetingHost::Seat> recipient;
    if (!to.isEmpty()) {
        if (!hostSide && !security.value(QStringLiteral("allowPrivateChat")).toBool())
            return ServiceReply::error(403, QStringLiteral("The host allows messages to everyone only."));
        recipient = ServiceMeetingHost::seat(s, meetingId, to);
        if (!recipient || recipient->removed)
            return ServiceReply::error(400, QStringLiteral("The recipient is not in this meeting"));
    }
    // 64 random bits in hex without padding, so 255 would give c-ff.
    const QString id = QStringLiteral("c-") + QString::number(QRandomGenerator::system()->generate64(), 16);
    QJsonObject packet{{QStringLiteral("type"), QStringLiteral("chat")},
                       {QStringLiteral("v"), 2},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("clientMsgId"), clientMsgId},
                       {QStringLiteral("fromIdentity"), from},
                       {QStringLiteral("fromName"), seat->name},
                       {QStringLiteral("private"), recipient.has_value()}};
    if (recipient)
        packet.insert(QStringLiteral("toName"), recipient->name);
    const QByteArray bytes = QJsonDocument(packet).toJson(QJsonDocument::Compact);
    // The row comes first: if it cannot be written, nobody is sent a line that the store does not
    // have. Null strings are turned into empty ones because Qt binds a null QString as NULL, which
    // these NOT NULL columns refuse.
    if (!s.db().exec(QStringLiteral("INSERT INTO meeting_chat (id, meetingId, fromIdentity, fromName, toIdentity, "
                                    "text, clientMsgId, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, meetingId, from, seat->name, to.isNull() ? QStringLiteral("") : to, text,
                      clientMsgId.isNull() ? QStringLiteral("") : clientMsgId, s.now().toMSecsSinceEpoch()}))
        return s.storageFailure();
    ServiceTeamChatMeeting::line(
        s, meetingId,
        {from, seat->name, text, clientMsgId, recipient ? recipient->name : QString(), recipient.has_value()});
    // The sender is one of the two ends, so a direct line also comes back to the seat that wrote
    // it.
    if (recipient)
        ServiceMeetingJoin::sendToSeats(s, meetingId, bytes, {recipient->identity, from});
    else
        ServiceMeetingJoin::sendToRoom(s, meetingId, bytes);
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), id}});
}

} // namespace

// The length limits sit on the route; post itself only checks that the text is not empty, so a new
// field needs its bound here.
void install(TandroService &service)
{
    TandroService *s = &service;
    // The chat token is read by the handler; a sign-in is optional.
    service.route(
        QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/chat"), TandroService::Access::Public,
        [s](const ServiceRequest &r) { return post(*s, r); },
        ServiceRouteRules{{{QStringLiteral("text"), kTextMax},
                           {QStringLiteral("clientMsgId"), kIdMax},
                           {QStringLiteral("to"), kIdMax},
                           {QStringLiteral("fromIdentity"), kIdMax}}});
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

} // namespace ServiceMeetingChat
