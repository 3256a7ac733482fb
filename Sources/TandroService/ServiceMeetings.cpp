/*
 * Answers a user's agenda and meeting list, tells one device which meeting the user is in on
 * another, and moves a meeting over to the device that asks. Rows live in the database, while
 * waiting active-seat polls and a change counter live in process-wide maps used from the main
 * thread. A poll reads the seat off the loop, then is answered or held; addSeat and switchHere
 * call seatsChanged, which bumps the counter and makes the held polls look again. The tables must
 * exist through ensureSchema before a route, addScheduled or seed touches them.
 */
#include "ServiceMeetings.h"

#include "ServiceLinks.h"

#include "ServiceMeetingJoin.h"
#include "ServiceSchedule.h"
#include "ServiceSeed.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <algorithm>

namespace ServiceMeetings {

namespace {

// A meeting may have no meeting_times row, so readers join that table with LEFT JOIN and default
// its columns. The seat key spans meeting, user and device: two devices of one user are two rows,
// and the same device joining again replaces its own. The orgId and madeUtcSec columns of meetings
// come from ensureSchema, not from here.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meetings (id TEXT PRIMARY KEY, hostId TEXT NOT NULL, "
                   "topic TEXT NOT NULL DEFAULT '', passcode TEXT NOT NULL DEFAULT '')"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_seats (meetingId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "deviceId TEXT NOT NULL, deviceName TEXT NOT NULL DEFAULT '', startedAt INTEGER NOT NULL, "
                   "PRIMARY KEY (meetingId, userId, deviceId))"),
    // Start times are UTC instants (see ServiceTimes).
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_times (meetingId TEXT PRIMARY KEY, startUtcSec INTEGER, "
                   "durationMin INTEGER NOT NULL DEFAULT 0, type TEXT NOT NULL DEFAULT 'scheduled', "
                   "status TEXT NOT NULL DEFAULT 'scheduled')"),
};

// Counts occurrences, not meetings: a weekly series seen through a ten-week window can use up ten
// of these.
constexpr qsizetype kMaxAgendaItems = 1000;

// One meeting as the agenda and the list give it. Only its host sees the passcode.
struct Listed
{
    QString id;
    QString topic;
    QString passcode;
    QString hostId;
    QString hostName;
    // Unset when the meeting has no times row or a null start. The agenda then skips the meeting,
    // and the plain list leaves out scheduledAt.
    std::optional<QDateTime> start;
    int durationMin = 0;
    QString type;
    QString status;
};

// Builds the fields that the agenda and the plain list share. For a viewer who is not the host the
// passcode is blanked twice, in its own field and in what the join link is built from, because
// either one alone would give it away.
QJsonObject common(TandroService &s, const Listed &m, const QString &viewerId)
{
    const bool host = m.hostId == viewerId;
    const QString joinUrl = ServiceLinks::joinUrl(s, m.id, host ? m.passcode : QString());
    return {{QStringLiteral("meetingId"), m.id},
            {QStringLiteral("meetingIdFormatted"), ServiceTimes::formatMeetingId(m.id)},
            {QStringLiteral("topic"), m.topic},
            {QStringLiteral("joinUrl"), joinUrl},
            {QStringLiteral("hostName"), m.hostName},
            {QStringLiteral("passcode"), host ? m.passcode : QString()},
            {QStringLiteral("durationMin"), m.durationMin},
            {QStringLiteral("status"), m.status}};
}

// The meetings hosted by the given users' filter; `where` holds the one bound parameter.
QList<Listed> listed(TandroService &s, const QString &where, const QString &bound)
{
    // The condition is pasted into the SQL as text, so it must be fixed text from the code with
    // exactly one placeholder; anything from a request goes through `bound`. The LEFT JOINs keep
    // meetings that have no schedule or whose host has no users row.
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT m.id, m.topic, m.passcode, m.hostId, u.name, t.startUtcSec, "
                       "COALESCE(t.durationMin, 0), COALESCE(t.type, 'scheduled'), COALESCE(t.status, 'scheduled') "
                       "FROM meetings m LEFT JOIN meeting_times t ON t.meetingId = m.id "
                       "LEFT JOIN users u ON u.id = m.hostId WHERE ") +
            where + QStringLiteral(" ORDER BY m.id"),
        {bound});
    QList<Listed> out;
    while (q.next()) {
        Listed m{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).toString(), q.value(4).toString(), std::nullopt,
                 q.value(6).toInt(),    q.value(7).toString(), q.value(8).toString()};
        // Tested for null first, because toLongLong turns a null into 0, which would read as a
        // real start in 1970.
        if (!q.value(5).isNull())
            m.start = ServiceTimes::fromStored(q.value(5).toLongLong());
        out.append(m);
    }
    return out;
}

