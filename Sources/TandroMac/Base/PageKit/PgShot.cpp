/*
 * Builds fixed sample records as JSON, in which only the dates and the time zone come from the
 * running computer. The cast in kPeople is the root: person() looks an id up and nameOf() takes
 * the name from it, so one id reads the same in chats, tasks, recordings and boards. Ages are
 * given as offsets and turned into text by iso(), day() or message(). Links between the feeds are
 * plain ids repeated by hand, so renaming one means changing it wherever it is used. Nothing but
 * the on() flag is cached, and the methods can be called in any order.
 */
#include "PgShot.h"

#include "PgDate.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Lengths in seconds, the unit iso() takes. They are 64-bit, so products such as 20 * kHour are
// worked out in 64 bits too.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;
const QString kWebRoot = QStringLiteral("https://tandro.app");

// Plain pointers to literals keep the table constexpr. The id is compared as Latin-1 and so must
// stay ASCII, while name and email are read as UTF-8.
struct Sample
{
    const char *id;
    const char *name;
    const char *email;
};

constexpr Sample kPeople[] = {
    {"sample-user", "Maya Lindqvist", "maya.lindqvist@northfield.test"},
    {"sample-u-2", "Daniel Okafor", "daniel.okafor@northfield.test"},
    {"sample-u-3", "Priya Raman", "priya.raman@northfield.test"},
    {"sample-u-4", "Tom Becker", "tom.becker@northfield.test"},
    {"sample-u-5", "Lena Fischer", "lena.fischer@northfield.test"},
};

// Gives an empty string for an id that is not in kPeople, because person() then returns a blank
// name.
QString nameOf(const QString &id)
{
    return PgShot::person(id).value(QStringLiteral("name")).toString();
}

// Expects a UTC time: the closing Z is quoted text and converts nothing. The milliseconds are also
// fixed text, so any in the value are dropped. The C locale keeps the digits the same whatever
// language the computer uses.
QString isoText(const QDateTime &at)
{
    return QLocale::c().toString(at, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'.000Z'"));
}

// Takes the age in minutes, unlike conversation(), which takes seconds. The number n only forms
// the id, so it has to differ between messages of one list.
QJsonObject message(int n, qint64 minutesAgo, const QString &author, const QString &text)
{
    // One reading of the clock for both forms, so they agree across a second's turn.
    QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-minutesAgo * kMinute);
    // isoText() writes .000 whatever the time holds. Cutting the milliseconds here makes ticks
    // name the same instant as the text: 12:00:05.640 becomes 12:00:05.000 for both. The ticks
    // travel as a string, since a JSON number held as a double is exact only up to 2^53.
    at = at.addMSecs(-at.time().msec());
    return {{QStringLiteral("id"), QStringLiteral("sample-msg-%1").arg(n)},
            {QStringLiteral("authorId"), author},
            {QStringLiteral("authorName"), nameOf(author)},
            {QStringLiteral("authorKind"), QStringLiteral("staff")},
            {QStringLiteral("visibility"), QStringLiteral("public")},
            {QStringLiteral("source"), QStringLiteral("chat")},
            {QStringLiteral("recipient"), QString()},
            {QStringLiteral("systemKind"), QString()},
            {QStringLiteral("editedAt"), QString()},
            {QStringLiteral("deleted"), false},
            {QStringLiteral("guest"), false},
            {QStringLiteral("text"), text},
            {QStringLiteral("at"), isoText(at)},
            {QStringLiteral("ticks"), QString::number(PgDate::ticks(at))}};
}

// secondsAgo is a positive age and is negated for iso(): 4 * kMinute gives iso(-240). Without a
// meetingId the field is still present, as an empty string.
QJsonObject conversation(const QString &id, int kind, const QString &title, qint64 secondsAgo, int members,
                         const QString &meetingId = {})
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("title"), title},
            {QStringLiteral("lastActivity"), PgShot::iso(-secondsAgo)},
            {QStringLiteral("members"), members},
            {QStringLiteral("archived"), false},
            {QStringLiteral("live"), false},
            {QStringLiteral("platform"), false},
            {QStringLiteral("meetingId"), meetingId}};
}

