/*
 * Serves hosts' weekly hours, the booking pages built on them and the bookings guests make through
 * a public link. A page takes its hours from the schedule it follows or from its own week: hoursOf
 * settles which, busyOf gathers what fills the host's time, and Slots::open turns both into start
 * times. openTimes shows those times, and book works them out again before it writes, so an
 * outdated list cannot win a taken time. A booking also makes a meeting, and cancelling marks
 * both. The state lives in the database, so ensureSchema must run before the handlers are called.
 */
#include "ServiceScheduler.h"

#include "ServiceFields.h"
#include "ServiceMeetings.h"
#include "ServiceSchedule.h"
#include "ServiceSchedulerSlots.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>
#include <QUrl>

#include <variant>

namespace ServiceScheduler {

namespace Slots = ServiceSchedulerSlots;

namespace {

// Compared with >= before a row goes in: createSchedule accepts one more at 49 schedules and
// answers 409 at 50.
constexpr int kMaxSchedules = 50;
// Counted per host, so a page an admin makes for a teacher counts against the teacher.
constexpr int kMaxPages = 100;
constexpr int kMaxOverrides = 400;
// Bounds the work of one openTimes request. A longer span is cut to this length, not refused.
constexpr qint64 kMaxWindowDays = 62;

// The columns windows, overrides and availability hold JSON texts, written by compact and read by
// parsed. An empty availabilityId means that the page uses its own availability. The index is
// partial: a cancelled booking drops out of it, so the same host and start can be confirmed again,
// while a second confirmed row for them makes the insert fail.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS sched_availability (id TEXT PRIMARY KEY, userId TEXT NOT NULL, "
                   "name TEXT NOT NULL, timezone TEXT NOT NULL DEFAULT '', isDefault INTEGER NOT NULL DEFAULT 0, "
                   "windows TEXT NOT NULL, overrides TEXT NOT NULL, createdUtcSec INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sched_pages (id TEXT PRIMARY KEY, orgId TEXT NOT NULL DEFAULT '', "
                   "hostId TEXT NOT NULL, slug TEXT NOT NULL UNIQUE, title TEXT NOT NULL, description TEXT NOT NULL, "
                   "durationMin INTEGER NOT NULL, active INTEGER NOT NULL DEFAULT 1, availabilityId TEXT NOT NULL "
                   "DEFAULT '', timezone TEXT NOT NULL DEFAULT 'UTC', availability TEXT NOT NULL, "
                   "createdUtcSec INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sched_bookings (id TEXT PRIMARY KEY, pageId TEXT NOT NULL, "
                   "hostId TEXT NOT NULL, guestName TEXT NOT NULL, guestContact TEXT NOT NULL, "
                   "startUtcSec INTEGER NOT NULL, endUtcSec INTEGER NOT NULL, status TEXT NOT NULL, "
                   "meetingId TEXT NOT NULL, createdUtcSec INTEGER NOT NULL, peer TEXT NOT NULL DEFAULT '')"),
    // The last guard: one confirmed class per host and start.
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS sched_bookings_taken ON sched_bookings (hostId, startUtcSec) "
                   "WHERE status = 'confirmed'"),
};

// One set of rules shared by all routes that install adds, the public ones included.
const ServiceRouteRules kRules{{{QStringLiteral("description"), 2000}, {QStringLiteral("guestContact"), 300}}};

// Twelve random bytes written as 24 hex digits behind the prefix. The fill writes three 32-bit
// words, exactly those 12 bytes; the two sizes must change together, since the buffer starts
// uninitialized and a longer one would keep unset bytes.
QString newId(const char *prefix)
{
    QByteArray bytes(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 3);
    return QLatin1String(prefix) + QString::fromLatin1(bytes.toHex());
}

// Unreadable text comes back as an empty object, not as an error. Callers that expect a list and
// call toArray on it then get an empty list.
QJsonValue parsed(const QString &text)
{
    const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8());
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

// Counterpart of parsed for the JSON columns. It fits lists and objects alone: a number or a text
// would be stored as {}, because toObject gives an empty object for them.
QString compact(const QJsonValue &v)
{
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// SQLite stores a null QString as NULL; the text columns hold empty texts instead.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

bool isAdmin(const QString &role)
{
    return role == QLatin1String("OWNER") || role == QLatin1String("ADMIN");
}

// An empty role, which activeRole gives for a user without an active academy, fails both this test
// and isAdmin.
bool mayHost(const QString &role)
{
    return isAdmin(role) || role == QLatin1String("TEACHER");
}

// Empty when the lookup yields nothing. The active academy can change, so pages store the orgId
// they were made under and later checks compare the two.
QString orgOf(TandroService &s, const QString &userId)
{
    const auto org = s.db().scalar(QStringLiteral("SELECT activeOrg FROM users WHERE id = ?"), {userId});
    return org ? org->toString() : QString();
}

QString nameOf(TandroService &s, const QString &userId)
{
    const auto name = s.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {userId});
    return name ? name->toString() : QString();
}

// Upcoming bookings one booker (a contact, a signed-in account) holds on one page; what the
// anonymous bookers behind one address (a school's parents, a family) hold on one page and on
// all pages; and the anonymous bookings one page takes in an hour, so bookers spread over many
// addresses cannot take all its times while signed-in bookers still get theirs.
constexpr int kBookingsPerGuest = 3;
// An address that holds 10 bookings on one page and 10 on a second has reached both limits, so a
// third page refuses it too.
constexpr int kBookingsPerAddressOnPage = 10;
constexpr int kBookingsPerAddress = 20;
constexpr int kAnonymousBookingsPerHour = 30;

// The code gives a client something fixed to tell refusals apart by, such as SLOT_TAKEN; without
// one the reply carries the message alone.
ServiceReply refuse(int status, const QString &message, const QString &code = {})
{
    QJsonObject o{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        o.insert(QStringLiteral("code"), code);
    return ServiceReply::json(o, status);
}

// ---- Schedules

struct Schedule
{
    QString id, userId, name, timezone;
    bool isDefault = false;
    // JSON texts as stored. They are parsed where they are needed, in scheduleJson and hoursOf.
    QString windows, overrides;
};

std::optional<Schedule> schedule(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT id, userId, name, timezone, isDefault, windows, overrides FROM "
                                              "sched_availability WHERE id = ?"),
                               {id});
    if (!q.next())
        return std::nullopt;
    return Schedule{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toBool(),   q.value(5).toString(), q.value(6).toString()};
}

