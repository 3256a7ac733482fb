/*
 * Gives a user meetings to host through two routes: one returns a lasting personal room, the other
 * starts a fresh meeting on each call. Both fill a ServiceMeetings::Scheduled, store it with
 * addScheduled and shape the answer with roomJson, to which each adds a field of its own. The
 * personal route reads first and writes only when it finds no room; the instant one settles the
 * body, the topic and the daily limits before it writes. Nothing is held in memory between
 * requests: the database is the only shared state.
 */
#include "ServiceRooms.h"

#include "ServiceLinks.h"

#include "ServiceFields.h"
#include "ServiceMeetings.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QUrl>

namespace ServiceRooms {

namespace {

constexpr qsizetype kTopicMax = 200;
// Instant meetings one host may start within a day.
constexpr int kMaxInstantPerDay = 100;
// In seconds, like startUtcSec: the window rolls with the clock rather than starting afresh at
// midnight.
constexpr qint64 kInstantWindowSec = 24 * 3600;
const QString kCrlf = QStringLiteral("\r\n");

struct Room
{
    QString id;
    QString topic;
    QString passcode;
};

// Empty when the user has no name or none can be read; the callers then fall back to wording
// without a name.
QString userName(TandroService &s, const QString &userId)
{
    const std::optional<QVariant> name = s.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {userId});
    return name ? name->toString() : QString();
}

// Plain text with CRLF line ends, meant to be pasted as it stands. The passcode line is left out
// for a room without one, so no bare label remains.
QString invite(TandroService &s, const QString &host, const Room &room)
{
    QString text = (host.isEmpty() ? QStringLiteral("You are") : host + QStringLiteral(" is")) +
                   QStringLiteral(" inviting you to a Tandro meeting.") + kCrlf + kCrlf + QStringLiteral("Topic: ") +
                   room.topic + kCrlf + kCrlf + QStringLiteral("Join Tandro meeting") + kCrlf + ServiceLinks::joinUrl(s, room.id, room.passcode) + kCrlf +
                   kCrlf + QStringLiteral("Meeting ID: ") + ServiceTimes::formatMeetingId(room.id);
    if (!room.passcode.isEmpty())
        text += kCrlf + QStringLiteral("Passcode: ") + room.passcode;
    return text;
}

QJsonObject roomJson(TandroService &s, const Room &room)
{
    return {{QStringLiteral("meetingId"), room.id},
            {QStringLiteral("meetingIdFormatted"), ServiceTimes::formatMeetingId(room.id)},
            {QStringLiteral("topic"), room.topic},
            {QStringLiteral("joinUrl"), ServiceLinks::joinUrl(s, room.id, room.passcode)},
            {QStringLiteral("passcode"), room.passcode}};
}

// Should a host have several personal rows, the lowest id wins, so repeated calls hand out the
// same link.
std::optional<Room> personalRoom(TandroService &s, const QString &userId)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT m.id, m.topic, m.passcode FROM meetings m "
                                              "JOIN meeting_times t ON t.meetingId = m.id "
                                              "WHERE m.hostId = ? AND t.type = 'personal' ORDER BY m.id LIMIT 1"),
                               {userId});
    if (!q.next())
        return std::nullopt;
    return Room{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

ServiceReply personal(TandroService &s, const ServiceRequest &req)
{
    const QString host = userName(s, req.userId);
    std::optional<Room> room = personalRoom(s, req.userId);
    if (!room) {
        // Every user has a room; the first ask makes it.
        ServiceMeetings::Scheduled made;
        made.id = ServiceMeetings::freshId(s);
        made.hostId = req.userId;
        made.topic = host.isEmpty() ? QStringLiteral("Personal meeting room")
                                    : host + QStringLiteral("'s personal meeting room");
        made.passcode = ServiceMeetings::randomDigits(6);
        made.type = QStringLiteral("personal");
        made.made = false;
        if (!ServiceMeetings::addScheduled(s, made))
            return ServiceReply::error(500, QStringLiteral("The personal meeting room could not be made"));
        // Built from the values just stored, which spares a second read; from here on a found room
        // and a new one are treated alike.
        room = Room{made.id, made.topic, made.passcode};
    }
    QJsonObject body = roomJson(s, *room);
    body.insert(QStringLiteral("invite"), invite(s, host, *room));
    return ServiceReply::json(body);
}

ServiceReply create(TandroService &s, const ServiceRequest &req)
{
    // A blank body stands for an empty object, so a bare POST starts a meeting with the default
    // topic; text that is not a JSON object is refused.
    if (!req.body.trimmed().isEmpty() && !req.jsonObject())
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(req.jsonObject().value_or(QJsonObject()));
    const std::optional<QString> topic =
        fields.shown(QStringLiteral("topic"), QStringLiteral("The topic"), ServiceFields::Need::Optional);
    if (!fields.ok())
        return fields.refusal();
    const QString host = userName(s, req.userId);
    // Each instant meeting stays in its host's lists and agendas: a day's worth is bounded, as
    // the weekly series are.
    const std::optional<QVariant> today = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM meeting_times t JOIN meetings m ON m.id = t.meetingId WHERE "
                       "m.hostId = ? AND t.type = 'instant' AND t.startUtcSec > ?"),
        {req.userId, ServiceTimes::toStored(s.now()) - kInstantWindowSec});
    // A count that could not be read must not pass for zero, or the limit below would not hold.
    if (!today)
        return s.storageFailure();
    if (const auto full = ServiceMeetings::overMadeToday(s, req.userId))
        return *full;
    // With 99 starts in the window one more is made; at 100 the next is refused.
    if (today->toInt() >= kMaxInstantPerDay) {
        ServiceReply full = ServiceReply::error(
            429, QStringLiteral("You have started %1 meetings today. Try again tomorrow.").arg(kMaxInstantPerDay));
        // A place frees as soon as the oldest start is a day old, which may be well before
        // tomorrow, so the header suggests an hour's wait.
        full.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("3600")));
        return full;
    }

    ServiceMeetings::Scheduled made;
    made.id = ServiceMeetings::freshId(s);
    made.hostId = req.userId;
    made.topic = topic->trimmed();
    // A topic of spaces alone counts as none; for a host named Anna it becomes "Anna's meeting".
    if (made.topic.isEmpty())
        made.topic = host.isEmpty() ? QStringLiteral("Instant meeting") : host + QStringLiteral("'s meeting");
    made.passcode = ServiceMeetings::randomDigits(6);
    made.type = QStringLiteral("instant");
    // An instant meeting starts now, so the meeting lists show it as the next call asks.
    const QDateTime now = s.now();
    // Cut to the whole second: 10:15:30.250 becomes 10:15:30.000.
    made.start = now.addMSecs(-now.time().msec());
    if (!ServiceMeetings::addScheduled(s, made))
        return ServiceReply::error(500, QStringLiteral("The meeting could not be created"));

    QJsonObject body = roomJson(s, Room{made.id, made.topic, made.passcode});
    body.insert(QStringLiteral("start"), ServiceTimes::iso(*made.start));
    return ServiceReply::json(body, 201);
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/meetings/personal"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return personal(*s, r); });
    // The topic's length limit travels with the route as a rule; create does not check it. The
    // handlers keep a bare pointer, so the service must outlive its routes.
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return create(*s, r); },
                  ServiceRouteRules{{{QStringLiteral("topic"), kTopicMax}}});
}

} // namespace ServiceRooms
