/*
 * Makes, changes and deletes meetings that have a time, single or weekly, and works out the weeks
 * of a series for whoever lists them. A series is stored as one meeting with a first start and a
 * number of weeks; only weeks that differ get rows of their own. The function occurrences puts the
 * two together on each read, and weekAt runs it backwards, from a time the client names to a
 * week's number. The handlers that alter a meeting pass through forChange before they look at the
 * rest of the request. The database holds all state.
 */
#include "ServiceSchedule.h"

#include "ServiceFields.h"
#include "ServiceMeetingJoin.h"
#include "ServiceMeetings.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonValue>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <variant>

namespace ServiceSchedule {

namespace {

constexpr qsizetype kTopicMax = 200;
// The refusals in passcodeProblem spell these bounds out in words, so the two change together.
constexpr qsizetype kPasscodeMin = 4;
constexpr qsizetype kPasscodeMax = 12;
constexpr int kMaxSeriesPerUser = 100;

// The key over meetingId and week allows one row per week, which is what lets INSERT OR REPLACE
// put a later move or deletion in place of an earlier one.
const QStringList kSchema = {
    // One row per weekly series; its weeks are computed from the meeting's first start.
    // Weeks follow the wall clock of the host's time zone, so a series keeps its local time
    // across daylight-saving changes.
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_series (meetingId TEXT PRIMARY KEY, seriesId TEXT NOT NULL, "
                   "weeks INTEGER NOT NULL, timezone TEXT NOT NULL DEFAULT '')"),
    // Weeks changed on their own: moved (start, duration, topic; NULL keeps the series' value) or deleted.
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_series_changes (meetingId TEXT NOT NULL, week INTEGER NOT NULL, "
                   "startUtcSec INTEGER, durationMin INTEGER, topic TEXT, deleted INTEGER NOT NULL DEFAULT 0, "
                   "PRIMARY KEY (meetingId, week))"),
};

struct Stored
{
    QString id;
    QString hostId;
    QString topic;
    // Invalid when the meeting has no stored time; forChange relies on that to turn such meetings
    // away.
    QDateTime start;
    int durationMin = 0;
    QString type;
};

struct Series
{
    QString seriesId;
    // Counts the weeks the series was made with, deleted ones included, so week numbers run from 0
    // to weeks - 1.
    int weeks = 1;
    QTimeZone zone = QTimeZone::utc();
};

// The LEFT JOIN still finds a meeting without a row in meeting_times: it comes back with duration
// 0, type "scheduled" and an invalid start.
std::optional<Stored> stored(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT m.id, m.hostId, m.topic, t.startUtcSec, COALESCE(t.durationMin, 0), "
                                              "COALESCE(t.type, 'scheduled') FROM meetings m "
                                              "LEFT JOIN meeting_times t ON t.meetingId = m.id WHERE m.id = ?"),
                               {id});
    if (!q.next())
        return std::nullopt;
    Stored m{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QDateTime(), q.value(4).toInt(),
             q.value(5).toString()};
    if (!q.value(3).isNull())
        m.start = ServiceTimes::fromStored(q.value(3).toLongLong());
    return m;
}

// No value means a single meeting, and the callers choose their path by that.
std::optional<Series> seriesOf(TandroService &s, const QString &meetingId)
{
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT seriesId, weeks, timezone FROM meeting_series WHERE meetingId = ?"), {meetingId});
    if (!q.next())
        return std::nullopt;
    // Qt reads an empty zone name as the machine's own zone: a series saved without one is in UTC.
    const QByteArray name = q.value(2).toString().toUtf8();
    const QTimeZone zone = name.isEmpty() ? QTimeZone::utc() : QTimeZone(name);
    // A zone name this machine does not know falls back to UTC, so the weeks can still be
    // computed.
    return Series{q.value(0).toString(), q.value(1).toInt(), zone.isValid() ? zone : QTimeZone::utc()};
}

// The week of a series whose start (as computed, or as moved) is `at`.
std::optional<int> weekAt(TandroService &s, const Stored &m, const QDateTime &at)
{
    // The window of a second each way only narrows the search; the exact comparison decides. A
    // moved week answers to its new time alone, a deleted one to none, and of two weeks with the
    // same start the lower number wins.
    const QDateTime from = at.addSecs(-1);
    const QDateTime to = at.addSecs(1);
    for (const Occurrence &o : occurrences(s, m.id, m.start, m.durationMin, m.topic, from, to)) {
        if (o.start == at)
            return o.index;
    }
    return std::nullopt;
}