ServiceReply agenda(TandroService &s, const ServiceRequest &req)
{
    const auto from = ServiceTimes::parse(req.query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded));
    const auto to = ServiceTimes::parse(req.query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded));
    if (!from || !to)
        return ServiceReply::errors(400, {QStringLiteral("from and to must be ISO-8601 times")});
    QString scope = req.query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded);
    if (scope.isEmpty())
        scope = QStringLiteral("mine");
    // "org" and "all": every teacher's meetings of the active academy, for its owners and admins only.
    if (scope != QLatin1String("mine") && scope != QLatin1String("all") && scope != QLatin1String("org"))
        return ServiceReply::errors(400, {QStringLiteral("scope must be one of the following values: mine, all, org")});
    // The role is settled before any meeting is read. From here on "all" and "org" behave the
    // same.
    if (scope != QLatin1String("mine")) {
        const QString role = ServiceSchedule::activeRole(s, req.userId);
        if (role != QLatin1String("OWNER") && role != QLatin1String("ADMIN"))
            return ServiceReply::error(403, QStringLiteral("Only academy owners and admins can see every teacher's meetings"));
    }

    // A meeting stored without an orgId counts for the academy its host is active in now. A viewer
    // with no active academy matches nothing, since in SQL a comparison with NULL is never true.
    const QList<Listed> meetings =
        scope == QLatin1String("mine")
            ? listed(s, QStringLiteral("m.hostId = ?"), req.userId)
            : listed(s,
                     QStringLiteral("COALESCE(m.orgId, (SELECT activeOrg FROM users WHERE id = m.hostId)) = "
                                    "(SELECT activeOrg FROM users WHERE id = ?)"),
                     req.userId);
    // Each meeting with its weeks when it is a series.
    QList<QPair<Listed, ServiceSchedule::Occurrence>> inWindow;
    for (const Listed &m : meetings) {
        // Personal rooms and meetings without a start have no place on a calendar; mine still
        // lists them.
        if (m.type == QLatin1String("personal") || !m.start)
            continue;
        for (const ServiceSchedule::Occurrence &o :
             ServiceSchedule::occurrences(s, m.id, *m.start, m.durationMin, m.topic, *from, *to)) {
            // The copy takes the occurrence's start, length and topic but keeps the meeting's id,
            // so the join link and the canEdit check of a repeated week refer to the one stored
            // meeting.
            Listed one = m;
            one.start = o.start;
            one.durationMin = o.durationMin;
            one.topic = o.topic;
            inWindow.append({one, o});
        }
    }
    // A stable sort keeps the order of listed, by meeting id, for occurrences that start at the
    // same moment, so equal starts do not swap places between two requests. Dereferencing the
    // start is fine here because the loop above set it on each entry.
    std::stable_sort(inWindow.begin(), inWindow.end(),
                     [](const auto &a, const auto &b) { return *a.first.start < *b.first.start; });
    // The earliest meetings of a crowded window; the answer says when it left some out.
    const bool truncated = inWindow.size() > kMaxAgendaItems;
    // Cutting after the sort drops the latest occurrences. With 1200 in the window the first 1000
    // are sent with truncated set; with exactly 1000 the flag is absent.
    if (truncated)
        inWindow.resize(kMaxAgendaItems);
    QJsonArray items;
    for (const auto &[m, o] : std::as_const(inWindow)) {
        QJsonObject item = common(s, m, req.userId);
        item.insert(QStringLiteral("kind"), QStringLiteral("schedule"));
        item.insert(QStringLiteral("type"), m.type);
        item.insert(QStringLiteral("hostId"), m.hostId);
        item.insert(QStringLiteral("seriesId"), o.seriesId);
        item.insert(QStringLiteral("canEdit"), ServiceSchedule::mayManage(s, req.userId, m.id, m.hostId));
        item.insert(QStringLiteral("start"), ServiceTimes::iso(*m.start));
        // Widened to 64 bits before multiplying, so a huge duration cannot overflow an int. A
        // 90-minute meeting ends 5400 seconds after its start.
        item.insert(QStringLiteral("end"), ServiceTimes::iso(m.start->addSecs(qint64(m.durationMin) * 60)));
        items.append(item);
    }
    QJsonObject answer{{QStringLiteral("items"), items}};
    if (truncated)
        answer.insert(QStringLiteral("truncated"), true);
    return ServiceReply::json(answer);
}

