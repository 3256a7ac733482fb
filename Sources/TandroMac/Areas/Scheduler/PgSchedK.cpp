/*
 * Converts between the scheduler service's JSON and the app's schedules, pages and bookings, and
 * holds the rules for times, slugs and time pickers. Times of day are minutes from midnight, 0 to
 * 1439, and days run from Monday at index 0. The parsers skip malformed ranges and overrides
 * instead of failing, but do not check that ranges are in order or apart; rangeError does that.
 * The functions keep no state and can be called in any order.
 */
#include "PgSchedK.h"

#include "PgDate.h"
#include "PgJ.h"
#include "PgWeb.h"
#include "TdxPaths.h"

#include <QDate>
#include <QJsonDocument>

#include <algorithm>

namespace PgSchedK {

// The order is the index order of a schedule's days. The numeric JSON keys count from Sunday as 0
// instead, hence the (i + 1) % 7 below: Monday is "1", Sunday "0".
const QStringList dayKey = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
const QStringList dayName = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const QStringList zones = {
    "Asia/Karachi",     "Asia/Kolkata",      "Asia/Dhaka",          "Asia/Dubai",          "Asia/Riyadh",
    "Asia/Qatar",       "Asia/Kuwait",       "Asia/Kuala_Lumpur",   "Asia/Jakarta",        "Asia/Singapore",
    "Africa/Cairo",     "Africa/Lagos",      "Africa/Johannesburg", "Europe/London",       "Europe/Dublin",
    "Europe/Paris",     "Europe/Berlin",     "Europe/Amsterdam",    "Europe/Istanbul",     "Europe/Moscow",
    "America/New_York", "America/Chicago",   "America/Denver",      "America/Los_Angeles", "America/Toronto",
    "America/Vancouver", "Australia/Sydney", "Australia/Perth",     "Pacific/Auckland",    "UTC"};

namespace {

std::optional<int> integer(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    // A space anywhere refuses the text, whatever toInt makes of it.
    if (!ok || text.contains(u' '))
        return std::nullopt;
    return v;
}

QString hm(int m)
{
    m = std::clamp(m, 0, 1439);
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString prefsPath()
{
    return TdxPaths::appFile(QStringLiteral("scheduler.json"));
}

int parseHM(const QString &text)
{
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return -1;
    const std::optional<int> h = integer(pieces.at(0));
    // Only two characters of the minutes are read, so "09:30:15" and "09:30Z" both give 570.
    // Anything outside 00:00 to 23:59 gives -1, which parseRanges tests for.
    const std::optional<int> m = integer(pieces.at(1).left(2));
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59)
        return -1;
    return *h * 60 + *m;
}

QString clock(int minutes)
{
    const int c = std::clamp(minutes, 0, 1439);
    const bool am = minutes < 720;
    // Hour 0 of either half is shown as 12: minute 0 is "12:00 AM", 720 is "12:00 PM" and 810 is
    // "1:30 PM".
    int h = c / 60;
    if (!am)
        h -= 12;
    if (h == 0)
        h = 12;
    return QStringLiteral("%1:%2 %3").arg(h).arg(c % 60, 2, 10, QLatin1Char('0')).arg(am ? u"AM" : u"PM");
}

QList<PgSchedRange> parseRanges(const QJsonValue &value)
{
    QList<PgSchedRange> out;
    for (const QJsonValue &e : value.toArray()) {
        const QJsonArray pair = e.toArray();
        if (pair.size() < 2 || !pair.at(0).isString() || !pair.at(1).isString())
            continue;
        const int from = parseHM(pair.at(0).toString());
        const int to = parseHM(pair.at(1).toString());
        // A pair with one unreadable time is dropped whole.
        if (from >= 0 && to >= 0)
            out.append({from, to});
    }
    return out;
}

QJsonArray rangesJson(const QList<PgSchedRange> &ranges)
{
    QJsonArray out;
    for (const PgSchedRange &r : ranges)
        out.append(QJsonArray{hm(r.from), hm(r.to)});
    return out;
}

PgSchedSchedule parseSchedule(const QJsonObject &o)
{
    PgSchedSchedule s;
    s.id = PgJ::str(o, QStringLiteral("id"));
    s.name = PgJ::str(o, QStringLiteral("name"));
    s.timezone = PgJ::str(o, QStringLiteral("timezone"));
    s.isDefault = PgJ::boolean(o, QStringLiteral("isDefault"), false);
    s.activeOn = int(PgJ::num(o, QStringLiteral("activeOnCount"), 0));
    s.pageIds = PgJ::strs(o, QStringLiteral("pageIds"));
    const QJsonObject windows = PgJ::obj(o, QStringLiteral("windows"));
    if (!windows.isEmpty()) {
        for (int i = 0; i < 7; ++i) {
            const QJsonValue byKey = windows.value(dayKey.at(i));
            // A day is looked up by name first, then by its number. A day found under neither gets
            // no ranges.
            s.days[i] = parseRanges(byKey.isArray() ? byKey : windows.value(QString::number((i + 1) % 7)));
        }
    }
    for (const QJsonObject &e : PgJ::arr(o, QStringLiteral("dateOverrides"))) {
        const QString date = PgJ::str(e, QStringLiteral("date"));
        if (date.size() < 10)
            continue;
        // Anything after the first ten characters, such as a time, is cut off. An override without
        // windows is kept with an empty list of ranges.
        s.overrides.append({date.left(10), parseRanges(e.value(QStringLiteral("windows")))});
    }
    return s;
}

PgSchedPage parsePage(const QJsonObject &o)
{
    PgSchedPage p;
    p.id = PgJ::str(o, QStringLiteral("id"));
    p.slug = PgJ::str(o, QStringLiteral("slug"));
    p.title = PgJ::str(o, QStringLiteral("title"));
    p.description = PgJ::str(o, QStringLiteral("description"));
    p.bookingUrl = PgJ::str(o, QStringLiteral("bookingUrl"));
    p.availabilityId = PgJ::str(o, QStringLiteral("availabilityId"));
    p.timezone = PgJ::str(o, QStringLiteral("timezone"));
    p.durationMin = int(PgJ::num(o, QStringLiteral("durationMin"), 30));
    p.active = PgJ::boolean(o, QStringLiteral("active"), true);
    // The address is built from the slug only when the service sent none.
    if (p.bookingUrl.isEmpty() && !p.slug.isEmpty())
        p.bookingUrl = PgWeb::base() + QStringLiteral("/book/") + p.slug;
    const QJsonObject host = PgJ::obj(o, QStringLiteral("host"));
    p.hostId = PgJ::str(host, QStringLiteral("id"));
    p.hostName = PgJ::str(host, QStringLiteral("name"));
    if (p.hostId.isEmpty())
        p.hostId = PgJ::str(o, QStringLiteral("hostId"));
    return p;
}

PgSchedBooking parseBooking(const QJsonObject &o)
{
    const QJsonObject page = PgJ::obj(o, QStringLiteral("page"));
    auto s = [&](const char *key) { return PgJ::str(o, QLatin1String(key)); };
    return {s("id"),        PgJ::str(page, QStringLiteral("id")), PgJ::str(page, QStringLiteral("title")),
            s("guestName"), s("guestContact"), s("startsAt"), s("endsAt"), s("status"), s("meetingId"), s("joinUrl")};
}

QJsonObject pageAvailability(const std::optional<PgSchedSchedule> &schedule)
{
    QJsonObject out;
    if (schedule) {
        for (int i = 0; i < 7 && i < schedule->days.size(); ++i) {
            // Days without hours are left out here, unlike in hoursBody.
            if (!schedule->days.at(i).isEmpty())
                out.insert(QString::number((i + 1) % 7), rangesJson(schedule->days.at(i)));
        }
    }
    if (!out.isEmpty())
        return out;
    // With no schedule, or one with no hours on any day, the page gets Monday to Friday, 09:00 to
    // 17:00.
    for (int d = 1; d <= 5; ++d)
        out.insert(QString::number(d), QJsonArray{QJsonArray{QStringLiteral("09:00"), QStringLiteral("17:00")}});
    return out;
}

QJsonObject hoursBody(const PgSchedSchedule &schedule)
{
    QJsonObject windows;
    // All seven days are written, a free day as an empty array, so clearing a day's hours shows in
    // the body.
    for (int i = 0; i < 7; ++i)
        windows.insert(QString::number((i + 1) % 7), rangesJson(schedule.days.value(i)));
    QJsonArray overrides;
    for (const PgSchedOverride &o : schedule.overrides)
        overrides.append(QJsonObject{{QStringLiteral("date"), o.date}, {QStringLiteral("windows"), rangesJson(o.ranges)}});
    QJsonObject body{{QStringLiteral("windows"), windows}, {QStringLiteral("dateOverrides"), overrides}};
    if (!schedule.timezone.isEmpty())
        body.insert(QStringLiteral("timezone"), schedule.timezone);
    return body;
}

QString slug(const QString &title)
{
    QString out;
    bool gap = false;
    for (const char32_t c : title.toLower().toUcs4()) {
        // Only ASCII letters and digits are kept; a run of anything else becomes one hyphen, and
        // none at the start or end: " Math & Art!" gives "math-art".
        const bool take = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
        if (!take) {
            gap = true;
            continue;
        }
        const bool hyphen = gap && !out.isEmpty();
        // Hyphen and character are counted together against the limit of 60, so at length 59 a
        // plain character still fits but a hyphen with its character does not. A short title can
        // give a slug under the three characters that slugValid asks for.
        if (out.size() + (hyphen ? 2 : 1) > 60)
            break;
        if (hyphen)
            out.append(u'-');
        out.append(QChar(char16_t(c)));
        gap = false;
    }
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

bool slugValid(const QString &slug)
{
    if (slug.size() < 3 || slug.size() > 60 || slug.startsWith(u'-') || slug.endsWith(u'-') ||
        slug.contains(QStringLiteral("--")))
        return false;
    return std::all_of(slug.begin(), slug.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

QString rangeError(const QList<PgSchedRange> &ranges)
{
    if (std::any_of(ranges.begin(), ranges.end(), [](const PgSchedRange &r) { return r.from >= r.to; }))
        return QStringLiteral("Choose an end time later than the start time.");
    QList<PgSchedRange> sorted = ranges;
    // Once sorted by start, and with every range ending after it starts, comparing neighbours
    // finds any overlap. Ranges that touch are allowed: 09:00 to 12:00 may be followed by 12:00 to
    // 13:00.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PgSchedRange &a, const PgSchedRange &b) { return a.from < b.from; });
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        if (sorted.at(i).from < sorted.at(i - 1).to)
            return QStringLiteral("Times overlap with another set of times.");
    }
    return {};
}

QString dayLabel(const QString &date)
{
    const QStringList pieces = date.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return date;
    const std::optional<int> y = integer(pieces.at(0)), m = integer(pieces.at(1)), d = integer(pieces.at(2));
    if (!y || !m || !d || !QDate(*y, *m, *d).isValid())
        return date;
    // Noon is used because a clock change can skip midnight in some zones. Text that is not a
    // valid date is returned as it came.
    return PgDate::format(QDateTime(QDate(*y, *m, *d), QTime(12, 0)), QStringLiteral("EEE, MMM d, yyyy"));
}

int timeChoice(int minutes, bool end)
{
    // Start choices are quarter hours from 00:00, rounded down: 550 (09:10) gives 36, which
    // choiceMinutes turns back into 540.
    if (!end)
        return minutes > 1424 ? 95 : std::max(0, minutes / 15);
    // End choices begin at 00:15, one step later than the starts, so 1020 (17:00) is quarter 68
    // and choice 67. The last choice, 95, stands for 23:59 alone; 1425 to 1438 fall to 94, and
    // anything under 30 to 0.
    if (minutes > 1438)
        return 95;
    if (minutes >= 1425)
        return 94;
    const int q = minutes / 15;
    return q < 2 ? 0 : q - 1;
}

int choiceMinutes(int choice, bool end)
{
    choice = std::max(0, choice);
    if (!end)
        return std::min(choice, 95) * 15;
    // Choice 95 would come to 1440, past the last minute of the day, so 1439 takes its place.
    return choice > 94 ? 1439 : choice * 15 + 15;
}

QStringList timeLabels(bool end)
{
    QStringList out;
    // Both lists have 96 entries, matching the choices 0 to 95: starts run from 12:00 AM to 11:45
    // PM, ends from 12:15 AM to 11:59 PM.
    for (int i = 0; i < 96; ++i)
        out << clock(choiceMinutes(i, end));
    return out;
}

QString passcode(const QString &joinUrl)
{
    // "pwd=" is tried only when "pc=" is not found. The value runs to the next "&" or the end of
    // the text, and is returned without percent-decoding: "?pc=1234&x=1" gives "1234".
    qsizetype at = joinUrl.indexOf(QStringLiteral("pc="));
    qsizetype skip = 3;
    if (at < 0) {
        at = joinUrl.indexOf(QStringLiteral("pwd="));
        skip = 4;
    }
    if (at < 0)
        return {};
    const qsizetype from = at + skip;
    const qsizetype end = joinUrl.indexOf(u'&', from);
    return joinUrl.mid(from, end < 0 ? -1 : end - from);
}

QList<QJsonObject> listOf(const QString &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
    // Accepts an object with an "items" list or a bare array. Text that is not JSON gives an empty
    // document, and so an empty list.
    QList<QJsonObject> out = PgJ::arr(doc.object(), QStringLiteral("items"));
    if (!out.isEmpty())
        return out;
    for (const QJsonValue &v : doc.array()) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

} // namespace PgSchedK