ServiceReply notFound()
{
    return ServiceReply::error(404, QStringLiteral("There is no such meeting"));
}

// The meeting for a change by the viewer: the reply refusing it, or the meeting.
std::variant<ServiceReply, Stored> forChange(TandroService &s, const ServiceRequest &req)
{
    // Existence, then rights, then kind: someone without rights gets 403 for a personal room too,
    // not the 409 that tells what it is.
    const std::optional<Stored> m = stored(s, req.params.value(QStringLiteral("id")));
    if (!m)
        return notFound();
    if (!mayManage(s, req.userId, m->id, m->hostId))
        return ServiceReply::error(403, QStringLiteral("Only the host or an academy admin can change this meeting"));
    // The personal room has no time of its own; it is changed elsewhere.
    if (m->type == QLatin1String("personal") || !m->start.isValid())
        return ServiceReply::error(409, QStringLiteral("Only meetings with a time can be changed or deleted"));
    return *m;
}

// "at" of the query: absent, or a time (a wrong one is refused).
std::variant<ServiceReply, std::optional<QDateTime>> atOf(const ServiceRequest &req)
{
    // Full decoding matters for offsets: 10%3A00%3A00%2B02%3A00 has to reach the parser as
    // 10:00:00+02:00. An empty value counts as absent.
    const QString text = req.query.queryItemValue(QStringLiteral("at"), QUrl::FullyDecoded);
    if (text.isEmpty())
        return std::optional<QDateTime>();
    const std::optional<QDateTime> at = ServiceTimes::parse(text);
    if (!at)
        return ServiceReply::errors(400, {QStringLiteral("at must be an ISO-8601 time")});
    return at;
}

// Returns the sentence to show, or nothing when the passcode will do. An empty one fails here, so
// schedule asks only about a passcode that was given, while changePasscode asks in every case: a
// meeting may be made without a passcode, but this route cannot take one away.
std::optional<QString> passcodeProblem(const QString &passcode)
{
    if (passcode.size() < kPasscodeMin || passcode.size() > kPasscodeMax)
        return QStringLiteral("The passcode must be 4 to 12 characters.");
    // Only what a join link carries as it stands.
    for (const QChar c : passcode) {
        // The ranges are written out because QChar's own letter and digit tests also accept other
        // scripts, which a link would have to escape.
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        QStringView(u"+-./=_~").contains(c);
        if (!ok)
            return QStringLiteral("The passcode may hold only letters A to Z, digits and + - . / = _ ~.");
    }
    return std::nullopt;
}

// scheduledAt and durationMin of a body, with their problems noted.
struct When
{
    QDateTime start;
    int durationMin = 0;
};

// Problems are noted in the caller's fields, so a bad time and a bad duration are reported in one
// answer along with earlier ones. Since fields.ok() covers the whole body so far, a wrong topic
// also leaves this without a value, even if the time is good.
std::optional<When> whenOf(const QJsonObject &body, ServiceFields &fields)
{
    const std::optional<QDateTime> start =
        ServiceTimes::parse(body.value(QStringLiteral("scheduledAt")).toString());
    if (!start)
        fields.add(QStringLiteral("scheduledAt must be an ISO-8601 time"));
    const QJsonValue dur = body.value(QStringLiteral("durationMin"));
    // A missing or non-numeric value reads as -1 and is refused by the type test. 45 equals itself
    // cut to int and passes; 45.5 becomes 45 and does not.
    const double minutes = dur.toDouble(-1);
    if (!dur.isDouble() || minutes != double(int(minutes)) || minutes < kMinDuration || minutes > kMaxDuration)
        fields.add(QStringLiteral("durationMin must be a whole number from 15 to 240"));
    if (!start || !fields.ok())
        return std::nullopt;
    // Milliseconds go, 09:30:15.400 becoming 09:30:15.000: starts are kept in seconds, and weekAt
    // later compares them exactly.
    return When{start->addMSecs(-start->time().msec()), int(minutes)};
}