// Copies the objects in order, as a QJsonArray is needed wherever a list is nested inside another
// object.
QJsonArray toArray(const QList<QJsonObject> &list)
{
    QJsonArray out;
    for (const QJsonObject &o : list)
        out.append(o);
    return out;
}

} // namespace

// No value and an empty value both mean off. The text is not interpreted, so "0" or "false" turns
// the mode on just as "1" does.
bool PgShot::parseOn(const std::optional<QString> &raw)
{
    return raw && !raw->isEmpty();
}

bool PgShot::on()
{
    // The static is set on the first call and kept until the process ends, so the variable has to
    // be in place before anything asks. Later changes to the environment have no effect.
    static const bool value =
        parseOn(qEnvironmentVariableIsSet("TDX_SHOT") ? std::optional<QString>(qEnvironmentVariable("TDX_SHOT"))
                                                      : std::nullopt);
    return value;
}

// The offset is signed: iso(-240) lies four minutes back, and iso(1500) lies 25 minutes ahead.
QString PgShot::iso(qint64 seconds)
{
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(seconds);
    return isoText(at);
}

// Starts from local time, not UTC as iso() does, so day(0) is the date on the computer's own
// calendar even when UTC has already reached the next one.
QString PgShot::day(qint64 days)
{
    const QDateTime at = QDateTime::currentDateTime().addSecs(days * kDay);
    return QLocale::c().toString(at, QStringLiteral("yyyy-MM-dd"));
}

// A linear search with an exact, case-sensitive match on the id.
QJsonObject PgShot::person(const QString &id)
{
    for (const Sample &s : kPeople) {
        if (id == QLatin1String(s.id))
            return {{QStringLiteral("id"), id},
                    {QStringLiteral("name"), QString::fromUtf8(s.name)},
                    {QStringLiteral("email"), QString::fromUtf8(s.email)}};
    }
    // An unknown id gets the same three fields with blank name and email, so callers can read them
    // without checking first.
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), QString()}, {QStringLiteral("email"), QString()}};
}