// The link between the two is kept on the page, so the page ids are looked up here on each call. A
// reply built after a write therefore shows the links as they now stand, which setPages relies on.
QJsonObject scheduleJson(TandroService &s, const Schedule &a)
{
    QJsonArray pageIds;
    QSqlQuery q = s.db().query(QStringLiteral("SELECT id FROM sched_pages WHERE availabilityId = ? ORDER BY createdUtcSec"),
                               {a.id});
    while (q.next())
        pageIds.append(q.value(0).toString());
    return {{QStringLiteral("id"), a.id},
            {QStringLiteral("name"), a.name},
            {QStringLiteral("timezone"), a.timezone},
            {QStringLiteral("isDefault"), a.isDefault},
            {QStringLiteral("activeOnCount"), pageIds.size()},
            {QStringLiteral("pageIds"), pageIds},
            {QStringLiteral("windows"), parsed(a.windows)},
            {QStringLiteral("dateOverrides"), parsed(a.overrides)}};
}

// Gives either the schedule or a finished refusal, so a handler tests for ServiceReply first and
// returns it as it is. Patching, deleting, duplicating and setPages all pass through here, which
// makes this the place where ownership is checked. A role plays no part: an admin gets the same
// 404 for a teacher's schedule as for an unknown id.
std::variant<ServiceReply, Schedule> ownSchedule(TandroService &s, const ServiceRequest &req)
{
    const std::optional<Schedule> a = schedule(s, req.params.value(QStringLiteral("id")));
    // Another member's schedule does not exist for the caller.
    if (!a || a->userId != req.userId)
        return refuse(404, QStringLiteral("There is no such schedule."));
    return *a;
}