ServiceReply schedule(TandroService &s, const ServiceRequest &req)
{
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(*body);
    const std::optional<QString> topic =
        fields.shown(QStringLiteral("topic"), QStringLiteral("The topic"), ServiceFields::Need::Optional);
    const std::optional<QString> passcode = fields.text(QStringLiteral("passcode"), ServiceFields::Need::Optional);
    const std::optional<When> when = whenOf(*body, fields);
    int weeks = 1;
    // Left out, it means a single meeting. Present but not a number, even "3" in quotes, it reads
    // as -1 and is refused.
    if (body->contains(QStringLiteral("weeks"))) {
        const double w = body->value(QStringLiteral("weeks")).toDouble(-1);
        if (w != double(int(w)) || w < 1 || w > kMaxWeeks)
            fields.add(QStringLiteral("weeks must be a whole number from 1 to 52"));
        else
            weeks = int(w);
    }
    // No zone is allowed and later means UTC. A wrong name has to be caught here, because seriesOf
    // would quietly take it for UTC and the weeks would drift from the host's clock.
    const QString zoneName = body->value(QStringLiteral("timezone")).toString();
    if (!zoneName.isEmpty() && !QTimeZone(zoneName.toUtf8()).isValid())
        fields.add(QStringLiteral("timezone must name a known time zone"));
    if (!fields.ok() || !when)
        return fields.refusal();
    // The limits come after the field checks, so a malformed request is told what is wrong with it
    // before any counting is done.
    if (const auto full = ServiceMeetings::overMadeToday(s, req.userId))
        return *full;
    if (weeks > 1) {
        // Each series is up to a year of weeks in every agenda that shows its host.
        const std::optional<QVariant> series = s.db().scalar(
            QStringLiteral("SELECT COUNT(*) FROM meeting_series ms JOIN meetings m ON m.id = ms.meetingId WHERE "
                           "m.hostId = ?"),
            {req.userId});
        // Without a count the limit cannot be judged, so the request fails instead of passing as
        // zero.
        if (!series)
            return s.storageFailure();
        if (series->toInt() >= kMaxSeriesPerUser)
            return ServiceReply::error(
                409, QStringLiteral("You already have %1 weekly series. Delete one to make another.").arg(kMaxSeriesPerUser));
    }
    // Outer spaces do not count, and a passcode of spaces alone gives a meeting without one.
    const QString pc = passcode->trimmed();
    if (!pc.isEmpty()) {
        if (const std::optional<QString> problem = passcodeProblem(pc))
            return ServiceReply::error(400, *problem);
    }
    QString title = topic->trimmed();
    // A host named Anna gets "Anna's Tandro Meeting"; if the name is empty or cannot be read, the
    // plain title is used.
    if (title.isEmpty()) {
        const std::optional<QVariant> name =
            s.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {req.userId});
        title = name && !name->toString().isEmpty() ? name->toString() + QStringLiteral("'s Tandro Meeting")
                                                    : QStringLiteral("Tandro Meeting");
    }

    ServiceMeetings::Scheduled made;
    made.id = ServiceMeetings::freshId(s);
    made.hostId = req.userId;
    made.topic = title;
    made.passcode = pc;
    made.start = when->start;
    made.durationMin = when->durationMin;
    if (!ServiceMeetings::addScheduled(s, made))
        return s.storageFailure();
    QString seriesId;
    // One week needs no series row: the meeting stays single for every later read, and its
    // seriesId goes out as an empty string.
    if (weeks > 1) {
        seriesId = QStringLiteral("series-") + made.id;
        // Qt binds a null QString as SQL NULL, which the NOT NULL column would refuse, hence the
        // empty literal in its place.
        if (!s.db().exec(QStringLiteral("INSERT INTO meeting_series (meetingId, seriesId, weeks, timezone) VALUES (?, ?, "
                                        "?, ?)"),
                         {made.id, seriesId, weeks, zoneName.isNull() ? QStringLiteral("") : zoneName}))
            return s.storageFailure();
    }
    // createdCount is the number of weeks, not of stored meetings: a series of ten answers 10
    // although addScheduled ran once.
    return ServiceReply::json(QJsonObject{{QStringLiteral("meetingId"), made.id},
                                          {QStringLiteral("meetingIdFormatted"), ServiceTimes::formatMeetingId(made.id)},
                                          {QStringLiteral("topic"), made.topic},
                                          {QStringLiteral("seriesId"), seriesId},
                                          {QStringLiteral("createdCount"), weeks}},
                              201);
}