// The entries refer to records in tasks() and recordings() by id, and their wording repeats the
// titles and due days found there.
QList<QJsonObject> PgShot::activity()
{
    // at is a signed offset in seconds, not an age: the meeting lies ahead and is positive, the
    // other entries are past and negative. Title and body arrive as QString because some hold
    // characters outside Latin-1, such as the long dash, which QLatin1String would garble.
    auto item = [](const char *id, const char *kind, const QString &title, const QString &body, qint64 at,
                   const char *product, bool focus, bool unread) {
        // Each entry carries the full set of fields. The link fields start empty, and the code
        // below fills only those that suit the entry's kind.
        return QJsonObject{
            {QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("kind"), QLatin1String(kind)},
            {QStringLiteral("title"), title},          {QStringLiteral("body"), body},
            {QStringLiteral("at"), iso(at)},           {QStringLiteral("product"), QLatin1String(product)},
            {QStringLiteral("focus"), focus},          {QStringLiteral("unread"), unread},
            {QStringLiteral("meetingId"), QString()},  {QStringLiteral("topic"), QString()},
            {QStringLiteral("meta"), QString()},       {QStringLiteral("taskId"), QString()},
            {QStringLiteral("recId"), QString()},      {QStringLiteral("noteId"), QString()}};
    };
    // The body text is fixed, so its "25 minutes" has to agree with the offset 25 * kMinute, which
    // is 1500 seconds from now.
    QJsonObject meeting =
        item("sample-act-1", "meeting", QStringLiteral("Meeting starts soon"),
             QStringLiteral("Staff meeting \u00B7 Starts in 25 minutes"), 25 * kMinute, "Meetings", true, true);
    meeting[QStringLiteral("meetingId")] = kMeeting;
    meeting[QStringLiteral("topic")] = QStringLiteral("Staff meeting");
    // The same digits as kMeeting, spaced for reading; a new kMeeting needs this text changed too.
    meeting[QStringLiteral("meta")] = QStringLiteral("Meeting ID 372 990 0572 \u00B7 30 min");
    QJsonObject due = item("sample-act-2", "task", QStringLiteral("Task due today"),
                           QStringLiteral("Send the revision sheet to parents"), -2 * kHour, "Tasks", true, true);
    // This task is due day(0) in tasks(), which is what makes "due today" true.
    due[QStringLiteral("taskId")] = QStringLiteral("sample-task-2");
    QJsonObject overdue =
        item("sample-act-3", "task", QStringLiteral("Task overdue"),
             QStringLiteral("Mark the Grade 7 fractions test \u00B7 Due yesterday"), -kDay, "Tasks", true, false);
    // This task is due day(-1) in tasks(), matching "Due yesterday" in the body.
    overdue[QStringLiteral("taskId")] = QStringLiteral("sample-task-1");
    QJsonObject rec = item("sample-act-4", "recording", QStringLiteral("Your cloud recording is ready"),
                           QStringLiteral("Grade 7 Maths \u2014 Fractions revision \u00B7 Ready"), -20 * kHour,
                           "Recordings", false, true);
    // The recording with this id in recordings() has the same topic and the same age of 20 hours.
    rec[QStringLiteral("recId")] = QStringLiteral("sample-rec-1");
    QJsonObject note = item("sample-act-5", "note", QStringLiteral("Note updated"),
                            QStringLiteral("Lesson notes \u2014 Forces"), -2 * kDay, "Notes", false, false);
    note[QStringLiteral("noteId")] = QStringLiteral("sample-note-1");
    return {meeting, due, overdue, rec, note};
}

QJsonObject PgShot::chat()
{
    // Newest activity first. The first entry is 4 * kMinute old, the same age as the last message
    // below, so the list and the open chat agree. Direct chats take their title from the other
    // person's name, and only the last entry is tied to a meeting.
    const QJsonArray items = toArray({
        conversation(QStringLiteral("sample-ch-1"), 1, QStringLiteral("Teachers' room"), 4 * kMinute, 12),
        conversation(QStringLiteral("sample-dm-1"), 0, nameOf(QStringLiteral("sample-u-2")), 40 * kMinute, 2),
        conversation(QStringLiteral("sample-ch-2"), 1, QStringLiteral("Grade 7 Maths"), 3 * kHour, 31),
        conversation(QStringLiteral("sample-dm-2"), 0, nameOf(QStringLiteral("sample-u-3")), kDay, 2),
        conversation(QStringLiteral("sample-mc-1"), 2, QStringLiteral("Grade 7 Maths \u2014 Fractions"), 2 * kDay, 28,
                     kMeeting),
    });
    // Oldest first, the reverse of the conversations: the ages fall from 52 minutes to 4. Messages
    // written by kUser carry the same id as myId.
    const QJsonArray msgs = toArray({
        message(1, 52, QStringLiteral("sample-u-2"), QStringLiteral("Is the fractions test still on for Thursday?")),
        message(2, 47, QStringLiteral("sample-u-3"), QStringLiteral("Yes. Could someone share the revision sheet?")),
        message(3, 31, kUser, QStringLiteral("I'll post it today, and the revision class recording is in the cloud.")),
        message(4, 12, QStringLiteral("sample-u-4"), QStringLiteral("Reminder: staff meeting at 3:00 PM.")),
        message(5, 4, kUser, QStringLiteral("See you there.")),
    });
    // selectedKind, selectedId and current all describe the first conversation. Putting another
    // one at the head of items means changing the kind and the id as well.
    return {{QStringLiteral("orgId"), kOrg},
            {QStringLiteral("role"), kRole},
            {QStringLiteral("myId"), kUser},
            {QStringLiteral("myName"), nameOf(kUser)},
            {QStringLiteral("contextOk"), true},
            {QStringLiteral("showNew"), true},
            {QStringLiteral("items"), items},
            {QStringLiteral("selectedKind"), 1},
            {QStringLiteral("selectedId"), QStringLiteral("sample-ch-1")},
            {QStringLiteral("current"), items.at(0)},
            {QStringLiteral("canPost"), true},
            {QStringLiteral("tab"), 0},
            {QStringLiteral("msgs"), msgs}};
}

