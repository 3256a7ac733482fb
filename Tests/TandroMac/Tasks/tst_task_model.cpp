// The task record's codec, its dates and labels, the list views, orders, counts and rights,
// and the quick-add parser, each over tables of cases.
#include "IdsOf.h"
#include "PgTask.h"
#include "PgTaskDates.h"
#include "PgTaskQuickAdd.h"
#include "PgTaskRules.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that is not a JSON object comes out as an empty object, not as a failure, so a slip in a
// literal shows up as default values in the task read from it.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Leaves all but the id and title at PgTask's defaults, so a case sets just the fields it is
// about.
PgTask task(const QString &id, const QString &title = {})
{
    PgTask t;
    t.id = id;
    t.title = title;
    return t;
}

// Handed to the code as "today", so results don't move with the clock. Its week runs from Monday
// 2025-10-20 to Sunday 2025-10-26, and the expected dates below are worked out from that.
const QString kToday = QStringLiteral("2025-10-22"); // a Wednesday

} // namespace

// Qt Test runs a slot once for each row that its "_data" twin adds, and the row name identifies a
// failure. Expected enum values are written as plain ints, so renumbering an enum breaks these
// tables. The functions take "today" or "now" as arguments; localTimes() is the one test that
// changes process state, the time zone.
class TestTaskModel : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaults()
    {
        const PgTask t = PgTaskK::fromObj({});
        QCOMPARE(t, PgTask());
        // 1 is also what flagsAndVersion() expects for a version that is zero, negative or no
        // number.
        QCOMPARE(t.version, quint64(1));
    }

    // Known words map to a case and anything else falls back to 0, so a task with an odd status
    // still loads. The match is exact: it neither ignores capitals nor trims.
    void enumsAreReadLeniently_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("statusCase");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<int>("priorityCase");
        QTest::newRow("completed, urgent") << "completed" << 2 << "urgent" << 3;
        // "Done" with a capital is not the known word "done", so it gives 0 (to do) and not 2.
        QTest::newRow("capital Done, normal") << "Done" << 0 << "normal" << 2;
        // "p1" means nothing here and gives priority 0, although the quick-add tag "!p1" gives 3.
        QTest::newRow("doing, p1") << "doing" << 1 << "p1" << 0;
        QTest::newRow("in-progress, med") << "in-progress" << 1 << "med" << 2;
        QTest::newRow("padded, low") << " done" << 0 << "low" << 1;
    }
    void enumsAreReadLeniently()
    {
        QFETCH(QString, status);
        QFETCH(int, statusCase);
        QFETCH(QString, priority);
        QFETCH(int, priorityCase);
        const PgTask t = PgTaskK::fromObj({{"status", status}, {"priority", priority}});
        QCOMPARE(int(t.status), statusCase);
        QCOMPARE(int(t.priority), priorityCase);
    }

    void peopleAndChecklistSkipWhatTheyCannotUse()
    {
        // A bare string is taken as an id, "userId" stands in when "id" is absent, and "id" wins
        // when both are there. Entries without a usable id ("", an empty "id", the number 7) are
        // dropped.
        const PgTask t = PgTaskK::fromObj(obj(R"({"assignees":["u1","",{"userId":"u2","name":"Ann"},
            {"id":"","name":"Nobody"},7,{"id":"u3","userId":"u9"}],
            "checklist":["Read",{"text":"Write","done":1},{"done":true},null]})"));
        QCOMPARE(t.assignees, (QList<PgTaskPerson>{{"u1", "", ""}, {"u2", "Ann", ""}, {"u3", "", ""}}));
        // A checklist entry is treated more kindly than a person: one without text is kept with
        // empty text, and "done":1 counts as true. The null is dropped.
        QCOMPARE(t.checklist, (QList<PgTaskCheck>{{"Read", false}, {"Write", true}, {"", true}}));
    }

    void flagsAndVersion_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<quint64>("version");
        // A real true or false in "trashed" decides alone; "trashedAt" is looked at when the flag
        // is null, as in the next row.
        QTest::newRow("flag wins over trashedAt")
            << QByteArray(R"({"trashed":false,"trashedAt":"2025-01-01"})") << false << quint64(1);
        // "x" is no date, yet it marks the task as trashed: "trashedAt" counts by having text, not
        // by being readable.
        QTest::newRow("null flag, trashedAt")
            << QByteArray(R"({"trashed":null,"trashedAt":"x","version":12})") << true << quint64(12);
        // Any fraction is cut off, not rounded: 12.9 gives 12. A number in the flag's place counts
        // as true when it is not zero, here 2.
        QTest::newRow("number flag, fraction") << QByteArray(R"({"trashed":2,"version":12.9})") << true << quint64(12);
        // Versions start at 1, so 0 is lifted to 1, as are the negative, boolean and text versions
        // below. The text "7" is not converted to a number.
        QTest::newRow("zero version") << QByteArray(R"({"version":0})") << false << quint64(1);
        QTest::newRow("negative version") << QByteArray(R"({"version":-3})") << false << quint64(1);
        QTest::newRow("boolean version") << QByteArray(R"({"version":true})") << false << quint64(1);
        QTest::newRow("text version") << QByteArray(R"({"version":"7"})") << false << quint64(1);
    }
    void flagsAndVersion()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, trashed);
        QFETCH(quint64, version);
        const PgTask t = PgTaskK::fromObj(QJsonDocument::fromJson(json).object());
        QCOMPARE(t.trashed, trashed);
        QCOMPARE(t.version, version);
    }

    // Separates a readable but empty list (0) from a body that holds no list at all (-1), so that
    // a broken reply can't pass for "no tasks".
    void listBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("array with a number") << QByteArray(R"([{"id":"a"},3,{"id":"b"}])") << 2;
        // Once "items" is present it decides: being an object and not a list, it makes the whole
        // body unreadable, and the good "tasks" list beside it is not used instead.
        QTest::newRow("items not a list") << QByteArray(R"({"items":{},"tasks":[{"id":"a"}]})") << -1;
        QTest::newRow("only tasks") << QByteArray(R"({"tasks":[{"id":"a"}]})") << 1;
        QTest::newRow("empty items") << QByteArray(R"({"items":[]})") << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << -1;
        QTest::newRow("object without list") << QByteArray(R"({"message":"x"})") << -1;
    }
    void listBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        const auto list = PgTaskK::listFromJson(body);
        QCOMPARE(list.has_value() ? int(list->size()) : -1, count);
    }

    // Writes a task as a patch body and reads it back with fromObj(), so the two must agree on
    // field names and enum words.
    void patchRoundTrips()
    {
        PgTask t = task("t1", "Essay");
        t.status = PgTaskStatus::InProgress;
        t.priority = PgTaskPriority::High;
        t.due = "2025-10-24T09:30:00.000Z";
        // The second person has no id and so can't be named to the service; the patch must leave
        // this one out.
        t.assignees = {{"u1", "Ann", "a@x"}, {"", "Ghost", ""}};
        t.checklist = {{"", false}, {"Draft", true}};
        t.version = 42;
        const QJsonObject body = PgTaskK::toPatch(t);
        // The number of fields in a full patch. A field added to toPatch() changes it and needs
        // its own check below.
        QCOMPARE(body.keys().size(), 8);
        QCOMPARE(body.value("assigneeIds").toArray(), QJsonArray{"u1"});
        // The item with empty text is still sent, so both rows survive the round trip.
        QCOMPARE(body.value("checklist").toArray().size(), 2);
        // Assignees are not compared after this: the patch carries bare ids under "assigneeIds",
        // without names or e-mails.
        PgTask back = PgTaskK::fromObj(body);
        QCOMPARE(back.status, t.status);
        QCOMPARE(back.priority, t.priority);
        QCOMPARE(back.due, t.due);
        QCOMPARE(back.checklist, t.checklist);
        QCOMPARE(back.version, t.version);
        t.due.clear();
        // A cleared due date must go out as an explicit null. A key left out would read as
        // undefined, for which isNull() is false, so this also proves that the key is there.
        QVERIFY(PgTaskK::toPatch(t).value("due").isNull());
    }

    void dayNumbers()
    {
        // Day 0 is 1970-01-01, and earlier days are negative.
        QCOMPARE(PgTaskK::daysFromCivil(1970, 1, 1), 0);
        // 30 years of 365 days are 10950, plus 7 leap days from 1972 to 1996 makes 10957 for
        // 2000-01-01; January's 31 and the leap February's 29 days bring it to 11017.
        QCOMPARE(PgTaskK::daysFromCivil(2000, 3, 1), 11017);
        QCOMPARE(PgTaskK::daysFromCivil(1969, 12, 31), -1);
        // Steps of 37 days cover years 1 to 9999 in about 99,000 checks. As 37 is longer than a
        // month and no multiple of 7, the samples drift through different days, months and
        // weekdays.
        for (qint64 n = PgTaskK::daysFromCivil(1, 1, 1); n <= PgTaskK::daysFromCivil(9999, 12, 31); n += 37) {
            const PgTaskYmd c = PgTaskK::civilFromDays(n);
            QCOMPARE(PgTaskK::daysFromCivil(c.y, c.m, c.d), n);
        }
        // Weekdays count from Monday as 0. Day 0 was a Thursday, so 3; day 4 was Monday
        // 1970-01-05, so 0; the day before day 0 was a Wednesday, so 2.
        QCOMPARE(PgTaskK::weekday(0), 3);
        QCOMPARE(PgTaskK::weekday(4), 0);
        QCOMPARE(PgTaskK::weekday(-1), 2);
    }

    void parseDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        // After the ten characters of the date may come nothing, a blank, or "T" in either case.
        // What follows the separator is not examined: "t1" passes.
        for (const char *ok : {"2024-02-29", "2024-02-29T23:59:00.000Z", "2024-02-29 10:00", "2024-02-29t1"})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        // Refused are days that don't exist (2023 has no 29 February), month 0 and 13, year 0, a
        // one-digit month, a "Z" straight after the day, and slashes. The last has full-width
        // digits, which Unicode counts as digits too, so the parser must accept ASCII digits
        // alone.
        for (const char *bad : {"2023-02-29", "2024-13-01", "2024-00-10", "0000-01-01", "2024-2-29", "2024-02-29Z",
                                "2024/02/29", "２０２４-02-29"})
            QTest::newRow(bad) << QString::fromUtf8(bad) << false;
    }
    void parseDay()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QCOMPARE(PgTaskK::parseDay(text).has_value(), read);
    }

    // Counted from Wednesday 22 October: the days next to today get words, 2 to 6 days ahead get
    // the weekday's short name, and other days get a date, with the year added when it is not
    // today's.
    void dueLabels_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("label");
        QTest::newRow("yesterday") << "2025-10-21"
                                   << "Yesterday";
        QTest::newRow("today") << "2025-10-22"
                               << "Today";
        QTest::newRow("tomorrow") << "2025-10-23"
                                  << "Tomorrow";
        QTest::newRow("friday") << "2025-10-24"
                                << "Fri";
        // Six days ahead, the last day shown by its weekday name.
        QTest::newRow("tuesday") << "2025-10-28"
                                 << "Tue";
        // Seven days ahead is a Wednesday like today, so a bare "Wed" would be ambiguous; from
        // here on the date is shown.
        QTest::newRow("a week on") << "2025-10-29"
                                   << "Oct 29";
        // Past days get no weekday name: from two days back it is the date, so "Mon" can't be
        // taken for the coming Monday.
        QTest::newRow("two days ago") << "2025-10-20"
                                      << "Oct 20";
        QTest::newRow("next year") << "2026-01-05"
                                   << "Jan 5, 2026";
        QTest::newRow("none") << ""
                              << "";
        // The label uses the day as written, the 23rd, whatever the local zone. dueDate() in
        // localTimes() differs: it moves a late UTC evening to the next local day.
        QTest::newRow("a time of day, by its UTC date") << "2025-10-23T23:30:00.000Z"
                                                        << "Tomorrow";
    }
    void dueLabels()
    {
        QFETCH(QString, due);
        QFETCH(QString, label);
        PgTask t;
        t.due = due;
        QCOMPARE(PgTaskK::dueLabel(t, kToday), label);
    }

    // The cases sit on both sides of each limit: 60 seconds, an hour, one day, two days, seven
    // days.
    void relativeAgo_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // Parts of a unit are dropped: 3599 seconds are 59 minutes, not 60. A time slightly ahead
        // (-5) counts as "just now", and from seven days on the text is empty.
        const QList<QPair<int, const char *>> cases{
            {59, "just now"},       {-5, "just now"},       {60, "1 min ago"},    {3599, "59 min ago"},
            {3600, "1 h ago"},      {86399, "23 h ago"},    {86400, "yesterday"}, {172799, "yesterday"},
            {172800, "2 days ago"}, {604799, "6 days ago"}, {604800, ""}};
        for (const auto &c : cases)
            QTest::newRow(qPrintable(QString::number(c.first))) << c.first << QString::fromLatin1(c.second);
    }
    void relativeAgo()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        // The first argument is "now" and the second the moment described, both in seconds, so
        // "seconds" is the age.
        QCOMPARE(PgTaskD::relativeAgo(1e9 + seconds, 1e9), text);
    }

    // Checks the conversions between UTC stamps and wall-clock time on both sides of UTC, then the
    // day arithmetic, which needs no zone.
    void localTimes()
    {
        // Names of this kind carry the POSIX sign, the reverse of common use: "Etc/GMT-2" lies
        // east of Greenwich, at UTC+02:00.
        qputenv("TZ", "Etc/GMT-2"); // two hours ahead of UTC
        // The C library keeps the zone it has read; without this call the new TZ might not be
        // seen.
        tzset();
        // 09:30 on a clock two hours ahead is 07:30 UTC, and the next line takes the same moment
        // back.
        QCOMPARE(PgTaskD::isoFromLocal(2025, 10, 24, 9, 30), QStringLiteral("2025-10-24T07:30:00.000Z"));
        QCOMPARE(PgTaskD::local("2025-10-24T07:30:00.000Z"), (PgTaskLocal{2025, 10, 24, 9, 30}));
        // 23:30 UTC is 01:30 on the 25th here, so the local due day is one later than the one in
        // the text.
        QCOMPARE(PgTaskD::dueDate("2025-10-24T23:30:00.000Z"), QStringLiteral("2025-10-25"));
        // An offset in the text is honoured: 09:30+02:00 is 07:30 UTC, which is 09:30 again in
        // this zone.
        QCOMPARE(PgTaskD::local("2025-10-24T09:30:00+02:00"), (PgTaskLocal{2025, 10, 24, 9, 30}));
        qputenv("TZ", "Etc/GMT+5"); // west of UTC
        tzset();
        // A bare day is read as midnight UTC, which five hours west is 19:00 on the day before. A
        // due date without a time therefore must not be shown through local().
        QCOMPARE(PgTaskD::local("2025-10-24"), (PgTaskLocal{2025, 10, 23, 19, 0}));
        QCOMPARE(PgTaskD::stampDate("2025-10-24T12:00:00Z"), QStringLiteral("Oct 24, 2025"));
        qunsetenv("TZ");
        tzset();
        QCOMPARE(PgTaskD::addDays("2024-02-28", 1), QStringLiteral("2024-02-29"));
        QCOMPARE(PgTaskD::addDays("2024-12-31", 1), QStringLiteral("2025-01-01"));
        // A day that can't be read gives an empty string, not a guess.
        QCOMPARE(PgTaskD::addDays("soon", 1), QString());
        // From a Monday the result is a full week later, not the same day; from Sunday the 26th it
        // is the very next day.
        QCOMPARE(PgTaskD::nextWeekMonday("2025-10-20"), QStringLiteral("2025-10-27"));
        QCOMPARE(PgTaskD::nextWeekMonday("2025-10-26"), QStringLiteral("2025-10-27"));
        // Hour 0 and hour 12 are both written as 12, as AM and PM in turn; other hours past noon
        // lose 12, so 13:05 is 1:05 PM.
        QCOMPARE(PgTaskD::timeLabel(0, 0), QStringLiteral("12:00 AM"));
        QCOMPARE(PgTaskD::timeLabel(13, 5), QStringLiteral("1:05 PM"));
        QCOMPARE(PgTaskD::timeLabel(12, 30), QStringLiteral("12:30 PM"));
        QVERIFY(!PgTaskD::hasTime("2025-10-24"));
        // A blank before the time serves as well as "T", just as in parseDay().
        QVERIFY(PgTaskD::hasTime("2025-10-24 10:00"));
    }

    void views_data()
    {
        QTest::addColumn<QString>("me");
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("ids");
        // own: mine; both: mine and assigned to me; given: someone else's, assigned to me;
        // done: mine and done; star: someone else's, starred; meet: from a meeting; bin: trashed.
        QTest::newRow("home") << "me" << 0 << QStringList{"own", "both", "given", "done"};
        // Despite its row name this view holds tasks assigned to me as well as my own, but leaves
        // out the finished one that home still shows.
        QTest::newRow("mine") << "me" << 1 << QStringList{"own", "both", "given"};
        QTest::newRow("assigned") << "me" << 2 << QStringList{"given"};
        // This view and the meetings one below don't ask who owns the task: both results belong to
        // someone else.
        QTest::newRow("starred") << "me" << 3 << QStringList{"star"};
        QTest::newRow("meetings") << "me" << 4 << QStringList{"meet"};
        QTest::newRow("completed") << "me" << 5 << QStringList{"done"};
        QTest::newRow("trash") << "me" << 6 << QStringList{"bin"};
        // Without a known user ownership can't be judged, so home shows all that is not trashed,
        // not an empty page. The assigned view below has nobody to match and stays empty.
        QTest::newRow("home, nobody known") << "" << 0 << QStringList{"own", "both", "given", "done", "star", "meet"};
        QTest::newRow("assigned, nobody known") << "" << 2 << QStringList{};
    }
    void views()
    {
        QFETCH(QString, me);
        QFETCH(int, view);
        QFETCH(QStringList, ids);
        QList<PgTask> all;
        PgTask t = task("own");
        t.ownerId = "me";
        all << t;
        t = task("both");
        t.ownerId = "me";
        t.assignees = {{"me", "", ""}};
        all << t;
        t = task("given");
        t.ownerId = "other";
        t.assignees = {{"me", "", ""}};
        all << t;
        t = task("done");
        t.ownerId = "me";
        t.status = PgTaskStatus::Done;
        all << t;
        t = task("star");
        t.ownerId = "other";
        t.starred = true;
        all << t;
        t = task("meet");
        t.ownerId = "other";
        t.meetingId = "m1";
        all << t;
        // Made to fit the starred, meetings and completed views as well, so it proves that a
        // trashed task shows up in the trash alone.
        t = task("bin");
        t.ownerId = "me";
        t.trashed = t.starred = true;
        t.status = PgTaskStatus::Done;
        t.meetingId = "m1";
        all << t;
        QCOMPARE(::idsOf(PgTaskK::filter(all, PgTaskView(view), me, {})), ids);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // The query is trimmed and its capitals folded, accents included, so it finds the title
        // that starts with "Été".
        QTest::newRow("folded capitals with blanks") << QString::fromUtf8("  ÉTÉ ") << QStringList{"paris"};
        // Here each accent is a separate combining mark after a plain "e"; it must equal the
        // single character "é" of the title.
        QTest::newRow("decomposed accent") << QString::fromUtf8("e\u0301te\u0301") << QStringList{"paris"};
        QTest::newRow("assignee name") << "ann" << QStringList{"lee"};
        // The name "Ann Lee" is searched but the address is not, so text found just in the address
        // gives no result.
        QTest::newRow("assignee e-mail") << "ann.lee@" << QStringList{};
        // The title holds the same word in small letters. Greek capitals stay as they are, so the
        // two differ.
        QTest::newRow("greek is not folded") << QString::fromUtf8("ΛΈΞΗ") << QStringList{};
        QTest::newRow("notes") << "chapter" << QStringList{"lee"};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        PgTask a = task("paris", QString::fromUtf8("Été à Paris"));
        PgTask b = task("lee", QString::fromUtf8("λέξη"));
        b.notes = "Read the chapter";
        b.assignees = {{"u", "Ann Lee", "ann.lee@x.test"}};
        // With no user given, home lets both tasks through although they have no owner, so the
        // search text alone decides.
        QCOMPARE(::idsOf(PgTaskK::filter({a, b}, PgTaskView::Home, {}, query)), ids);
    }

    void sorting_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("order");
        // Earliest day first, a bare day before a time on that same day, and tasks without a due
        // date at the end.
        QTest::newRow("due") << 0 << QStringList{"d23", "d24", "d24t", "hiNone", "none"};
        // Highest priority first, then by due date: of the two high ones the dated one leads, and
        // among the low ones the 23rd comes before the 24th.
        QTest::newRow("priority") << 1 << QStringList{"hiTomorrow", "hiNone", "d24t", "d23", "d24", "none"};
        // Newest first, with the task that has no creation date last.
        QTest::newRow("created") << 2 << QStringList{"d24t", "d23", "hiNone", "d24", "hiTomorrow", "none"};
        // Capitals are ignored: Alpha, beta, Charlie, delta. By plain character code "Charlie"
        // would come before "beta".
        QTest::newRow("title") << 3 << QStringList{"d23", "d24", "d24t", "hiNone", "hiTomorrow", "none"};
    }
    void sorting()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, order);
        auto make = [](const char *id, const char *title, const char *due, PgTaskPriority p, const char *created) {
            PgTask t = task(id, title);
            t.due = due;
            t.priority = p;
            t.createdAt = created;
            return t;
        };
        QList<PgTask> all{make("none", "zulu", "", PgTaskPriority::None, ""),
                          make("d24t", "Charlie", "2025-10-24T09:00:00.000Z", PgTaskPriority::Medium, "2025-10-05"),
                          make("d24", "beta", "2025-10-24", PgTaskPriority::Low, "2025-10-02"),
                          make("d23", "Alpha", "2025-10-23", PgTaskPriority::Low, "2025-10-04"),
                          make("hiNone", "delta", "", PgTaskPriority::High, "2025-10-03"),
                          make("hiTomorrow", "echo", "2025-10-23", PgTaskPriority::High, "2025-10-02")};
        // Index 5 is "hiTomorrow", which shares its due day with "d23". Without it the due order
        // has no tie on that day. Adding or moving a task in the list above means checking this
        // index.
        if (sort == 0)
            all.removeAt(5);
        QCOMPARE(idsOf(PgTaskK::sortTasks(all, PgTaskSort(sort))), order);
    }

    // "b" and "B" are the same title once folded, so the id decides: "1" before "2". The input has
    // "2" first, so merely keeping equal items in place would not pass.
    void titlesThatFoldEquallyGoById()
    {
        const QList<PgTask> sorted =
            PgTaskK::sortTasks({task("2", "b"), task("3", "a"), task("1", "B")}, PgTaskSort::Title);
        QCOMPARE(idsOf(sorted), (QStringList{"3", "1", "2"}));
    }

    void counts()
    {
        auto make = [](const char *id, PgTaskStatus s, const char *due, const char *completed, const char *updated) {
            PgTask t = task(id);
            t.ownerId = "me";
            t.status = s;
            t.due = due;
            t.completedAt = completed;
            t.updatedAt = updated;
            return t;
        };
        // The dates lie close around the week of 20 to 26 October: Sunday the 26th and Monday the
        // 27th for due days, Monday the 20th and Sunday the 19th for finished ones. "doneUpd" has
        // no completion time, just an update time.
        const QList<PgTask> all{make("late", PgTaskStatus::Todo, "2025-10-21", "", ""),
                                make("today", PgTaskStatus::Todo, "2025-10-22", "", ""),
                                make("sunday", PgTaskStatus::InProgress, "2025-10-26", "", ""),
                                make("nextMon", PgTaskStatus::Todo, "2025-10-27", "", ""),
                                make("doneMon", PgTaskStatus::Done, "", "2025-10-20T08:00:00Z", ""),
                                make("doneUpd", PgTaskStatus::Done, "", "", "2025-10-22T08:00:00Z"),
                                make("doneLastSun", PgTaskStatus::Done, "", "2025-10-19T08:00:00Z", "")};
        QCOMPARE(PgTaskK::countFor(all, "me", kToday), (PgTaskCounts{2, 1, 2, 4}));
        // With a "today" that can't be read the three counts that depend on the date are 0. The
        // last, the four unfinished tasks, needs no date and stays.
        QCOMPARE(PgTaskK::countFor(all, "me", "soon"), (PgTaskCounts{0, 0, 0, 4}));
        // Somebody who neither owns nor is assigned any of these tasks gets zeros throughout, so
        // the counts cover a person's own tasks and not the whole list.
        QCOMPARE(PgTaskK::countFor(all, "someone", kToday), PgTaskCounts{});
    }

    void perms_data()
    {
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<bool>("isNew");
        // Six digits in this order, 1 for granted: "010100" is an assignee who may change the
        // status and nothing else.
        QTest::addColumn<QString>("perms"); // owner assignee editAll editStatus viewOnly trashed
        // A new draft overrides the other inputs: it counts as one's own and can be edited fully,
        // even with another owner and the trashed flag set.
        QTest::newRow("new draft, even trashed") << "me"
                                                 << "other" << false << true << true << "101100";
        // With no known user the person is treated as the owner, in line with the home view, which
        // then shows all tasks.
        QTest::newRow("nobody known") << ""
                                      << "other" << false << false << false << "101100";
        QTest::newRow("nobody known, trashed") << ""
                                               << "other" << false << true << false << "100001";
        QTest::newRow("own and assigned") << "me"
                                          << "me" << true << false << false << "111100";
        // A task without an owner can be edited fully by its assignee, who counts as owner too.
        QTest::newRow("assigned, no owner") << "me"
                                            << "" << true << false << false << "111100";
        QTest::newRow("assigned by another") << "me"
                                             << "other" << true << false << false << "010100";
        // The trash takes away the status right as well, yet the assignee is not marked view-only;
        // that digit is for people with no tie to the task, as in the last two rows.
        QTest::newRow("assigned by another, trashed") << "me"
                                                      << "other" << true << true << false << "010001";
        QTest::newRow("own") << "me"
                             << "me" << false << false << false << "101100";
        QTest::newRow("own, trashed") << "me"
                                      << "me" << false << true << false << "100001";
        QTest::newRow("someone else's") << "me"
                                        << "other" << false << false << false << "000010";
        QTest::newRow("someone else's, trashed") << "me"
                                                 << "other" << false << true << false << "000011";
    }
    void perms()
    {
        QFETCH(QString, me);
        QFETCH(QString, owner);
        QFETCH(bool, assigned);
        QFETCH(bool, trashed);
        QFETCH(bool, isNew);
        QFETCH(QString, perms);
        PgTask t = task("t");
        t.ownerId = owner;
        t.trashed = trashed;
        // The person is put second, behind a stranger, so a check of the first assignee alone
        // would fail.
        if (assigned)
            t.assignees = {{"x", "", ""}, {me, "", ""}};
        const PgTaskPerms p = PgTaskD::permsFor(t, me, isNew);
        // The bools become the ints 0 and 1 in QString::number(), which gives one comparable
        // string and shows all six rights at once when a row fails.
        const QString got = QString::number(p.owner) + QString::number(p.assignee) + QString::number(p.editAll) +
                            QString::number(p.editStatus) + QString::number(p.viewOnly) + QString::number(p.trashed);
        QCOMPARE(got, perms);
    }

    void cleanTitle_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // "\r\n" is one break and gives one blank, as does the tab; blanks at both ends go.
        QTest::newRow("breaks and tabs") << "  Read\r\nchapter\t2 "
                                         << "Read chapter 2";
        // Each line feed gives its own blank, and runs are not joined. Quick-add differs: there a
        // run of white space becomes one blank.
        QTest::newRow("two line feeds") << "a\n\nb"
                                        << "a  b";
        // The limit is 300 bytes of UTF-8, not 300 characters: plain letters keep 300, and the
        // two-byte letters in the next row keep 150.
        QTest::newRow("400 letters") << QString(400, u'x') << QString(300, u'x');
        QTest::newRow("200 two-byte letters") << QString(200, QChar(0xE9)) << QString(150, QChar(0xE9));
        const QString family = QString::fromUtf8("👨‍👩‍👧"); // 18 bytes, one character
        // 290 + 18 is 308 bytes, over the limit. Cutting at 300 would split the joined emoji, so
        // it is dropped whole and 290 remain.
        QTest::newRow("emoji stay whole") << QString(290, u'x') + family << QString(290, u'x');
    }
    void cleanTitle()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(PgTaskD::cleanTitle(in), out);
    }

    void copyText()
    {
        PgTask t = task("t", "Essay");
        // Empty fields leave no line behind, while the status is written even at its default.
        QCOMPARE(PgTaskD::copyText(t, {}), QStringLiteral("Essay\nStatus: To do"));
        t.priority = PgTaskPriority::High;
        t.assignees = {{"u", "Ann", ""}};
        t.notes = "Two pages";
        t.checklist = {{"Outline", false}};
        // The due line is the text passed in: the task itself has no due date here. Notes and
        // checklist are each set off by a blank line, and an open item starts with "[ ]".
        QCOMPARE(PgTaskD::copyText(t, "Fri"),
                 QStringLiteral(
                     "Essay\nDue: Fri\nPriority: High\nStatus: To do\nAssigned to: Ann\n\nTwo pages\n\n[ ] Outline"));
    }

    void quickAdd_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("due");
        QTest::addColumn<int>("priority");
        const QString w = kToday;
        // A phrase that is understood leaves the title together with its lead word, here "on"; the
        // tag goes too and sets priority 3.
        QTest::newRow("on friday, tag") << w << "Quiz on Friday !high"
                                        << "Quiz"
                                        << "2025-10-24" << 3;
        QTest::newRow("due tomorrow") << w << "Essay due tomorrow"
                                      << "Essay"
                                      << "2025-10-23" << 0;
        // 22 October plus 14 days is 5 November. The 3 in "chapter 3" has no unit after it and
        // stays in the title; "!!" stands for priority 2.
        QTest::newRow("in 2 weeks") << w << "Read chapter 3 in 2 weeks !!"
                                    << "Read chapter 3"
                                    << "2025-11-05" << 2;
        QTest::newRow("next monday") << w << "Call parents next monday"
                                     << "Call parents"
                                     << "2025-10-27" << 0;
        // "next" means the week after this one: the 31st, though Friday the 24th is still ahead.
        // "this friday" and plain "friday" below give the 24th.
        QTest::newRow("next friday") << w << "Field trip next friday"
                                     << "Field trip"
                                     << "2025-10-31" << 0;
        QTest::newRow("this friday") << w << "Field trip this friday"
                                     << "Field trip"
                                     << "2025-10-24" << 0;
        QTest::newRow("friday") << w << "Field trip friday"
                                << "Field trip"
                                << "2025-10-24" << 0;
        // Today is a Wednesday, so the bare name means the one seven days on.
        QTest::newRow("bare weekday is never today") << w << "Meeting wednesday"
                                                     << "Meeting"
                                                     << "2025-10-29" << 0;
        // "this week" means its Friday. As the phrase is the whole line, the title keeps it rather
        // than end up empty.
        QTest::newRow("this week") << w << "this week"
                                   << "this week"
                                   << "2025-10-24" << 0;
        // On Saturday the 25th that Friday has passed, so the due day is today and not a day gone
        // by.
        QTest::newRow("this week on saturday") << "2025-10-25"
                                               << "Plan this week"
                                               << "Plan"
                                               << "2025-10-25" << 0;
        // "end of week" reaches to Sunday, one day further than "this week" on the same Saturday.
        QTest::newRow("end of week on saturday") << "2025-10-25"
                                                 << "Plan end of week"
                                                 << "Plan"
                                                 << "2025-10-26" << 0;
        QTest::newRow("next month") << w << "Plan next month"
                                    << "Plan"
                                    << "2025-11-01" << 0;
        // The first day of the month after December falls in the next year.
        QTest::newRow("next month in december") << "2025-12-10"
                                                << "Plan next month"
                                                << "Plan"
                                                << "2026-01-01" << 0;
        // Day first, then month. Without a year the next such day is meant, so 21/10 in the row
        // below, one day past, moves to 2026.
        QTest::newRow("by 24/10") << w << "Submit form by 24/10"
                                  << "Submit form"
                                  << "2025-10-24" << 0;
        QTest::newRow("by 21/10, past") << w << "Submit form by 21/10"
                                        << "Submit form"
                                        << "2026-10-21" << 0;
        // Day and month with a dot are not enough, since "24.10" may be a plain number; the year
        // in the next row makes it a date.
        QTest::newRow("24.10") << w << "Exam 24.10"
                               << "Exam 24.10"
                               << "" << 0;
        QTest::newRow("24.10.2025") << w << "Exam 24.10.2025"
                                    << "Exam"
                                    << "2025-10-24" << 0;
        QTest::newRow("24/10/25") << w << "Exam 24/10/25"
                                  << "Exam"
                                  << "2025-10-24" << 0;
        QTest::newRow("iso day") << w << "Exam 2025-10-24"
                                 << "Exam"
                                 << "2025-10-24" << 0;
        // Two numbers with a dash are left alone too; with dashes the full year-first form above
        // is the one that is read.
        QTest::newRow("10-24") << w << "Exam 10-24"
                               << "Exam 10-24"
                               << "" << 0;
        // In "!p" tags 1 is the highest, so "!p1" gives 3. The words of a date may carry their own
        // year.
        QTest::newRow("oct 30 2026 !p1") << w << "Project oct 30 2026 !p1"
                                         << "Project"
                                         << "2026-10-30" << 3;
        QTest::newRow("1st oct") << w << "Pay 1st oct"
                                 << "Pay"
                                 << "2026-10-01" << 0;
        // Moves on to the next year that has the day: 2026 and 2027 have no 29 February, 2028
        // does.
        QTest::newRow("29 feb") << w << "Pay 29 feb"
                                << "Pay"
                                << "2028-02-29" << 0;
        // A day that no year has is no date: the words stay in the title and no due date is set.
        // The search for a fitting year must therefore come to an end.
        QTest::newRow("31 apr") << w << "Pay 31 apr"
                                << "Pay 31 apr"
                                << "" << 0;
        QTest::newRow("31 Feb") << w << "Pay 31 Feb"
                                << "Pay 31 Feb"
                                << "" << 0;
        QTest::newRow("31 Feb 2028") << w << "Pay 31 Feb 2028"
                                     << "Pay 31 Feb 2028"
                                     << "" << 0;
        QTest::newRow("kal tak") << w << "Homework kal tak"
                                 << "Homework"
                                 << "2025-10-23" << 0;
        // Two days after today, the 24th, where "kal" in the row above gives the day after today.
        QTest::newRow("parson") << w << "Test parson"
                                << "Test"
                                << "2025-10-24" << 0;
        // Gives Monday the 27th, the same day as "next week" below, and works at the start of a
        // line too.
        QTest::newRow("agle hafte") << w << "agle hafte quiz"
                                    << "quiz"
                                    << "2025-10-27" << 0;
        QTest::newRow("on sat") << w << "Meet on sat"
                                << "Meet"
                                << "2025-10-25" << 0;
        // A short day name that is also a word is not taken here without a lead word; "on sat"
        // above has one.
        QTest::newRow("sun hat") << w << "Sun hat shopping"
                                 << "Sun hat shopping"
                                 << "" << 0;
        // The comma and colon left at the edge once the phrase is gone are removed as well.
        QTest::newRow("punctuation") << w << "Plan, next week:"
                                     << "Plan"
                                     << "2025-10-27" << 0;
        QTest::newRow("nothing else left") << w << "tomorrow"
                                           << "tomorrow"
                                           << "2025-10-23" << 0;
        // As with "tomorrow" above, the line is kept as the title when nothing else is left, and
        // the tag still counts.
        QTest::newRow("tag alone") << w << "!high"
                                   << "!high"
                                   << "" << 3;
        QTest::newRow("last tag wins") << w << "!low !high task"
                                       << "task"
                                       << "" << 3;
        QTest::newRow("tags in capitals") << w << "Report !HIGH"
                                          << "Report"
                                          << "" << 3;
        // The two forms count in opposite directions: "!3" is high (3) but "!p3" is low (1). Both
        // are removed, and the later one sets the priority.
        QTest::newRow("!3 is high, !p3 low") << w << "a !3 b !p3"
                                             << "a b"
                                             << "" << 1;
        // Too far ahead to be taken as a due date, so the words stay. The next row shows that 3650
        // days are still accepted.
        QTest::newRow("in 5000 days") << w << "Plan in 5000 days"
                                      << "Plan in 5000 days"
                                      << "" << 0;
        QTest::newRow("in 3650 days") << w << "Plan in 3650 days"
                                      << "Plan" << PgTaskK::dayText(*PgTaskK::parseDay(w) + 3650) << 0;
        QTest::newRow("in a week") << w << "Plan in a week"
                                   << "Plan"
                                   << "2025-10-29" << 0;
        // Without a readable today no date phrase is resolved and the words stay, but the priority
        // tag needs no date and still works.
        QTest::newRow("no today") << "someday"
                                  << "Quiz on Friday !high"
                                  << "Quiz on Friday"
                                  << "" << 3;
        QTest::newRow("runs of white space") << w << "Read\t\tthe \n\r\n book"
                                             << "Read the book"
                                             << "" << 0;
        // "25:00" is no time of day and stays in the title, without spoiling the "next Fri" before
        // it.
        QTest::newRow("next Fri 25:00") << w << "Call next Fri 25:00"
                                        << "Call 25:00"
                                        << "2025-10-31" << 0;
        // Month and day words of other languages are not read: "okt" is not "oct", so the text
        // stays whole.
        QTest::newRow("other locale words")
            << w << QString::fromUtf8("Examen mañana 24 okt") << QString::fromUtf8("Examen mañana 24 okt") << "" << 0;
        // Taking the phrase out of the middle leaves one blank between the two emoji, and neither
        // is damaged.
        QTest::newRow("emoji") << w << QString::fromUtf8("🎉 party friday 🎂") << QString::fromUtf8("🎉 party 🎂")
                               << "2025-10-24" << 0;
        QTest::newRow("right to left") << w << QString::fromUtf8("واجب tomorrow !high") << QString::fromUtf8("واجب")
                                       << "2025-10-23" << 3;
        QTest::newRow("empty") << w << "   "
                               << ""
                               << "" << 0;
    }
    void quickAdd()
    {
        QFETCH(QString, today);
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(QString, due);
        QFETCH(int, priority);
        const PgTask t = PgTaskK::parseQuickAdd(line, today);
        QCOMPARE(t.title, title);
        QCOMPARE(t.due, due);
        QCOMPARE(int(t.priority), priority);
        // The parser hands back an unsaved draft: no id yet, and the starting version, whatever
        // the line held.
        QVERIFY(t.id.isEmpty());
        QCOMPARE(t.version, quint64(1));
    }

    void quickAddLongLine()
    {
        // 10,000 characters of one word, and of many: the title keeps them, a date is still found.
        const QString word(10000, u'a');
        QCOMPARE(PgTaskK::parseQuickAdd(word, kToday).title, word);
        QString many;
        // Each piece looks like the start of "in <number> <unit>", with a number too large for 32
        // bits and no unit after it. Hundreds of these must be turned down before the real "in 3
        // days" at the end is found.
        while (many.size() < 10000)
            many += QStringLiteral("99999999999 in ");
        const PgTask t = PgTaskK::parseQuickAdd(many + QStringLiteral("3 days"), kToday);
        QCOMPARE(t.due, QStringLiteral("2025-10-25"));
        // Just the last phrase may be cut out; the rejected pieces stay in the title.
        QVERIFY(t.title.size() > 9000);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
TANDRO_TEST_MAIN_CORE(TestTaskModel)
#include "tst_task_model.moc"