ServiceReply listSchedules(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT id FROM sched_availability WHERE userId = ? ORDER BY createdUtcSec, id"), {req.userId});
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    QJsonArray items;
    for (const QString &id : ids) {
        if (const auto a = schedule(s, id))
            items.append(scheduleJson(s, *a));
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// Sets the id and isDefault itself, whatever the argument holds: a user's first schedule becomes
// the default and later ones do not. Without this a duplicate of the default schedule would be a
// second default.
std::optional<Schedule> insertSchedule(TandroService &s, Schedule a)
{
    const auto count =
        s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM sched_availability WHERE userId = ?"), {a.userId});
    if (!count)
        return std::nullopt;
    a.id = newId("av");
    a.isDefault = count->toInt() == 0;
    // createdUtcSec holds the stored time times 1000 plus the number of schedules the user had, so
    // rows made within one second keep their order: at a stored time of 100 the first two get
    // 100000 and 100001.
    if (!s.db().exec(QStringLiteral("INSERT INTO sched_availability (id, userId, name, timezone, isDefault, windows, "
                                    "overrides, createdUtcSec) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {a.id, a.userId, a.name, text(a.timezone), a.isDefault, a.windows, a.overrides,
                      ServiceTimes::toStored(s.now()) * 1000 + count->toInt()}))
        return std::nullopt;
    return a;
}

ServiceReply createSchedule(TandroService &s, const ServiceRequest &req)
{
    const std::optional<QJsonObject> body = req.jsonObject();
    const QString name = body ? body->value(QStringLiteral("name")).toString().trimmed() : QString();
    if (name.isEmpty() || name.size() > 60)
        return refuse(400, QStringLiteral("Give the schedule a name of 1 to 60 characters."));
    const auto count =
        s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM sched_availability WHERE userId = ?"), {req.userId});
    if (!count)
        return s.storageFailure();
    if (count->toInt() >= kMaxSchedules)
        return refuse(409, QStringLiteral("You have %1 schedules already. Delete one to make another.").arg(kMaxSchedules));
    // A new schedule starts with the same single range on the first five entries of the week and
    // none on the last two.
    std::array<QList<Slots::Range>, 7> days;
    for (int i = 0; i < 5; ++i)
        days[size_t(i)] = {{540, 1020}};
    // The name is the one thing taken from the body. Zone, hours and overrides start from fixed
    // values and are changed through patchSchedule.
    Schedule a{QString(), req.userId, name, QStringLiteral("UTC"), false,
               compact(Slots::weekJson(days)), QStringLiteral("[]")};
    const std::optional<Schedule> made = insertSchedule(s, a);
    if (!made)
        return s.storageFailure();
    return ServiceReply::json(scheduleJson(s, *made), 201);
}

// Date overrides on the wire: [{date: "yyyy-MM-dd", windows: [...]}, …].
std::optional<QJsonArray> overridesOf(const QJsonValue &v, QString *problem)
{
    if (!v.isArray()) {
        *problem = QStringLiteral("dateOverrides must be a list");
        return std::nullopt;
    }
    const QJsonArray in = v.toArray();
    if (in.size() > kMaxOverrides) {
        *problem = QStringLiteral("A schedule holds at most %1 date overrides").arg(kMaxOverrides);
        return std::nullopt;
    }
    // The list is built anew from the checked date and ranges, so other members a client sends
    // along are not stored.
    QJsonArray out;
    QSet<QString> seen;
    for (const QJsonValue &e : in) {
        // The cut lets a full timestamp pass as its day: 2030-05-01T00:00:00Z becomes 2030-05-01.
        // It comes before the duplicate test, so two timestamps of one day collide and the request
        // is refused.
        const QString date = e.toObject().value(QStringLiteral("date")).toString().left(10);
        if (!QDate::fromString(date, Qt::ISODate).isValid() || seen.contains(date)) {
            *problem = QStringLiteral("Each date override needs its own date as yyyy-MM-dd");
            return std::nullopt;
        }
        seen.insert(date);
        const std::optional<QList<Slots::Range>> r = Slots::ranges(e.toObject().value(QStringLiteral("windows")), problem);
        if (!r)
            return std::nullopt;
        out.append(QJsonObject{{QStringLiteral("date"), date}, {QStringLiteral("windows"), Slots::rangesJson(*r)}});
    }
    return out;
}

// Lays the members that are present over a copy of the stored schedule and then writes the whole
// row. All members are checked before the first UPDATE, so a refused request changes nothing.
ServiceReply patchSchedule(TandroService &s, const ServiceRequest &req)
{
    auto found = ownSchedule(s, req);
    if (auto *r = std::get_if<ServiceReply>(&found))
        return *r;
    Schedule a = std::get<Schedule>(found);
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return refuse(400, QStringLiteral("The body must be a JSON object"));
    QString problem;
    if (body->contains(QStringLiteral("name"))) {
        const QString name = body->value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty() || name.size() > 60)
            return refuse(400, QStringLiteral("Give the schedule a name of 1 to 60 characters."));
        a.name = name;
    }
    if (body->contains(QStringLiteral("timezone"))) {
        const QString zone = body->value(QStringLiteral("timezone")).toString();
        if (!QTimeZone(zone.toUtf8()).isValid())
            return refuse(400, QStringLiteral("There is no time zone named \"%1\".").arg(zone.left(64)));
        a.timezone = zone;
    }
    if (body->contains(QStringLiteral("windows"))) {
        const auto days = Slots::week(body->value(QStringLiteral("windows")), &problem);
        if (!days)
            return refuse(400, problem);
        a.windows = compact(Slots::weekJson(*days));
    }
    if (body->contains(QStringLiteral("dateOverrides"))) {
        const auto overrides = overridesOf(body->value(QStringLiteral("dateOverrides")), &problem);
        if (!overrides)
            return refuse(400, problem);
        a.overrides = compact(*overrides);
    }
    // The mark is taken from all of the user's schedules before this row gets it, so two are not
    // left marked. Sending false has no effect: the default moves when another schedule is named,
    // and a user with schedules is not left without one.
    if (body->value(QStringLiteral("isDefault")).toBool(false)) {
        if (!s.db().exec(QStringLiteral("UPDATE sched_availability SET isDefault = 0 WHERE userId = ?"), {req.userId}))
            return s.storageFailure();
        a.isDefault = true;
    }
    if (!s.db().exec(QStringLiteral("UPDATE sched_availability SET name = ?, timezone = ?, isDefault = ?, windows = ?, "
                                    "overrides = ? WHERE id = ?"),
                     {a.name, a.timezone, a.isDefault, a.windows, a.overrides, a.id}))
        return s.storageFailure();
    return ServiceReply::json(scheduleJson(s, a));
}

ServiceReply deleteSchedule(TandroService &s, const ServiceRequest &req)
{
    auto found = ownSchedule(s, req);
    if (auto *r = std::get_if<ServiceReply>(&found))
        return *r;
    const Schedule a = std::get<Schedule>(found);
    // insertSchedule makes the first schedule the default and patchSchedule can only move the
    // mark, so refusing here keeps a default in place. To delete this schedule a user first makes
    // another one the default.
    if (a.isDefault)
        return refuse(409, QStringLiteral("The default schedule cannot be deleted."), QStringLiteral("DEFAULT_SCHEDULE"));
    // Pages are released first, so none keeps the id of a schedule that is gone. A released page
    // goes back to the week in its own availability column.
    if (!s.db().exec(QStringLiteral("UPDATE sched_pages SET availabilityId = '' WHERE availabilityId = ?"), {a.id}) ||
        !s.db().exec(QStringLiteral("DELETE FROM sched_availability WHERE id = ?"), {a.id}))
        return s.storageFailure();
    return ServiceReply::noContent();
}

// The copy takes over hours, zone and date overrides but no pages: they go on pointing to the
// source's id.
ServiceReply duplicateSchedule(TandroService &s, const ServiceRequest &req)
{
    auto found = ownSchedule(s, req);
    if (auto *r = std::get_if<ServiceReply>(&found))
        return *r;
    Schedule copy = std::get<Schedule>(found);
    // Cut to the 60 characters that createSchedule and patchSchedule allow as well: a name of 50
    // characters grows to 57, one of 55 would reach 62 and is cut back.
    copy.name = (copy.name + QStringLiteral(" (copy)")).left(60);
    const std::optional<Schedule> made = insertSchedule(s, copy);
    if (!made)
        return s.storageFailure();
    return ServiceReply::json(scheduleJson(s, *made), 201);
}

// Replaces the whole set of pages that follow the schedule. All are released first and the listed
// ones attached after that, so a page left out of the list returns to its own hours and an empty
// list releases them all.
ServiceReply setPages(TandroService &s, const ServiceRequest &req)
{
    auto found = ownSchedule(s, req);
    if (auto *r = std::get_if<ServiceReply>(&found))
        return *r;
    const Schedule a = std::get<Schedule>(found);
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body || !body->value(QStringLiteral("pageIds")).isArray())
        return refuse(400, QStringLiteral("pageIds must be a list"));
    if (!s.db().exec(QStringLiteral("UPDATE sched_pages SET availabilityId = '' WHERE availabilityId = ?"), {a.id}))
        return s.storageFailure();
    // The zone is written to the page too, because pageJson shows the page's own column, and it
    // stays there if the page is released later. A page that followed another of the caller's
    // schedules moves over to this one.
    for (const QJsonValue &v : body->value(QStringLiteral("pageIds")).toArray()) {
        // Only the caller's own pages follow the caller's hours.
        if (!s.db().exec(QStringLiteral("UPDATE sched_pages SET availabilityId = ?, timezone = ? WHERE id = ? AND "
                                        "hostId = ?"),
                         {a.id, a.timezone.isEmpty() ? QStringLiteral("UTC") : a.timezone, v.toString(), req.userId}))
            return s.storageFailure();
    }
    // The page ids are read afresh, so an id in the request that matched no page of the caller is
    // missing from the reply.
    return ServiceReply::json(scheduleJson(s, a));
}

// ---- Pages

struct Page
{
    // availability is the page's own week as JSON. It is kept while availabilityId names a
    // schedule, so there are hours to return to when that link is removed.
    QString id, orgId, hostId, slug, title, description, availabilityId, timezone, availability;
    int durationMin = 30;
    bool active = true;
};

// A column name cannot be bound as a parameter, so column is joined into the SQL as it stands and
// must be a fixed name from the code, here id or slug. Both are unique, so one row at most
// matches. The reads below go by position and must follow the order of the SELECT list.
std::optional<Page> pageWhere(TandroService &s, const QString &column, const QString &value)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT id, orgId, hostId, slug, title, description, availabilityId, "
                                              "timezone, availability, durationMin, active FROM sched_pages WHERE ") +
                                   column + QStringLiteral(" = ?"),
                               {value});
    if (!q.next())
        return std::nullopt;
    Page p;
    p.id = q.value(0).toString();
    p.orgId = q.value(1).toString();
    p.hostId = q.value(2).toString();
    p.slug = q.value(3).toString();
    p.title = q.value(4).toString();
    p.description = q.value(5).toString();
    p.availabilityId = q.value(6).toString();
    p.timezone = q.value(7).toString();
    p.availability = q.value(8).toString();
    p.durationMin = q.value(9).toInt();
    p.active = q.value(10).toBool();
    return p;
}