// Joins each row to its person by id, then adds the totals. The two full counts follow the list,
// while the starred and department counts are written by hand.
QJsonObject PgShot::contacts()
{
    struct Row
    {
        const char *id;
        const char *role;
        const char *department;
        bool starred;
    };
    // Each id has to exist in kPeople, or the contact appears without name and email. Two rows are
    // starred, the number given as starredCount below.
    static constexpr Row rows[] = {
        {"sample-user", "Teacher", "Maths", false},  {"sample-u-2", "Teacher", "Maths", true},
        {"sample-u-3", "Teacher", "Science", false}, {"sample-u-4", "Admin", "Office", true},
        {"sample-u-5", "Teacher", "Science", false},
    };
    QJsonArray list;
    for (const Row &r : rows) {
        QJsonObject c = person(QLatin1String(r.id));
        // Renames the field: take() removes id and returns its value, which is stored as userId.
        // The right side of an assignment runs first, so the object is not changed between making
        // the reference and writing through it.
        c[QStringLiteral("userId")] = c.take(QStringLiteral("id"));
        c[QStringLiteral("roleLabel")] = QLatin1String(r.role);
        c[QStringLiteral("department")] = QLatin1String(r.department);
        c[QStringLiteral("starred")] = r.starred;
        list.append(c);
    }
    auto dept = [](const char *id, const char *name, int count) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("count"), count}};
    };
    // The department counts have to match the rows above: Maths 2, Science 2 and Office 1 add up
    // to the five contacts in the list.
    return {{QStringLiteral("userId"), kUser},
            {QStringLiteral("orgId"), kOrg},
            {QStringLiteral("role"), kRole},
            {QStringLiteral("contacts"), list},
            {QStringLiteral("all"), list.size()},
            {QStringLiteral("company"), list.size()},
            {QStringLiteral("starredCount"), 2},
            {QStringLiteral("departments"), QJsonArray{dept("sample-d-1", "Maths", 2), dept("sample-d-2", "Science", 2),
                                                       dept("sample-d-3", "Office", 1)}},
            {QStringLiteral("selected"), QStringLiteral("sample-u-2")},
            {QStringLiteral("loaded"), true}};
}

// Listed newest first, from 20 hours to 9 days old. The records all share one meeting id and
// number, and differ in topic, status, age, duration, size and owner.
QList<QJsonObject> PgShot::recordings()
{
    // createdAgo is a positive age in seconds. The topic is a QString because some topics hold a
    // long dash.
    auto row = [](const char *id, const QString &topic, const char *status, qint64 createdAgo, int duration,
                  qint64 size, bool mine) {
        // The creator follows from mine, so the flag and the creator's id cannot disagree: true
        // gives kUser, false gives sample-u-4.
        const QString creator = mine ? kUser : QStringLiteral("sample-u-4");
        // The size becomes a double, the form in which JSON numbers are commonly held; values of
        // this order, such as 412000000, stay exact.
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("topic"), topic},
                           {QStringLiteral("status"), QLatin1String(status)},
                           {QStringLiteral("createdAt"), iso(-createdAgo)},
                           {QStringLiteral("duration"), duration},
                           {QStringLiteral("size"), static_cast<double>(size)},
                           {QStringLiteral("mine"), mine},
                           {QStringLiteral("meetingId"), kMeeting},
                           {QStringLiteral("meetingNumber"), QStringLiteral("372 990 0572")},
                           {QStringLiteral("deletedAt"), QString()},
                           {QStringLiteral("pageUrl"), QString()},
                           {QStringLiteral("retained"), false},
                           {QStringLiteral("flags"), 0},
                           {QStringLiteral("creatorId"), creator},
                           {QStringLiteral("creatorName"), nameOf(creator)}};
    };
    return {
        row("sample-rec-1", QStringLiteral("Grade 7 Maths \u2014 Fractions revision"), "transcribed", 20 * kHour, 2710,
            412000000, true),
        row("sample-rec-2", QStringLiteral("Staff meeting"), "ready", 2 * kDay, 1830, 188000000, false),
        row("sample-rec-3", QStringLiteral("Grade 8 Science \u2014 Forces"), "transcribed", 5 * kDay, 3125, 505000000,
            true),
        row("sample-rec-4", QStringLiteral("Parent meeting \u2014 Sofia Marin"), "ready", 9 * kDay, 1495, 121000000,
            true),
    };
}