ServiceReply mine(TandroService &s, const ServiceRequest &req)
{
    QJsonArray list;
    // One entry per stored meeting, with a series not spread over its weeks. Taken by value
    // because the topic is replaced by the current one before common reads it.
    for (Listed m : listed(s, QStringLiteral("m.hostId = ?"), req.userId)) {
        m.topic = ServiceSchedule::topicNow(s, m.id, m.topic);
        QJsonObject item = common(s, m, req.userId);
        item.insert(QStringLiteral("type"), m.type);
        if (m.start)
            item.insert(QStringLiteral("scheduledAt"), ServiceTimes::iso(*m.start));
        list.append(item);
    }
    return ServiceReply::json(list);
}

// The entity tag names the state, so it changes exactly when the answer would.
QString etagFor(bool active, const QString &meetingId, const QString &topic, const QString &device)
{
    // The leading flag separates "no seat" from a seat. The inactive answer passes empty strings,
    // so it has the same tag for all users and devices. The start time is left out: joining again
    // on the same device does not change the tag or wake a poll.
    const QByteArray state = (active ? "1|" : "0|") + meetingId.toUtf8() + '|' + topic.toUtf8() + '|' + device.toUtf8();
    // Sixteen hex digits keep 64 bits of the hash, enough to compare one state with the next.
    return QStringLiteral("seat-") +
           QString::fromLatin1(QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex().left(16));
}

// Finds the user's newest seat on a device other than the asking one. With seats on a laptop and a
// phone, the laptop is told about the phone and the phone about the laptop. The inner join hides
// seats whose meeting row is gone. It runs on the reads lane for polls, and directly on the
// caller's thread in answerHeldPolls.
ServiceReply activeSeat(TandroService &s, const QString &userId, const QString &deviceId)
{
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT s.meetingId, m.topic, s.deviceName FROM meeting_seats s "
                                    "JOIN meetings m ON m.id = s.meetingId WHERE s.userId = ? AND s.deviceId <> ? "
                                    "ORDER BY s.startedAt DESC LIMIT 1"),
                     {userId, deviceId});
    if (!q.next())
        return ServiceReply::json(
            QJsonObject{{QStringLiteral("etag"), etagFor(false, {}, {}, {})}, {QStringLiteral("active"), false}});
    const QString meetingId = q.value(0).toString();
    const QString topic = ServiceSchedule::topicNow(s, meetingId, q.value(1).toString());
    const QString device = q.value(2).toString();
    return ServiceReply::json(QJsonObject{{QStringLiteral("etag"), etagFor(true, meetingId, topic, device)},
                                          {QStringLiteral("active"), true},
                                          {QStringLiteral("meetingId"), meetingId},
                                          {QStringLiteral("topic"), topic},
                                          {QStringLiteral("deviceName"), device}});
}

// Reads the tag back out of the JSON body, so a reply and its tag cannot drift apart. A body
// without a tag, such as an error, gives an empty result.
QByteArray etagOf(const ServiceReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("etag")).toString().toUtf8();
}

// An active-seat poll held until its seat changes or its time is up.
struct HeldPoll
{
    QString userId;
    QString deviceId;
    // The tag the client already holds; the poll ends early once a new look gives a different one.
    QByteArray etag;
    ServiceRespond respond;
    // Owned through the poll alone. The time-out handler keeps just a weak reference back,
    // otherwise poll and timer would keep each other alive.
    std::shared_ptr<QTimer> timer;
};

constexpr int kMaxWaitSec = 30;
// Past either bound a poll is not refused: it gets the current state at once, as if it had asked
// for no wait.
constexpr qsizetype kMaxHeldPerUser = 8;
constexpr qsizetype kMaxHeld = 2000;

// Keyed by service because one process may run several. There is no lock, so it is to be touched
// from the main thread.
QHash<const TandroService *, QList<std::shared_ptr<HeldPoll>>> &heldPolls()
{
    static QHash<const TandroService *, QList<std::shared_ptr<HeldPoll>>> all;
    return all;
}