// The view for the host's side, ids included; openTimes takes some of them out before a guest sees
// it. The host's name is looked up at each call and not stored with the page, so a changed name
// shows at once.
QJsonObject pageJson(TandroService &s, const Page &p)
{
    const QString host = nameOf(s, p.hostId);
    return {{QStringLiteral("id"), p.id},
            {QStringLiteral("slug"), p.slug},
            {QStringLiteral("title"), p.title},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("bookingUrl"), s.webBase() + QStringLiteral("/book/") + p.slug},
            {QStringLiteral("host"), QJsonObject{{QStringLiteral("id"), p.hostId}, {QStringLiteral("name"), host}}},
            {QStringLiteral("hostId"), p.hostId},
            {QStringLiteral("availabilityId"), p.availabilityId},
            {QStringLiteral("timezone"), p.timezone},
            {QStringLiteral("durationMin"), p.durationMin},
            {QStringLiteral("active"), p.active}};
}

// Hyphens may stand only between groups of letters and digits: math-101 passes, while -math, math-
// and math--101 do not. pageJson puts the slug into the booking link without escaping it, which
// this narrow set of characters allows.
bool slugValid(const QString &slug)
{
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return slug.size() >= 3 && slug.size() <= 60 && rule.match(slug).hasMatch();
}