// Only the host name is turned into a slug; the page slug is appended as it is. "Maya Lindqvist"
// with "parent-meeting" ends in /book/maya-lindqvist/parent-meeting.
QString PgShot::bookingUrl(const QString &hostName, const QString &slug)
{
    QString host = hostName.toLower();
    // Lower case has to come first, since the pattern would treat capitals as separators. A whole
    // run becomes one hyphen, and letters outside a to z count as separators too: "Zoë Ray" gives
    // "zo-ray".
    host.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    // Signs at either end of the name leave a hyphen there: "(Maya)" becomes "-maya-" and is
    // trimmed to "maya". Both loops also stop on an empty string.
    while (host.startsWith(u'-'))
        host.remove(0, 1);
    while (host.endsWith(u'-'))
        host.chop(1);
    return kWebRoot + QStringLiteral("/book/") + host + QLatin1Char('/') + slug;
}

// One schedule, two pages that use it and one booking for each page, tied together by ids: a
// booking names its page, and a page names its schedule through availabilityId.
QJsonObject PgShot::scheduler()
{
    // Read once, so the schedule and both pages show the same zone.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // Wraps a single from/to pair in an array, because a day holds a list of ranges.
    auto ranges = [](int from, int to) {
        return QJsonArray{QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}};
    };
    // Seven entries, found by position. A day without hours is an empty array, not a gap, so the
    // entries after it would keep their places; here the last two are empty.
    const QJsonArray days{ranges(540, 1020), ranges(540, 1020), ranges(540, 1020), ranges(540, 1020),
                          ranges(540, 780),  QJsonArray(),      QJsonArray()};
    // activeOn repeats the length of pageIds, so adding a page means changing both.
    const QJsonObject schedule{
        {QStringLiteral("id"), QStringLiteral("sample-av-1")},
        {QStringLiteral("name"), QStringLiteral("Working hours")},
        {QStringLiteral("timeZone"), zone},
        {QStringLiteral("isDefault"), true},
        {QStringLiteral("activeOn"), 2},
        {QStringLiteral("pageIds"), QJsonArray{QStringLiteral("sample-pg-1"), QStringLiteral("sample-pg-2")}},
        {QStringLiteral("overrides"), QJsonArray()},
        {QStringLiteral("days"), days}};
    const QString host = nameOf(kUser);
    // Captures host and zone by reference, which holds because the lambda is used only inside this
    // call. Both pages belong to kUser, and the address is built from the same host name that is
    // shown.
    auto page = [&](const char *id, const char *slug, const char *title, const char *description, int minutes,
                    bool active) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("slug"), QLatin1String(slug)},
                           {QStringLiteral("title"), QLatin1String(title)},
                           {QStringLiteral("description"), QLatin1String(description)},
                           {QStringLiteral("duration"), minutes},
                           {QStringLiteral("active"), active},
                           {QStringLiteral("hostId"), kUser},
                           {QStringLiteral("hostName"), host},
                           {QStringLiteral("availabilityId"), QStringLiteral("sample-av-1")},
                           {QStringLiteral("timeZone"), zone},
                           {QStringLiteral("bookingUrl"), bookingUrl(host, QLatin1String(slug))}};
    };
    // starts is an offset in seconds, but minutes is in minutes. The first booking starts at 26 *
    // 3600 = 93600 and ends 30 * 60 later, at 95400.
    auto booking = [](const char *id, const char *pageId, const char *title, qint64 starts, qint64 minutes,
                      const char *meetingId, const char *guest, const char *email) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("pageId"), QLatin1String(pageId)},
                           {QStringLiteral("pageTitle"), QLatin1String(title)},
                           {QStringLiteral("startsAt"), iso(starts)},
                           {QStringLiteral("endsAt"), iso(starts + minutes * kMinute)},
                           {QStringLiteral("meetingId"), QLatin1String(meetingId)},
                           {QStringLiteral("status"), QStringLiteral("confirmed")},
                           {QStringLiteral("joinUrl"), QString()},
                           {QStringLiteral("guestName"), QLatin1String(guest)},
                           {QStringLiteral("guestEmail"), QLatin1String(email)}};
    };
    // Each booking repeats its page's title and length by hand: 30 minutes for the first page and
    // 45 for the second. The first booking also uses the digits of kMeeting.
    return {
        {QStringLiteral("userId"), kUser},
        {QStringLiteral("orgId"), kOrg},
        {QStringLiteral("role"), kRole},
        {QStringLiteral("schedules"), QJsonArray{schedule}},
        {QStringLiteral("selectedSchedule"), 0},
        {QStringLiteral("pages"),
         QJsonArray{page("sample-pg-1", "parent-meeting", "Parent meeting",
                         "A 30 minute talk about your child's progress.", 30, true),
                    page("sample-pg-2", "trial-lesson", "Trial lesson", "A free first lesson.", 45, false)}},
        {QStringLiteral("bookings"), QJsonArray{booking("sample-bk-1", "sample-pg-1", "Parent meeting", 26 * kHour, 30,
                                                        "3729900572", "Sofia Marin", "sofia.marin@example.test"),
                                                booking("sample-bk-2", "sample-pg-2", "Trial lesson", 3 * kDay, 45,
                                                        "6736593178", "Jonas Weber", "jonas.weber@example.test")}},
        {QStringLiteral("loaded"), true},
        {QStringLiteral("evLoaded"), true}};
}