// Takes one of two ways. A series with "at" gets a row for that week; anything else rewrites the
// base time and, if given, the topic. For a single meeting "at" must still parse but has no
// further effect. When a whole series moves, weeks with their own row keep the start and duration
// stored there, as the change rows are not touched.
ServiceReply change(TandroService &s, const ServiceRequest &req)
{
    auto found = forChange(s, req);
    if (ServiceReply *refusal = std::get_if<ServiceReply>(&found))
        return *refusal;
    const Stored m = std::get<Stored>(found);
    auto atParsed = atOf(req);
    if (ServiceReply *refusal = std::get_if<ServiceReply>(&atParsed))
        return *refusal;
    const std::optional<QDateTime> at = std::get<std::optional<QDateTime>>(atParsed);

    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(*body);
    const std::optional<QString> topic =
        fields.shown(QStringLiteral("topic"), QStringLiteral("The topic"), ServiceFields::Need::Optional);
    const std::optional<When> when = whenOf(*body, fields);
    if (!fields.ok() || !when)
        return fields.refusal();
    // Empty means the request names no new topic: the whole meeting then keeps its own, and a
    // single week takes the series'.
    const QString title = topic->trimmed();

    const std::optional<Series> series = seriesOf(s, m.id);
    if (series && at) {
        // One week of the series moves on its own; the others stay.
        const std::optional<int> week = weekAt(s, m, *at);
        if (!week)
            return ServiceReply::error(404, QStringLiteral("The series has no meeting at that time"));
        // The week's entire row is replaced, so without a topic NULL is stored and the week shows
        // the series' topic even if an earlier change had renamed it.
        const bool ok = s.db().exec(
            QStringLiteral("INSERT OR REPLACE INTO meeting_series_changes (meetingId, week, startUtcSec, durationMin, "
                           "topic, deleted) VALUES (?, ?, ?, ?, ?, 0)"),
            {m.id, *week, ServiceTimes::toStored(when->start), when->durationMin,
             title.isEmpty() ? QVariant() : QVariant(title)});
        // The number is counted from zero: the first week of the series is 0.
        return ok ? ServiceReply::json(QJsonObject{{QStringLiteral("meetingId"), m.id}, {QStringLiteral("week"), *week}})
                  : s.storageFailure();
    }
    // A single meeting, or the whole series from its first week.
    const bool ok =
        s.db().exec(QStringLiteral("UPDATE meeting_times SET startUtcSec = ?, durationMin = ? WHERE meetingId = ?"),
                    {ServiceTimes::toStored(when->start), when->durationMin, m.id}) &&
        (title.isEmpty() || s.db().exec(QStringLiteral("UPDATE meetings SET topic = ? WHERE id = ?"), {title, m.id}));
    return ok ? ServiceReply::json(QJsonObject{{QStringLiteral("meetingId"), m.id}}) : s.storageFailure();
}

ServiceReply changePasscode(TandroService &s, const ServiceRequest &req)
{
    auto found = forChange(s, req);
    if (ServiceReply *refusal = std::get_if<ServiceReply>(&found))
        return *refusal;
    const Stored m = std::get<Stored>(found);
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(*body);
    const std::optional<QString> passcode = fields.text(QStringLiteral("passcode"), ServiceFields::Need::Required);
    if (!fields.ok())
        return fields.refusal();
    const QString pc = passcode->trimmed();
    // Runs on the trimmed text, which is also what gets stored, so the length that was checked is
    // the length people type.
    if (const std::optional<QString> problem = passcodeProblem(pc))
        return ServiceReply::error(400, *problem);
    // One passcode for the meeting ID, so for every week of a series.
    return s.db().exec(QStringLiteral("UPDATE meetings SET passcode = ? WHERE id = ?"), {pc, m.id})
               ? ServiceReply::noContent()
               : s.storageFailure();
}

// The meeting's row goes last, after the rows that refer to it, and the room is closed only once
// every delete has worked. The first failure stops the chain and returns false, which the callers
// turn into a storage failure.
bool deleteWhole(TandroService &s, const QString &id)
{
    ServiceDb &db = s.db();
    const bool ok = db.exec(QStringLiteral("DELETE FROM meeting_series_changes WHERE meetingId = ?"), {id}) &&
                    db.exec(QStringLiteral("DELETE FROM meeting_series WHERE meetingId = ?"), {id}) &&
                    db.exec(QStringLiteral("DELETE FROM meeting_times WHERE meetingId = ?"), {id}) &&
                    ServiceMeetingJoin::forgetMeeting(s, id) &&
                    db.exec(QStringLiteral("DELETE FROM meetings WHERE id = ?"), {id});
    // Nobody stays in, or comes back into, the room of a meeting that is gone.
    return ok && ServiceMeetingJoin::closeRoom(s, id);
}