// Changes of the seats so far, counted on the main thread: a poll whose first look was taken
// before a change it did not see answers at once.
QHash<const TandroService *, quint64> &generations()
{
    static QHash<const TandroService *, quint64> all;
    return all;
}

// A time-out, a seat change and answerHeldPolls can all reach for the same poll. Whoever removes
// it from the list answers it, and later callers find it gone and return, so respond runs once.
// Callers hold their own shared pointer, which keeps the poll alive after it has left the list.
void release(TandroService *s, const std::shared_ptr<HeldPoll> &poll, const ServiceReply &reply)
{
    if (!heldPolls()[s].removeOne(poll))
        return;
    poll->timer->stop();
    poll->respond(reply);
}

// Looks at the poll's seat again off the loop; `then` gets the answer on it while the poll is held.
void lookAgain(TandroService *s, const std::shared_ptr<HeldPoll> &poll,
               std::function<void(const std::shared_ptr<HeldPoll> &, const ServiceReply &)> then)
{
    // Held weakly, so a poll answered while the look is under way is freed and the late result
    // dropped. The user and device are copied out so that the work off the loop never touches the
    // poll itself.
    std::weak_ptr<HeldPoll> weak = poll;
    s->offLoop(
        TandroService::Lane::Reads,
        [s, userId = poll->userId, deviceId = poll->deviceId] { return activeSeat(*s, userId, deviceId); },
        [weak, then = std::move(then)](const ServiceReply &now) {
            if (const auto p = weak.lock())
                then(p, now);
        });
}

// Takes a first look off the loop, then answers or holds the poll on it. A change of the seats
// between the look and its answer makes the look stale: it is taken again.
void pollSeat(TandroService *service, const QString &userId, const QString &deviceId, const QByteArray &etag,
              int wait, const ServiceRespond &respond)
{
    QPointer<TandroService> alive(service);
    // Read before the look starts. A seat change during the look would not find this poll in the
    // held list, and the counter is the one trace it leaves.
    const quint64 seen = generations().value(service);
    service->offLoop(
        TandroService::Lane::Reads, [service, userId, deviceId] { return activeSeat(*service, userId, deviceId); },
        [alive, service, userId, deviceId, etag, wait, seen, respond](const ServiceReply &now) {
            if (!alive)
                return;
            // For example, the look starts at count 4 and a join raises it to 5: the result may
            // predate the join, so a new look starts from 5. The full wait is passed on, since no
            // timer has started yet.
            if (generations().value(service) != seen) {
                pollSeat(service, userId, deviceId, etag, wait, respond);
                return;
            }
            auto &held = heldPolls()[service];
            const auto mine =
                std::count_if(held.begin(), held.end(), [&](const auto &p) { return p->userId == userId; });
            // Holding makes sense only when the client's tag still matches a successful look. A
            // failed look, no wait, no tag or an outdated tag is answered right away.
            if (now.status != 200 || wait <= 0 || etag.isEmpty() || etag != etagOf(now) ||
                mine >= kMaxHeldPerUser || held.size() >= kMaxHeld) {
                respond(now);
                return;
            }
            auto poll = std::make_shared<HeldPoll>(HeldPoll{userId, deviceId, etag, respond, std::make_shared<QTimer>()});
            poll->timer->setSingleShot(true);
            std::weak_ptr<HeldPoll> weak = poll;
            // The time-out takes a fresh look instead of sending the old one, and releases the
            // poll with whatever comes back, even a failure, so the client is not left hanging.
            QObject::connect(poll->timer.get(), &QTimer::timeout, service, [service, weak] {
                if (const auto p = weak.lock())
                    lookAgain(service, p, [service](const auto &p, const ServiceReply &now) { release(service, p, now); });
            });
            poll->timer->start(wait * 1000);
            // The counter check and this append run in the same callback on the main thread, so no
            // seat change can slip in between: a later one finds the poll in the list.
            held.append(poll);
        });
}