// Contains everyone that tasks() assigns, kUser and sample-u-2, and one person more.
QList<QJsonObject> PgShot::taskPeople()
{
    return {person(kUser), person(QStringLiteral("sample-u-2")), person(QStringLiteral("sample-u-3"))};
}

// Builds each task from common defaults and then overwrites fields on the second and third, so an
// ordinary task needs only the arguments of the lambda.
QList<QJsonObject> PgShot::tasks()
{
    // due is a plain date from day() and completed a full time from iso(); either may be an empty
    // string when it does not apply. The two ages are positive seconds, and createdAgo must not be
    // less than updatedAgo, or the task would seem changed before it was made.
    auto task = [](const char *id, const char *title, const char *status, const char *priority, const QString &due,
                   const QString &completed, qint64 createdAgo, qint64 updatedAgo,
                   const QList<QJsonObject> &assignees) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("title"), QLatin1String(title)},
                           {QStringLiteral("status"), QLatin1String(status)},
                           {QStringLiteral("priority"), QLatin1String(priority)},
                           {QStringLiteral("due"), due},
                           {QStringLiteral("completedAt"), completed},
                           {QStringLiteral("createdAt"), iso(-createdAgo)},
                           {QStringLiteral("updatedAt"), iso(-updatedAgo)},
                           {QStringLiteral("assignees"), toArray(assignees)},
                           {QStringLiteral("ownerId"), kUser},
                           {QStringLiteral("ownerName"), nameOf(kUser)},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("notes"), QString()},
                           {QStringLiteral("trashed"), false},
                           {QStringLiteral("starred"), false},
                           {QStringLiteral("checklist"), QJsonArray()},
                           {QStringLiteral("meetingId"), QString()},
                           {QStringLiteral("meetingTopic"), QString()}};
    };
    const QList<QJsonObject> me{person(kUser)};
    // The task behind the "Task due today" activity entry. One of its two checklist items is done,
    // which fits the status in_progress.
    QJsonObject second = task("sample-task-2", "Send the revision sheet to parents", "in_progress", "medium", day(0),
                              QString(), 2 * kDay, 3 * kHour, me);
    second[QStringLiteral("starred")] = true;
    second[QStringLiteral("checklist")] = QJsonArray{
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Write the sheet")}, {QStringLiteral("done"), true}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Email it")}, {QStringLiteral("done"), false}}};
    // Owned by a colleague but assigned to kUser as well. Owner id and name are separate fields
    // and have to be replaced together; the meeting id and topic are likewise a pair.
    QJsonObject third = task("sample-task-3", "Prepare slides for the Forces lesson", "todo", "low", day(3), QString(),
                             2 * kDay, 2 * kDay, {person(kUser), person(QStringLiteral("sample-u-2"))});
    third[QStringLiteral("ownerId")] = QStringLiteral("sample-u-2");
    third[QStringLiteral("ownerName")] = nameOf(QStringLiteral("sample-u-2"));
    third[QStringLiteral("meetingId")] = kMeeting;
    third[QStringLiteral("meetingTopic")] = QStringLiteral("Staff meeting");
    // Only the last task is done, and only it has a completion time, one day back like its last
    // update. It has no due date.
    return {
        task("sample-task-1", "Mark the Grade 7 fractions test", "todo", "high", day(-1), QString(), 4 * kDay, kDay,
             me),
        second,
        third,
        task("sample-task-4", "Book the science lab for Friday", "todo", "none", day(5), QString(), kDay, kDay, me),
        task("sample-task-5", "Upload last week's attendance", "done", "none", QString(), iso(-kDay), 6 * kDay, kDay,
             me),
    };
}