ServiceReply remove(TandroService &s, const ServiceRequest &req)
{
    auto found = forChange(s, req);
    if (ServiceReply *refusal = std::get_if<ServiceReply>(&found))
        return *refusal;
    const Stored m = std::get<Stored>(found);
    QString which = req.query.queryItemValue(QStringLiteral("series"), QUrl::FullyDecoded);
    // The narrow choice is the default, so a client that forgets the parameter does not lose a
    // whole series.
    if (which.isEmpty())
        which = QStringLiteral("one");
    if (which != QLatin1String("one") && which != QLatin1String("all"))
        return ServiceReply::errors(400, {QStringLiteral("series must be one of the following values: one, all")});
    auto atParsed = atOf(req);
    if (ServiceReply *refusal = std::get_if<ServiceReply>(&atParsed))
        return *refusal;
    const std::optional<QDateTime> at = std::get<std::optional<QDateTime>>(atParsed);

    const std::optional<Series> series = seriesOf(s, m.id);
    // A single meeting is deleted whole whatever "series" and "at" say, though bad values were
    // already refused above.
    if (!series || which == QLatin1String("all"))
        return deleteWhole(s, m.id) ? ServiceReply::noContent() : s.storageFailure();
    // With no time given there is no telling which week is meant, so nothing is deleted.
    if (!at)
        return ServiceReply::errors(400, {QStringLiteral("at must name the meeting of the series to delete")});
    const std::optional<int> week = weekAt(s, m, *at);
    if (!week)
        return ServiceReply::error(404, QStringLiteral("The series has no meeting at that time"));
    // Deleting a week leaves a marker instead of lowering the count: the other weeks keep their
    // numbers, which their own change rows depend on. A move stored for this week is overwritten.
    const bool ok = s.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_series_changes (meetingId, week, "
                                               "startUtcSec, durationMin, topic, deleted) VALUES (?, ?, NULL, NULL, "
                                               "NULL, 1)"),
                                {m.id, *week});
    if (!ok)
        return s.storageFailure();
    // The last week gone takes the meeting with it.
    const std::optional<QVariant> left = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM meeting_series_changes WHERE meetingId = ? AND deleted = 1"), {m.id});
    // In a series of three, two markers leave one week and the meeting stays; the third marker
    // reaches the count and everything goes.
    if (left && left->toInt() >= series->weeks && !deleteWhole(s, m.id))
        return s.storageFailure();
    return ServiceReply::noContent();
}

} // namespace

// Empty when the user has no active academy or no membership in it, since the join then finds no
// row.
QString activeRole(TandroService &s, const QString &userId)
{
    const std::optional<QVariant> role = s.db().scalar(
        QStringLiteral("SELECT m.role FROM users u JOIN memberships m ON m.userId = u.id AND m.orgId = u.activeOrg "
                       "WHERE u.id = ?"),
        {userId});
    return role ? role->toString() : QString();
}

// The host is recognised by comparing the two ids, with no query, so hostId must be the one stored
// for this meeting. A meeting without an orgId is judged by the academy its host has active now.
// No membership there, or a failed query, leaves the role empty, and the answer is no.
bool mayManage(TandroService &s, const QString &viewerId, const QString &meetingId, const QString &hostId)
{
    if (viewerId == hostId)
        return true;
    // The academy the meeting was made in, not any academy the host and the viewer share.
    const std::optional<QVariant> role = s.db().scalar(
        QStringLiteral("SELECT ms.role FROM meetings m JOIN memberships ms ON ms.userId = ? AND ms.orgId = "
                       "COALESCE(m.orgId, (SELECT activeOrg FROM users WHERE id = m.hostId)) WHERE m.id = ?"),
        {viewerId, meetingId});
    const QString r = role ? role->toString() : QString();
    return r == QLatin1String("OWNER") || r == QLatin1String("ADMIN");
}