ServiceReply listPages(TandroService &s, const ServiceRequest &req)
{
    // The wider scope needs an owner or admin of the active academy. Anyone else who asks for it
    // gets their own pages, without an error.
    const bool org = req.query.queryItemValue(QStringLiteral("scope")) == QLatin1String("org") &&
                     isAdmin(ServiceSchedule::activeRole(s, req.userId));
    QSqlQuery q = org ? s.db().query(QStringLiteral("SELECT id FROM sched_pages WHERE orgId = ? ORDER BY createdUtcSec"),
                                     {orgOf(s, req.userId)})
                      : s.db().query(QStringLiteral("SELECT id FROM sched_pages WHERE hostId = ? ORDER BY createdUtcSec"),
                                     {req.userId});
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    QJsonArray items;
    for (const QString &id : ids) {
        if (const auto p = pageWhere(s, QStringLiteral("id"), id))
            items.append(pageJson(s, *p));
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// The fields a page's body may change; a refusal when one is unusable.
std::optional<ServiceReply> readPage(TandroService &s, const QJsonObject &body, Page &p, const QString &callerId)
{
    // A member absent from the body leaves p as it was, which lets createPage and patchPage share
    // this code. When a refusal comes back p may be partly changed already, so the caller must
    // drop it and write nothing.
    if (body.contains(QStringLiteral("title"))) {
        p.title = body.value(QStringLiteral("title")).toString().trimmed();
        if (p.title.size() < 2 || p.title.size() > 120)
            return refuse(400, QStringLiteral("Give the page a title (at least 2 characters)."));
    }
    if (body.contains(QStringLiteral("description")))
        p.description = body.value(QStringLiteral("description")).toString();
    if (body.contains(QStringLiteral("durationMin"))) {
        // A value that is no number becomes -1 and fails the range test. A fraction fails the
        // first comparison: 30.5 is cut to 30, which differs from 30.5.
        const double d = body.value(QStringLiteral("durationMin")).toDouble(-1);
        if (d != double(int(d)) || d < 5 || d > 240)
            return refuse(400, QStringLiteral("durationMin must be a whole number from 5 to 240"));
        p.durationMin = int(d);
    }
    // A value that is not a boolean keeps the current state.
    if (body.contains(QStringLiteral("active")))
        p.active = body.value(QStringLiteral("active")).toBool(p.active);
    if (body.contains(QStringLiteral("timezone"))) {
        const QString zone = body.value(QStringLiteral("timezone")).toString();
        if (!QTimeZone(zone.toUtf8()).isValid())
            return refuse(400, QStringLiteral("There is no time zone named \"%1\".").arg(zone.left(64)));
        p.timezone = zone;
    }
    if (body.contains(QStringLiteral("availability"))) {
        QString problem;
        const auto days = Slots::week(body.value(QStringLiteral("availability")), &problem);
        if (!days)
            return refuse(400, problem);
        p.availability = compact(Slots::weekJson(*days));
    }
    // An empty id releases the page from its schedule. For any other id the schedule's owner, the
    // page's host and the caller must be one user, so an admin who edits a teacher's page can
    // release it but cannot attach a schedule.
    if (body.contains(QStringLiteral("availabilityId"))) {
        const QString id = body.value(QStringLiteral("availabilityId")).toString();
        const std::optional<Schedule> a = id.isEmpty() ? std::nullopt : schedule(s, id);
        // A page follows only its own host's hours.
        if (!id.isEmpty() && (!a || a->userId != p.hostId || a->userId != callerId))
            return refuse(400, QStringLiteral("That availability schedule is not yours."));
        p.availabilityId = id;
    }
    return std::nullopt;
}

// Fills a page with defaults, lets readPage lay the body over them and inserts the result. The
// host must be settled before readPage runs, because it compares the host with the owner of the
// schedule the body names.
ServiceReply createPage(TandroService &s, const ServiceRequest &req)
{
    const QString role = ServiceSchedule::activeRole(s, req.userId);
    if (!mayHost(role))
        return refuse(403, QStringLiteral("Only teachers and admins can make booking pages."));
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return refuse(400, QStringLiteral("The body must be a JSON object"));
    Page p;
    p.id = newId("pg");
    p.orgId = orgOf(s, req.userId);
    p.hostId = req.userId;
    p.timezone = QStringLiteral("UTC");
    std::array<QList<Slots::Range>, 7> days;
    for (int i = 0; i < 5; ++i)
        days[size_t(i)] = {{540, 1020}};
    // Stored even if the body names a schedule to follow, so the page has a week of its own from
    // the start.
    p.availability = compact(Slots::weekJson(days));
    // A page for someone else needs an owner or admin as caller, a person with the same active
    // academy, and a role there that may host. The caller's own id counts the same as none.
    const QString hostId = body->value(QStringLiteral("hostId")).toString();
    if (!hostId.isEmpty() && hostId != req.userId) {
        if (!isAdmin(role) || orgOf(s, hostId) != p.orgId || !mayHost(ServiceSchedule::activeRole(s, hostId)))
            return refuse(403, QStringLiteral("You cannot make a booking page for that person."));
        p.hostId = hostId;
    }
    p.slug = body->value(QStringLiteral("slug")).toString();
    if (!slugValid(p.slug))
        return refuse(400, QStringLiteral("The link needs 3\u201360 lowercase letters, digits or single hyphens."));
    // readPage checks a title only when one is sent, so a new page without one has to be stopped
    // here.
    if (!body->contains(QStringLiteral("title")))
        return refuse(400, QStringLiteral("Give the page a title (at least 2 characters)."));
    if (const auto refusal = readPage(s, *body, p, req.userId))
        return *refusal;
    // The UNIQUE column would stop a second use of the slug too, but the client would then get a
    // storage failure instead of a 409 with a code.
    if (s.db().scalar(QStringLiteral("SELECT 1 FROM sched_pages WHERE slug = ?"), {p.slug}))
        return refuse(409, QStringLiteral("That booking link is already in use."), QStringLiteral("SLUG_TAKEN"));
    // Counted for the page's host, who need not be the caller. The count also goes into
    // createdUtcSec, as in insertSchedule, to keep pages made within one second in order.
    const auto count = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM sched_pages WHERE hostId = ?"), {p.hostId});
    if (!count)
        return s.storageFailure();
    if (count->toInt() >= kMaxPages)
        return refuse(409, QStringLiteral("There are %1 booking pages already. Delete one to make another.").arg(kMaxPages));
    if (!s.db().exec(QStringLiteral("INSERT INTO sched_pages (id, orgId, hostId, slug, title, description, durationMin, "
                                    "active, availabilityId, timezone, availability, createdUtcSec) VALUES (?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?, ?)"),
                     {p.id, text(p.orgId), p.hostId, p.slug, p.title, text(p.description), p.durationMin, p.active,
                      text(p.availabilityId), p.timezone, p.availability,
                      ServiceTimes::toStored(s.now()) * 1000 + count->toInt()}))
        return s.storageFailure();
    return ServiceReply::json(pageJson(s, p), 201);
}

// Works like ownSchedule, but lets in an owner or admin whose active academy is the page's,
// besides the host. Others get the same 404 as for an unknown id, so the reply does not tell them
// that the page exists.
std::variant<ServiceReply, Page> managedPage(TandroService &s, const ServiceRequest &req)
{
    const std::optional<Page> p = pageWhere(s, QStringLiteral("id"), req.params.value(QStringLiteral("id")));
    if (!p)
        return refuse(404, QStringLiteral("There is no such booking page."));
    if (p->hostId != req.userId &&
        !(isAdmin(ServiceSchedule::activeRole(s, req.userId)) && orgOf(s, req.userId) == p->orgId))
        return refuse(404, QStringLiteral("There is no such booking page."));
    return *p;
}

ServiceReply patchPage(TandroService &s, const ServiceRequest &req)
{
    auto found = managedPage(s, req);
    if (auto *r = std::get_if<ServiceReply>(&found))
        return *r;
    Page p = std::get<Page>(found);
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return refuse(400, QStringLiteral("The body must be a JSON object"));
    if (const auto refusal = readPage(s, *body, p, req.userId))
        return *refusal;
    // slug, hostId and orgId are not among these columns, so a page keeps its host and academy,
    // and booking links already handed out go on working.
    if (!s.db().exec(QStringLiteral("UPDATE sched_pages SET title = ?, description = ?, durationMin = ?, active = ?, "
                                    "availabilityId = ?, timezone = ?, availability = ? WHERE id = ?"),
                     {p.title, text(p.description), p.durationMin, p.active, text(p.availabilityId), p.timezone,
                      p.availability, p.id}))
        return s.storageFailure();
    return ServiceReply::json(pageJson(s, p));
}

// The page's bookings stay in their table. They still fill the host's time in busyOf and can still
// be cancelled, while listBookings leaves them out because it joins on the page.
ServiceReply deletePage(TandroService &s, const ServiceRequest &req)
{
    auto found = managedPage(s, req);
    if (auto *r = std::get_if<ServiceReply>(&found))
        return *r;
    if (!s.db().exec(QStringLiteral("DELETE FROM sched_pages WHERE id = ?"), {std::get<Page>(found).id}))
        return s.storageFailure();
    return ServiceReply::noContent();
}

// ---- Open times and bookings

// The hours a page offers: its host's schedule when it follows one, else its own weekly hours.
Slots::Hours hoursOf(TandroService &s, const Page &p)
{
    Slots::Hours h;
    QString problem;
    QString windows = p.availability;
    QString zone = p.timezone;
    // A page whose schedule cannot be found keeps its own week and zone. Otherwise the week and
    // the date overrides come from the schedule, and so does the zone unless it is empty.
    if (const std::optional<Schedule> a = p.availabilityId.isEmpty() ? std::nullopt : schedule(s, p.availabilityId)) {
        windows = a->windows;
        if (!a->timezone.isEmpty())
            zone = a->timezone;
        for (const QJsonValue &e : parsed(a->overrides).toArray()) {
            // An override whose windows cannot be read is entered with an empty list of ranges, so
            // its date stays in the map instead of being dropped.
            const auto r = Slots::ranges(e.toObject().value(QStringLiteral("windows")), &problem);
            h.dates.insert(e.toObject().value(QStringLiteral("date")).toString(), r.value_or(QList<Slots::Range>()));
        }
    }
    if (const auto days = Slots::week(parsed(windows), &problem))
        h.days = *days;
    // A zone name the system does not know falls back to UTC, so the hours carry a valid zone in
    // every case.
    const QTimeZone tz(zone.toUtf8());
    h.zone = tz.isValid() ? tz : QTimeZone::utc();
    return h;
}

// What keeps the host busy in [from, to): booked classes and the host's meetings.
QList<Slots::Busy> busyOf(TandroService &s, const QString &hostId, const QDateTime &from, const QDateTime &to)
{
    // A booking counts when it overlaps the window, wherever it starts: for 10:00 to 11:00 one
    // from 9:45 to 10:15 counts, while one that ends at 10:00 or starts at 11:00 does not.
    QList<Slots::Busy> out;
    QSqlQuery b = s.db().query(QStringLiteral("SELECT startUtcSec, endUtcSec FROM sched_bookings WHERE hostId = ? AND "
                                              "status = 'confirmed' AND endUtcSec > ? AND startUtcSec < ?"),
                               {hostId, ServiceTimes::toStored(from), ServiceTimes::toStored(to)});
    while (b.next())
        out.append({ServiceTimes::fromStored(b.value(0).toLongLong()), ServiceTimes::fromStored(b.value(1).toLongLong())});
    struct Meeting
    {
        QString id, topic;
        QDateTime start;
        int minutes;
    };
    QList<Meeting> meetings;
    // Meetings made by a booking are left out: the query above counts them while they are
    // confirmed, and a cancelled one must not block the time. meetingId has to stay NOT NULL
    // there, since a single NULL in the list would make NOT IN match no row. The window is not
    // applied here because a series is stored with its first start, which may lie long before it;
    // occurrences works out the weeks.
    QSqlQuery m = s.db().query(QStringLiteral("SELECT m.id, m.topic, t.startUtcSec, t.durationMin FROM meetings m JOIN "
                                              "meeting_times t ON t.meetingId = m.id WHERE m.hostId = ? AND "
                                              "t.startUtcSec IS NOT NULL AND t.status != 'canceled' AND "
                                              "m.id NOT IN (SELECT meetingId FROM sched_bookings)"),
                               {hostId});
    while (m.next())
        meetings.append({m.value(0).toString(), m.value(1).toString(), ServiceTimes::fromStored(m.value(2).toLongLong()),
                         m.value(3).toInt()});
    // A meeting that began up to a day before the window may still run into it.
    for (const Meeting &mt : meetings) {
        for (const ServiceSchedule::Occurrence &o :
             ServiceSchedule::occurrences(s, mt.id, mt.start, mt.minutes, mt.topic, from.addDays(-1), to))
            out.append({o.start, o.start.addSecs(qint64(o.durationMin) * 60)});
    }
    return out;
}

// An inactive page looks just like one that does not exist, so openTimes and book answer both with
// the same 404.
std::optional<Page> publicPage(TandroService &s, const ServiceRequest &req)
{
    std::optional<Page> p = pageWhere(s, QStringLiteral("slug"), req.params.value(QStringLiteral("slug")));
    if (p && !p->active)
        return std::nullopt;
    return p;
}

ServiceReply openTimes(TandroService &s, const ServiceRequest &req)
{
    const std::optional<Page> p = publicPage(s, req);
    if (!p)
        return refuse(404, QStringLiteral("This booking page does not exist or takes no bookings."));
    const QDateTime now = s.now();
    // Both bounds are optional, and one that cannot be parsed counts as absent: the window then
    // starts now and runs for 14 days. FullyDecoded matters for offsets: the plus sign of +02:00
    // arrives as %2B, which the default decoding leaves escaped.
    QDateTime from = ServiceTimes::parse(req.query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded)).value_or(now);
    QDateTime to = ServiceTimes::parse(req.query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded))
                       .value_or(from.addDays(14));
    // A request from 1 March for 90 days is cut to 62 and ends on 2 May.
    if (to > from.addDays(kMaxWindowDays))
        to = from.addDays(kMaxWindowDays);
    QJsonArray times;
    for (const QDateTime &at : Slots::open(hoursOf(s, *p), p->durationMin, from, to, busyOf(s, p->hostId, from, to), now))
        times.append(ServiceTimes::iso(at));
    // A guest sees the host by name only: the host's and the schedule's ids stay inside the academy.
    QJsonObject out = pageJson(s, *p);
    out.remove(QStringLiteral("hostId"));
    out.remove(QStringLiteral("availabilityId"));
    out.insert(QStringLiteral("host"), QJsonObject{{QStringLiteral("name"), nameOf(s, p->hostId)}});
    out.insert(QStringLiteral("slots"), times);
    return ServiceReply::json(out);
}