// Listed by last update, newest first, from 2 hours to 8 days ago.
QList<QJsonObject> PgShot::whiteboards()
{
    // The title is read as UTF-8 below, not Latin-1 like the id, because one title holds a long
    // dash.
    auto board = [](const char *id, const char *title, qint64 updatedAgo, bool starred, bool mine, bool shared) {
        // The owner follows from mine and also serves as the last editor, so those names always
        // agree.
        const QString owner = mine ? kUser : QStringLiteral("sample-u-3");
        // Creation is placed one day before the last update: a board updated 8 days ago was
        // created 9 days ago.
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("updatedAt"), iso(-updatedAgo)},
                           {QStringLiteral("createdAt"), iso(-updatedAgo - kDay)},
                           {QStringLiteral("starred"), starred},
                           {QStringLiteral("mine"), mine},
                           {QStringLiteral("shared"), shared},
                           {QStringLiteral("ownerId"), owner},
                           {QStringLiteral("ownerName"), nameOf(owner)},
                           {QStringLiteral("updatedByName"), nameOf(owner)},
                           {QStringLiteral("trashed"), false},
                           {QStringLiteral("thumbnail"), QString()}};
    };
    // The third board is the only one owned by someone else, and the only one marked shared.
    return {
        board("sample-wb-1", "Fractions \u2014 number line", 2 * kHour, true, true, false),
        board("sample-wb-2", "Weekly plan", kDay, false, true, false),
        board("sample-wb-3", "Forces brainstorm", 3 * kDay, false, false, true),
        board("sample-wb-4", "Untitled whiteboard", 8 * kDay, false, true, false),
    };
}