// GET active-seat?deviceId=…[&wait=N&etag=…]: with an entity tag that still names the state, the
// answer waits (up to N seconds) for the state to change, without holding any other request.
void activeSeatPoll(TandroService &s, const ServiceRequest &req, const ServiceRespond &respond)
{
    const QString deviceId = req.query.queryItemValue(QStringLiteral("deviceId"), QUrl::FullyDecoded);
    // The id is what keeps the asking device out of the answer; with an empty one, its own seat
    // would be reported as another device's.
    if (deviceId.isEmpty()) {
        respond(ServiceReply::errors(400, {QStringLiteral("deviceId should not be empty")}));
        return;
    }
    const QByteArray etag = req.query.queryItemValue(QStringLiteral("etag"), QUrl::FullyDecoded).toUtf8();
    bool waitOk = false;
    // A wait of 120 becomes 30. A missing or unreadable number clears waitOk and counts as 0, and
    // a negative one passes through here but is treated as no wait by pollSeat.
    const int wait = qMin(req.query.queryItemValue(QStringLiteral("wait")).toInt(&waitOk), kMaxWaitSec);
    pollSeat(&s, req.userId, deviceId, etag, waitOk ? wait : 0, respond);
}

ServiceReply switchHere(TandroService &s, const ServiceRequest &req)
{
    const QString meetingId = req.params.value(QStringLiteral("id"));
    QSqlQuery m = s.db().query(QStringLiteral("SELECT hostId FROM meetings WHERE id = ?"), {meetingId});
    if (!m.next())
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    // The host may take the meeting over without a seat; anyone else needs one on some device.
    const bool host = m.value(0).toString() == req.userId;
    const bool seated = s.db()
                            .scalar(QStringLiteral("SELECT 1 FROM meeting_seats WHERE meetingId = ? AND userId = ?"),
                                    {meetingId, req.userId})
                            .has_value();
    if (!host && !seated)
        return ServiceReply::error(403, QStringLiteral("You are not in this meeting"));
    // The meeting leaves the user's other devices; this computer joins it next with its own seat.
    s.db().exec(QStringLiteral("DELETE FROM meeting_seats WHERE meetingId = ? AND userId = ?"),
                {meetingId, req.userId});
    seatsChanged(s);
    // A host has one room identity per device (see ServiceMeetingJoin::hostIdentity), so several
    // may have to be removed.
    QSqlQuery seats = s.db().query(QStringLiteral("SELECT identity FROM meeting_room_seats WHERE meetingId = ? AND "
                                                  "userId = ? AND role = 'host'"),
                                   {meetingId, req.userId});
    QStringList gone;
    while (seats.next())
        gone.append(seats.value(0).toString());
    // The names are captured by value, because the call runs on the main thread after the
    // request's changes are stored, when this function has already returned.
    ServiceMeetingJoin::withLink(s, [meetingId, gone](const auto &link) {
        for (const QString &identity : gone) {
            if (link.removeParticipant)
                link.removeParticipant(link.url, meetingId, identity);
        }
    });
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("meetingId"), meetingId}});
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    // The maps outlive the service and are keyed by its address. Without this, a new service
    // created at the same address would inherit the old one's polls and count.
    QObject::connect(s, &QObject::destroyed, [s] {
        heldPolls().remove(s);
        generations().remove(s);
    });
    // Asynchronous because the answer may come many seconds after the handler returns; the routes
    // below return their reply directly.
    service.routeAsync(QStringLiteral("GET"), QStringLiteral("/v1/meetings/active-seat"), TandroService::Access::Session,
                       [s](const ServiceRequest &r, const ServiceRespond &respond) { activeSeatPoll(*s, r, respond); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/switch-here"),
                  TandroService::Access::Session, [s](const ServiceRequest &r) { return switchHere(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/meetings/agenda"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return agenda(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/meetings/mine"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return mine(*s, r); });
    // Seed sections are process-wide; every service instance shares this one.
    static const bool seeded = [] {
        ServiceSeed::addSection(&ServiceMeetings::seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

bool ensureSchema(TandroService &service)
{
    // A meeting belongs to the academy its host made it in; older databases learn the column.
    const auto orgColumn = [&service] {
        // ALTER runs only when the column is missing, as adding it twice is an error. Rows already
        // stored get NULL, which the agenda reads as the host's active academy.
        return service.db().hasColumn(QStringLiteral("meetings"), QStringLiteral("orgId")) ||
               service.db().exec(QStringLiteral("ALTER TABLE meetings ADD COLUMN orgId TEXT"));
    };
    // When a host made it, for the bound on what one host makes in a day.
    const auto madeColumn = [&service] {
        // Older rows stay NULL here, and NULL never passes the comparison in overMadeToday, so
        // they do not use up the day's allowance.
        return service.db().hasColumn(QStringLiteral("meetings"), QStringLiteral("madeUtcSec")) ||
               service.db().exec(QStringLiteral("ALTER TABLE meetings ADD COLUMN madeUtcSec INTEGER"));
    };
    // The order matters: the tables must exist before columns are added or times moved, and the
    // first failure stops the rest and gives false.
    return service.db().ensureSchema(kSchema) && orgColumn() && madeColumn() &&
           ServiceTimes::moveOffsetsToInstants(service, QStringLiteral("meeting_times"),
                                               {QStringLiteral("startOffsetSec")}, {QStringLiteral("startUtcSec")});
}

// Joining again from the same device replaces its row and renews startedAt, which makes it the
// newest seat and so the one activeSeat reports. Milliseconds keep two joins within one second in
// order. Polls are told only when the row was stored.
bool addSeat(TandroService &service, const QString &meetingId, const QString &userId, const QString &deviceId,
             const QString &deviceName)
{
    const bool ok = service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO meeting_seats (meetingId, userId, deviceId, deviceName, "
                       "startedAt) VALUES (?, ?, ?, ?, ?)"),
        {meetingId, userId, deviceId, deviceName, service.now().toMSecsSinceEpoch()});
    if (ok)
        seatsChanged(service);
    return ok;
}

void seatsChanged(TandroService &service)
{
    // After the request that changed them has stored its change.
    TandroService *s = &service;
    service.onLoop([s] {
        // Raised before the held polls look again, so that a first look still on its way is seen
        // as stale by pollSeat.
        ++generations()[s];
        // A copy, because release takes polls out of the shared list. Polls of all users look
        // again; those whose tag comes out the same simply stay held.
        const QList<std::shared_ptr<HeldPoll>> held = heldPolls().value(s);
        for (const auto &poll : held) {
            lookAgain(s, poll, [s](const auto &p, const ServiceReply &now) {
                // A busy lane leaves the poll to its time-out.
                if (now.status == 200 && etagOf(now) != p->etag)
                    release(s, p, now);
            });
        }
    });
}

// Answers the service's held polls at once with the present state, changed or not, instead of
// letting them run to their time-outs. It reads the database directly and loops over a copy, since
// release edits the list.
void answerHeldPolls(TandroService &service)
{
    const QList<std::shared_ptr<HeldPoll>> held = heldPolls().value(&service);
    for (const auto &poll : held)
        release(&service, poll, activeSeat(service, poll->userId, poll->deviceId));
}

QString randomDigits(int count)
{
    QString out;
    out.reserve(count);
    QRandomGenerator *random = QRandomGenerator::system();
    // The bound is exclusive: bounded(9) gives 0 to 8, so the first digit is 1 to 9. This digit is
    // added even for a count below 1.
    out.append(QChar(u'1' + random->bounded(9))); // an ID never starts with 0
    while (out.size() < count)
        out.append(QChar(u'0' + random->bounded(10)));
    return out;
}

// Draws ten digits until no meeting has them; with nine billion possible ids a second draw is
// rare. The id is checked but not reserved: it stays free for others until a row is stored under
// it.
QString freshId(TandroService &service)
{
    for (;;) {
        const QString id = randomDigits(10);
        if (!service.db().scalar(QStringLiteral("SELECT 1 FROM meetings WHERE id = ?"), {id}))
            return id;
    }
}

// Stores a meeting and its times, replacing both rows when the id exists. The academy is the one
// the host is active in at this moment, so storing again can move the meeting to another. Without
// `made`, madeUtcSec is NULL and the meeting is left out of the daily count. The times are written
// only if the meeting row was.
bool addScheduled(TandroService &service, const Scheduled &meeting)
{
    ServiceDb &db = service.db();
    return db.exec(QStringLiteral("INSERT OR REPLACE INTO meetings (id, hostId, topic, passcode, orgId, madeUtcSec) "
                                  "VALUES (?, ?, ?, ?, (SELECT activeOrg FROM users WHERE id = ?), ?)"),
                   {meeting.id, meeting.hostId, meeting.topic, meeting.passcode, meeting.hostId,
                    meeting.made ? QVariant(ServiceTimes::toStored(service.now())) : QVariant()}) &&
           db.exec(QStringLiteral("INSERT OR REPLACE INTO meeting_times (meetingId, startUtcSec, durationMin, "
                                  "type, status) VALUES (?, ?, ?, ?, ?)"),
                   {meeting.id, meeting.start ? QVariant(ServiceTimes::toStored(*meeting.start)) : QVariant(),
                    meeting.durationMin, meeting.type, meeting.status});
}

// An empty result means the host may make another meeting; otherwise the reply is the refusal to
// send. The window is the last 24 hours, not the calendar day: a meeting made at 15:00 yesterday
// stops counting at 15:00 today.
std::optional<ServiceReply> overMadeToday(TandroService &service, const QString &hostId)
{
    const std::optional<QVariant> today =
        service.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meetings WHERE hostId = ? AND madeUtcSec > ?"),
                            {hostId, ServiceTimes::toStored(service.now()) - 24 * 3600});
    // COUNT always yields a row, zero included, so no value means the query itself failed, and the
    // limit is not guessed.
    if (!today)
        return service.storageFailure();
    if (today->toInt() < kMaxMadePerDay)
        return std::nullopt;
    ServiceReply full = ServiceReply::error(
        429, QStringLiteral("You have made %1 meetings today. Try again tomorrow.").arg(kMaxMadePerDay));
    // In seconds, so one hour: as the window slides, a place can open well before a full day has
    // passed.
    full.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("3600")));
    return full;
}