// Reads by position, so q must stand on a row selected with kBookingColumns. Position 2, the
// hostId, is not used here but holds the others in place. The page is looked up for its title
// alone.
QJsonObject bookingJson(TandroService &s, QSqlQuery &q)
{
    const QString pageId = q.value(1).toString();
    const std::optional<Page> p = pageWhere(s, QStringLiteral("id"), pageId);
    const QString meetingId = q.value(8).toString();
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("page"), QJsonObject{{QStringLiteral("id"), pageId},
                                                 {QStringLiteral("title"), p ? p->title : QString()}}},
            {QStringLiteral("guestName"), q.value(3).toString()},
            {QStringLiteral("guestContact"), q.value(4).toString()},
            {QStringLiteral("startsAt"), ServiceTimes::iso(ServiceTimes::fromStored(q.value(5).toLongLong()))},
            {QStringLiteral("endsAt"), ServiceTimes::iso(ServiceTimes::fromStored(q.value(6).toLongLong()))},
            {QStringLiteral("status"), q.value(7).toString()},
            {QStringLiteral("meetingId"), meetingId},
            {QStringLiteral("joinUrl"), s.webBase() + QStringLiteral("/j/") + meetingId}};
}

// bookingJson depends on this order, so a new column belongs at the end, where it shifts none of
// the positions. A query that uses the list must give sched_bookings the alias b.
const QString kBookingColumns = QStringLiteral(
    "b.id, b.pageId, b.hostId, b.guestName, b.guestContact, b.startUtcSec, b.endUtcSec, b.status, b.meetingId");