// Both ends of the range are included and only starts are compared, so a meeting already running
// at "from" is left out. The list follows week numbers, not time: a moved week may stand out of
// order, and a caller that needs time order has to sort.
QList<Occurrence> occurrences(TandroService &s, const QString &meetingId, const QDateTime &firstStart,
                              int durationMin, const QString &topic, const QDateTime &from, const QDateTime &to)
{
    QList<Occurrence> out;
    const std::optional<Series> series = seriesOf(s, meetingId);
    if (!series) {
        // A single meeting counts as week 0 with an empty series id, so callers can handle both
        // kinds alike.
        if (firstStart >= from && firstStart <= to)
            out.append(Occurrence{0, firstStart, durationMin, topic, QString()});
        return out;
    }
    struct Change
    {
        std::optional<QDateTime> start;
        std::optional<int> durationMin;
        QString topic;
        bool deleted = false;
    };
    // Read once and looked up by week, which keeps the loop below free of queries.
    QHash<int, Change> changes;
    QSqlQuery q = s.db().query(QStringLiteral("SELECT week, startUtcSec, durationMin, topic, deleted FROM "
                                              "meeting_series_changes WHERE meetingId = ?"),
                               {meetingId});
    while (q.next()) {
        Change c;
        if (!q.value(1).isNull())
            c.start = ServiceTimes::fromStored(q.value(1).toLongLong());
        if (!q.value(2).isNull())
            c.durationMin = q.value(2).toInt();
        c.topic = q.value(3).toString();
        c.deleted = q.value(4).toInt() != 0;
        changes.insert(q.value(0).toInt(), c);
    }
    for (int week = 0; week < series->weeks; ++week) {
        // The days are added on the zone's own clock. A 09:00 series in Berlin starts at 08:00 UTC
        // in winter and 07:00 UTC in summer; adding seven times 24 hours in UTC would turn it into
        // 10:00 local time after the change.
        const QDateTime local = firstStart.toTimeZone(series->zone).addDays(7 * qint64(week));
        Occurrence o{week, local.toUTC(), durationMin, topic, series->seriesId};
        const auto it = changes.constFind(week);
        if (it != changes.constEnd()) {
            // Skipped without renumbering: with week 1 deleted, the list goes from 0 to 2.
            if (it->deleted)
                continue;
            if (it->start)
                o.start = *it->start;
            if (it->durationMin)
                o.durationMin = *it->durationMin;
            if (!it->topic.isEmpty())
                o.topic = it->topic;
        }
        // Tested only after the change is applied, so a week moved into the range is listed and
        // one moved out of it is not.
        if (o.start >= from && o.start <= to)
            out.append(o);
    }
    return out;
}

// The topic passed in is the meeting's own and comes back unchanged when there is no series, no
// stored start or no week left.
QString topicNow(TandroService &s, const QString &meetingId, const QString &topic)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT startUtcSec, COALESCE(durationMin, 0) FROM meeting_times WHERE "
                                              "meetingId = ? AND startUtcSec IS NOT NULL"),
                               {meetingId});
    if (!q.next() || !seriesOf(s, meetingId))
        return topic;
    const QDateTime first = ServiceTimes::fromStored(q.value(0).toLongLong());
    // Wide enough for weeks moved far from their place: it opens at the epoch and closes two years
    // beyond the longest series counted from this first start.
    QList<Occurrence> all = occurrences(s, meetingId, first, q.value(1).toInt(), topic,
                                              QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()),
                                              first.addYears(2).addDays(7 * kMaxWeeks));
    if (all.isEmpty())
        return topic;
    // A moved week may start before an earlier one.
    std::ranges::sort(all, {}, &Occurrence::start);
    const QDateTime now = s.now();
    // The first week not yet over; after the last one, the last.
    for (const Occurrence &o : all) {
        // The end itself still counts: a week from 10:00 lasting 60 minutes gives its topic up to
        // 11:00:00, and the following week takes over a second later.
        if (o.start.addSecs(qint64(o.durationMin) * 60) >= now)
            return o.topic;
    }
    return all.constLast().topic;
}

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column has to be added on
// its own. The default is required: SQLite refuses to add a NOT NULL column without one.
bool ensureSchema(TandroService &service)
{
    ServiceDb &db = service.db();
    if (!db.ensureSchema(kSchema))
        return false;
    // Series stored before they had a time zone keep their UTC weeks.
    return db.hasColumn(QStringLiteral("meeting_series"), QStringLiteral("timezone")) ||
           db.exec(QStringLiteral("ALTER TABLE meeting_series ADD COLUMN timezone TEXT NOT NULL DEFAULT ''"));
}

void install(TandroService &service)
{
    TandroService *s = &service;
    // Shared by the two routes that take a topic, whose handlers do not check its length
    // themselves.
    const ServiceRouteRules topicRule{{{QStringLiteral("topic"), kTopicMax}}};
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return schedule(*s, r); },
                  topicRule);
    service.route(QStringLiteral("PATCH"), QStringLiteral("/v1/meetings/:id"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return change(*s, r); }, topicRule);
    service.route(QStringLiteral("PATCH"), QStringLiteral("/v1/meetings/:id/passcode"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return changePasscode(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/meetings/:id"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return remove(*s, r); });
}

} // namespace ServiceSchedule