bool seed(TandroService &service, const QJsonObject &seed, QString *error)
{
    ServiceDb &db = service.db();
    for (const QJsonValue &v : seed.value(QStringLiteral("meetings")).toArray()) {
        const QJsonObject m = v.toObject();
        // A plain INSERT, so a repeated id fails the seed instead of overwriting the earlier
        // meeting. madeUtcSec is not set, which keeps seeded meetings out of the daily limit.
        if (!db.exec(QStringLiteral("INSERT INTO meetings (id, hostId, topic, passcode, orgId) VALUES (?, ?, ?, ?, "
                                    "(SELECT activeOrg FROM users WHERE id = ?))"),
                     {m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("hostId")).toString(),
                      m.value(QStringLiteral("topic")).toString(), m.value(QStringLiteral("passcode")).toString(),
                      m.value(QStringLiteral("hostId")).toString()})) {
            if (error)
                *error = QStringLiteral("bad meeting in the seed");
            return false;
        }
        // A schedule: "startInMin" minutes after the database's first start (negative: before).
        const QJsonValue startIn = m.value(QStringLiteral("startInMin"));
        const QString type = m.value(QStringLiteral("type")).toString(QStringLiteral("scheduled"));
        // Without a start, an ordinary meeting gets no times row, so its seeded duration and
        // status are not stored; it shows in the plain list but not in the agenda. A personal room
        // still needs the row, with a null start, because that is where its type is kept.
        if (!startIn.isDouble() && type != QLatin1String("personal"))
            continue;
        if (!db.exec(QStringLiteral("INSERT INTO meeting_times (meetingId, startUtcSec, durationMin, type, status) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {m.value(QStringLiteral("id")).toString(),
                      startIn.isDouble()
                          ? QVariant(ServiceTimes::toStored(ServiceTimes::seeded(service, startIn.toDouble())))
                          : QVariant(),
                      m.value(QStringLiteral("durationMin")).toInt(), type,
                      m.value(QStringLiteral("status")).toString(QStringLiteral("scheduled"))})) {
            if (error)
                *error = QStringLiteral("bad meeting schedule in the seed");
            return false;
        }
    }
    for (const QJsonValue &v : seed.value(QStringLiteral("meetingSeats")).toArray()) {
        const QJsonObject seat = v.toObject();
        // Goes through addSeat, so a repeated seat replaces the earlier one instead of failing as
        // a repeated meeting does, and held polls hear of it.
        if (!addSeat(service, seat.value(QStringLiteral("meetingId")).toString(),
                     seat.value(QStringLiteral("userId")).toString(), seat.value(QStringLiteral("deviceId")).toString(),
                     seat.value(QStringLiteral("deviceName")).toString())) {
            if (error)
                *error = QStringLiteral("bad meeting seat in the seed");
            return false;
        }
    }
    return true;
}

} // namespace ServiceMeetings