// Checks the page, the body, the booking limits and the time, in that order, and inserts last, so
// each refusal comes before the first insert. The route is public, so the booker is taken from
// optionalUser and not from req.userId; an empty result means an anonymous guest.
ServiceReply book(TandroService &s, const ServiceRequest &req)
{
    const std::optional<Page> p = publicPage(s, req);
    if (!p)
        return refuse(404, QStringLiteral("This booking page does not exist or takes no bookings."));
    const std::optional<QJsonObject> body = req.jsonObject();
    const std::optional<QDateTime> start =
        body ? ServiceTimes::parse(body->value(QStringLiteral("startsAt")).toString()) : std::nullopt;
    const QString guest = body ? body->value(QStringLiteral("guestName")).toString().trimmed() : QString();
    const QString contact = body ? body->value(QStringLiteral("guestContact")).toString().trimmed() : QString();
    if (!start || guest.isEmpty() || guest.size() > 120)
        return refuse(400, QStringLiteral("A booking needs startsAt and a guestName."));
    // The name goes into the meeting's topic the host and the guest see.
    if (const QString problem = ServiceFields::shownProblem(QStringLiteral("The name"), guest); !problem.isEmpty())
        return refuse(400, problem);
    // The end is fixed from the page's present length and stored with the booking, so a later
    // change of durationMin does not move bookings already made.
    const QDateTime end = start->addSecs(qint64(p->durationMin) * 60);
    // One booker holds a few of a page's times, not all of them.
    const QString booker = s.optionalUser(req);
    // Stored for anonymous bookers alone. Someone signed in is counted by account, and the empty
    // peer keeps those bookings out of the counts for an address.
    const QString peer = booker.isEmpty() ? clientKey(req.peer) : QStringLiteral("");
    const qint64 nowStored = ServiceTimes::toStored(s.now());
    // Counts confirmed bookings that are not over yet and also meet the given condition, so
    // cancelled and past ones give their place back. nowStored is bound first because its question
    // mark comes first in the text; binds must follow the order of those in where.
    auto upcoming = [&](const QString &where, const QVariantList &binds) {
        return s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM sched_bookings WHERE status = 'confirmed' AND "
                                            "endUtcSec > ? AND ") +
                                 where,
                             QVariantList{nowStored} + binds);
    };
    // An anonymous booker is recognised by contact, with upper and lower case of ASCII letters
    // treated alike. An empty contact must not lump strangers together, so the test for it brings
    // the count to 0, and those bookers are held by the limits below.
    const auto mine = booker.isEmpty()
                          ? upcoming(QStringLiteral("pageId = ? AND ? != '' AND LOWER(guestContact) = LOWER(?)"),
                                     {p->id, contact, contact})
                          : upcoming(QStringLiteral("pageId = ? AND booker = ?"), {p->id, booker});
    if (!mine)
        return s.storageFailure();
    // The count does not include the booking being made: with two upcoming ones a third is
    // accepted, with three the next is refused.
    bool full = mine->toInt() >= kBookingsPerGuest;
    if (booker.isEmpty() && !full) {
        const auto hereOnPage = upcoming(QStringLiteral("pageId = ? AND peer = ?"), {p->id, peer});
        const auto here = upcoming(QStringLiteral("peer = ?"), {peer});
        // This count has no status test, so cancelling does not make room for more within the
        // hour. It goes back 3600 seconds from now, which works because createdUtcSec in this
        // table is the plain stored time, without the factor of 1000 that schedules and pages
        // carry.
        const auto lastHour = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM sched_bookings WHERE pageId = ? AND "
                                                           "booker = '' AND createdUtcSec > ?"),
                                            {p->id, nowStored - 3600});
        // A count that failed must not pass for zero, or the limits would vanish whenever the
        // database has trouble.
        if (!hereOnPage || !here || !lastHour)
            return s.storageFailure();
        if (lastHour->toInt() >= kAnonymousBookingsPerHour)
            return refuse(429,
                          QStringLiteral("This page is taking many bookings just now. Sign in, or try again later."),
                          QStringLiteral("TOO_MANY_BOOKINGS"));
        full = hereOnPage->toInt() >= kBookingsPerAddressOnPage || here->toInt() >= kBookingsPerAddress;
    }
    if (full)
        return refuse(429, QStringLiteral("You have booked as many times as you can here. Cancel one to book another."),
                      QStringLiteral("TOO_MANY_BOOKINGS"));
    // This runs inside the request's write transaction, which holds the write lock: the check
    // and the insert below see no other booking land between them.
    const QList<Slots::Busy> busy = busyOf(s, p->hostId, start->addDays(-1), end.addDays(1));
    // The window is the wanted class itself, while the busy list reaches a day further on both
    // sides. The test below asks for the exact start, so a time is accepted only when Slots::open
    // offers that very moment.
    const QList<QDateTime> open = Slots::open(hoursOf(s, *p), p->durationMin, *start, end, busy, s.now());
    if (!open.contains(*start)) {
        // Picks the reason for the refusal. Touching ends do not clash: with a class from 10:00 to
        // 10:30 in the list, 10:15 to 10:45 overlaps and gets the 409, while 10:30 to 11:00 does
        // not. Without an overlap something other than a booking ruled the time out, and the
        // answer is 400.
        const bool taken = std::any_of(busy.begin(), busy.end(),
                                       [&](const Slots::Busy &b) { return *start < b.end && b.start < end; });
        return taken ? refuse(409, QStringLiteral("That time was just booked. Pick another time."), QStringLiteral("SLOT_TAKEN"))
                     : refuse(400, QStringLiteral("That is not an open time of this page."));
    }
    // The meeting takes its own copy of title, start and length, so later edits of the page do not
    // reach it.
    ServiceMeetings::Scheduled meeting;
    meeting.id = ServiceMeetings::freshId(s);
    meeting.hostId = p->hostId;
    meeting.topic = p->title + QStringLiteral(" with ") + guest;
    meeting.start = *start;
    meeting.durationMin = p->durationMin;
    // The booker made it, not the host: it is bounded with the page's bookings.
    meeting.made = false;
    const QString id = newId("bk");
    // The meeting goes first, and the || stops at a failure, so no booking is written for a
    // meeting that could not be added. A clash on the index sched_bookings_taken ends here too, as
    // a storage failure.
    if (!ServiceMeetings::addScheduled(s, meeting) ||
        !s.db().exec(
            QStringLiteral("INSERT INTO sched_bookings (id, pageId, hostId, guestName, guestContact, "
                           "startUtcSec, endUtcSec, status, meetingId, createdUtcSec, peer, booker) VALUES (?, ?, ?, "
                           "?, ?, ?, ?, 'confirmed', ?, ?, ?, ?)"),
            {id, p->id, p->hostId, guest, text(contact), ServiceTimes::toStored(*start), ServiceTimes::toStored(end),
             meeting.id, nowStored, peer, booker.isEmpty() ? QStringLiteral("") : booker}))
        return s.storageFailure();
    // Read back from the table so that bookingJson builds this reply in the same shape as the
    // entries of listBookings.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT ") + kBookingColumns +
                                   QStringLiteral(" FROM sched_bookings b WHERE b.id = ?"),
                               {id});
    if (!q.next())
        return s.storageFailure();
    return ServiceReply::json(bookingJson(s, q), 201);
}

// Builds the statement piece by piece. Each condition appends its value right away, so binds stays
// in the order of the question marks; a new condition has to do the same. The JOIN is needed
// because the academy is stored with the page and not with the booking.
ServiceReply listBookings(TandroService &s, const ServiceRequest &req)
{
    const QString when = req.query.queryItemValue(QStringLiteral("when"));
    const bool cancelled = req.query.queryItemValue(QStringLiteral("includeCancelled")) == QLatin1String("1");
    const QString pageId = req.query.queryItemValue(QStringLiteral("pageId"), QUrl::FullyDecoded);
    const bool org = req.query.queryItemValue(QStringLiteral("scope")) == QLatin1String("org") &&
                     isAdmin(ServiceSchedule::activeRole(s, req.userId));
    const bool admin = isAdmin(ServiceSchedule::activeRole(s, req.userId));
    QString sql = QStringLiteral("SELECT ") + kBookingColumns +
                  QStringLiteral(" FROM sched_bookings b JOIN sched_pages p ON p.id = b.pageId WHERE ");
    QVariantList binds;
    // An admin who names a page is searched by academy even without scope=org, so a colleague's
    // page shows its bookings, while a page of another academy yields nothing. In the other cases
    // the list holds the bookings the caller hosts.
    if (org || (!pageId.isEmpty() && admin)) {
        sql += QStringLiteral("p.orgId = ?");
        binds << orgOf(s, req.userId);
    } else {
        sql += QStringLiteral("b.hostId = ?");
        binds << req.userId;
    }
    if (!pageId.isEmpty()) {
        sql += QStringLiteral(" AND b.pageId = ?");
        binds << pageId;
    }
    if (!cancelled)
        sql += QStringLiteral(" AND b.status = 'confirmed'");
    const qint64 now = ServiceTimes::toStored(s.now());
    // A booking that ends exactly now is past: this branch takes endUtcSec <= now and the last one
    // endUtcSec > now, so none falls on both sides. Past ones are sorted newest first, so the
    // limit of 500 cuts off the oldest. A value of when that is neither past nor all reads as
    // upcoming.
    if (when == QLatin1String("past")) {
        sql += QStringLiteral(" AND b.endUtcSec <= ? ORDER BY b.startUtcSec DESC");
        binds << now;
    } else if (when == QLatin1String("all")) {
        sql += QStringLiteral(" ORDER BY b.startUtcSec");
    } else {
        sql += QStringLiteral(" AND b.endUtcSec > ? ORDER BY b.startUtcSec");
        binds << now;
    }
    QSqlQuery q = s.db().query(sql + QStringLiteral(" LIMIT 500"), binds);
    QJsonArray items;
    while (q.next())
        items.append(bookingJson(s, q));
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// Marks the rows and deletes nothing. busyOf and the unique index look at confirmed bookings only,
// so the time can be booked again at once. Cancelling a second time writes the same status and
// gives the same answer.
ServiceReply cancelBooking(TandroService &s, const ServiceRequest &req)
{
    // The LEFT JOIN finds the booking even after its page was deleted. orgId then reads as an
    // empty text, and the host can still cancel.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT b.hostId, p.orgId, b.meetingId, b.status FROM sched_bookings b "
                                              "LEFT JOIN sched_pages p ON p.id = b.pageId WHERE b.id = ?"),
                               {req.params.value(QStringLiteral("id"))});
    if (!q.next())
        return refuse(404, QStringLiteral("There is no such event."));
    const QString hostId = q.value(0).toString();
    const QString meetingId = q.value(2).toString();
    // The same 404 as for an unknown id, so a stranger does not learn that the booking exists.
    if (hostId != req.userId &&
        !(isAdmin(ServiceSchedule::activeRole(s, req.userId)) && orgOf(s, req.userId) == q.value(1).toString()))
        return refuse(404, QStringLiteral("There is no such event."));
    if (!s.db().exec(QStringLiteral("UPDATE sched_bookings SET status = 'canceled' WHERE id = ?"),
                     {req.params.value(QStringLiteral("id"))}) ||
        !s.db().exec(QStringLiteral("UPDATE meeting_times SET status = 'canceled' WHERE meetingId = ?"), {meetingId}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), req.params.value(QStringLiteral("id"))},
                                          {QStringLiteral("status"), QStringLiteral("canceled")}});
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    // All handlers share one signature, so a plain function pointer is enough to register them.
    // Access defaults to Session, as the handlers that read req.userId need; a route for guests
    // has to say Public.
    auto add = [&](const char *method, const char *path, ServiceReply (*handler)(TandroService &, const ServiceRequest &),
                   TandroService::Access access = TandroService::Access::Session) {
        // The lambda is kept after install returns, so it holds the service pointer and the
        // handler by value and nothing of this function's own. The service must live as long as
        // its routes.
        service.route(
            QLatin1String(method), QLatin1String(path), access, [s, handler](const ServiceRequest &r) { return handler(*s, r); },
            kRules);
    };
    add("GET", "/v1/scheduler/availability", listSchedules);
    add("POST", "/v1/scheduler/availability", createSchedule);
    add("PATCH", "/v1/scheduler/availability/:id", patchSchedule);
    add("DELETE", "/v1/scheduler/availability/:id", deleteSchedule);
    add("POST", "/v1/scheduler/availability/:id/duplicate", duplicateSchedule);
    add("PUT", "/v1/scheduler/availability/:id/pages", setPages);
    add("GET", "/v1/scheduler/pages", listPages);
    add("POST", "/v1/scheduler/pages", createPage);
    add("PATCH", "/v1/scheduler/pages/:id", patchPage);
    add("DELETE", "/v1/scheduler/pages/:id", deletePage);
    add("GET", "/v1/scheduler/bookings", listBookings);
    add("POST", "/v1/scheduler/bookings/:id/cancel", cancelBooking);
    // The guest's side: no account needed, as a public booking link promises.
    add("GET", "/v1/book/:slug", openTimes, TandroService::Access::Public);
    add("POST", "/v1/book/:slug", book, TandroService::Access::Public);
}

bool ensureSchema(TandroService &service)
{
    ServiceDb &db = service.db();
    // The tables must exist before their columns can be tested. The test is needed because SQLite
    // refuses to add a column that is there already. booker is not part of the CREATE TABLE text,
    // so a new database gets it here as well; the default of an empty text is what NOT NULL
    // requires for rows already stored. The && stops at the first step that fails.
    return db.ensureSchema(kSchema) &&
           (db.hasColumn(QStringLiteral("sched_bookings"), QStringLiteral("peer")) ||
            db.exec(QStringLiteral("ALTER TABLE sched_bookings ADD COLUMN peer TEXT NOT NULL DEFAULT ''"))) &&
           (db.hasColumn(QStringLiteral("sched_bookings"), QStringLiteral("booker")) ||
            db.exec(QStringLiteral("ALTER TABLE sched_bookings ADD COLUMN booker TEXT NOT NULL DEFAULT ''")));
}

} // namespace ServiceScheduler
