// What the Tasks page's views compute: the due panel's month calendar and its key steps, the
// due texts its choices make, the people picker's list, avatars, the row and list labels and
// the list's states in place of rows.
#include "PgTask.h"
#include "PgTaskCal.h"
#include "PgTaskDV.h"
#include "PgTaskDates.h"
#include "PgTaskDue.h"
#include "PgTaskEmpty.h"
#include "PgTaskPage.h"
#include "TestEnv.h"

#include <QTest>

#include <ctime>

namespace {

// Turns a literal date into the day number the calendar works in. The text must name a real day,
// because the parse result is dereferenced with no check.
qint64 day(const char *text)
{
    return *PgTaskK::parseDay(QString::fromLatin1(text));
}

// The inverse of day(). Comparing texts instead of day numbers makes a failed check print a
// readable date.
QString text(qint64 d)
{
    return PgTaskK::dayText(d);
}

PgTaskPerson person(const QString &id, const QString &name, const QString &email)
{
    return PgTaskPerson{id, name, email};
}

// Runs with the local zone set to `tz`, then puts the machine's back.
struct LocalZone
{
    // tzset() makes the C library read TZ again; without it a zone already loaded could stay in
    // use. The setting is process-wide, so the object must exist before the code under test works
    // out any local time.
    explicit LocalZone(const char *tz)
    {
        qputenv("TZ", tz);
        tzset();
    }
    // A failed QCOMPARE returns from the test function at once, so the zone is undone here and not
    // by a last statement in each test. TZ is removed altogether, so two of these must not nest:
    // the inner one would take the outer one's zone with it.
    ~LocalZone()
    {
        qunsetenv("TZ");
        tzset();
    }
};

// Builds a task with just the fields that sorting into sections needs. The optional arguments go
// by position, so a row with only a completion time passes {} for the meeting and its topic.
PgTask row(const QString &id, const QString &due, const QString &meeting = {}, const QString &topic = {},
           const QString &completedAt = {}, const QString &updatedAt = {})
{
    PgTask t;
    t.id = id;
    t.due = due;
    t.meetingId = meeting;
    t.meetingTopic = topic;
    t.completedAt = completedAt;
    t.updatedAt = updatedAt;
    return t;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. A failed check ends that row only. The time
// zone and the default locale are shared by the whole process, so a test that changes either must
// put it back before the next one runs.
class TestTaskViews : public QObject
{
    Q_OBJECT

private slots:
    // The detail panel reads the open task's row values as fields of the same names and types:
    // a row value without its field would be dropped from the panel unseen.
    void currentHoldsEveryRowValue()
    {
        PgTask t;
        t.id = QStringLiteral("t1");
        t.title = QStringLiteral("Read chapter 3");
        const PgTaskRow row = PgTaskPage::rowOf(t, QStringLiteral("2026-12-18"), QStringLiteral("me"));
        const QMetaObject &mo = PgTaskCurrent::staticMetaObject;
        const QList<QByteArray> names = PgTaskRow::fields.names();
        // Guards the loop below: if the name were gone, indexOf() would give -1, the loop would
        // run zero times and the test would pass without checking anything.
        QVERIFY(names.contains("section"));
        // Names from "section" onward are not needed as properties, so the order of the fields
        // decides what is checked. A new row value placed before "section" needs a property of the
        // same name in PgTaskCurrent.
        for (int i = 0; i < names.indexOf("section"); ++i) {
            const char *name = names[i].constData();
            const int at = mo.indexOfProperty(name);
            QVERIFY2(at >= 0, name);
            // Field i is read through role Qt::UserRole + i, so the roles follow the order of the
            // names. Types are compared, not values: a property with the right name but another
            // type fails too.
            QCOMPARE(mo.property(at).metaType(), PgTaskRow::fields.value(row, Qt::UserRole + i).metaType());
        }
    }

    // The grid has 42 cells, so its last day is the first plus 41. For February 2024 from Monday,
    // 29 January is cell 0, 1 February cell 3, 29 February cell 31 and 10 March cell 41.
    void monthGrid_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("firstWeekday"); // 1 Monday … 7 Sunday
        QTest::addColumn<QString>("firstCell");
        // Index from 0 of the cell that holds day 1, which is also the number of days shown from
        // the month before, 0 to 6.
        QTest::addColumn<int>("dayOneAt");
        QTest::addColumn<QString>("lastInMonth");
        QTest::addColumn<QString>("lastCell");
        // 2024-02-01 is a Thursday; a leap February.
        QTest::newRow("leap February, Monday") << 2024 << 2 << 1 << "2024-01-29" << 3 << "2024-02-29"
                                               << "2024-03-10";
        // The same month as the row above with the week starting a day earlier: one more January
        // day leads, and every cell moves along by one.
        QTest::newRow("leap February, Sunday") << 2024 << 2 << 7 << "2024-01-28" << 4 << "2024-02-29"
                                               << "2024-03-09";
        QTest::newRow("plain February") << 2023 << 2 << 1 << "2023-01-30" << 2 << "2023-02-28"
                                        << "2023-03-12";
        // 1900 divides by 100 but not by 400, so February has 28 days; 2000 in the next row
        // divides by 400 and has 29. A plain divide-by-four rule would fail here.
        QTest::newRow("century, no leap day") << 1900 << 2 << 1 << "1900-01-29" << 3 << "1900-02-28"
                                              << "1900-03-11";
        QTest::newRow("400 years, leap day") << 2000 << 2 << 1 << "2000-01-31" << 1 << "2000-02-29"
                                             << "2000-03-12";
        // 2026-12-01 is a Tuesday: the grid runs into the next year.
        QTest::newRow("December into January") << 2026 << 12 << 1 << "2026-11-30" << 1 << "2026-12-31"
                                               << "2027-01-10";
        // 2027-01-01 is a Friday: the grid starts in the year before.
        QTest::newRow("January from December") << 2027 << 1 << 1 << "2026-12-28" << 4 << "2027-01-31"
                                               << "2027-02-07";
        // The longest possible lead: 1 January 2027 is a Friday, the last column of a week that
        // starts on Saturday, so six December days come before it.
        QTest::newRow("January, Saturday first") << 2027 << 1 << 6 << "2026-12-26" << 6 << "2027-01-31"
                                                 << "2027-02-05";
        // 2024-09-01 is a Sunday: on a Sunday-first calendar day 1 opens the grid.
        QTest::newRow("day 1 on the first weekday") << 2024 << 9 << 7 << "2024-09-01" << 0 << "2024-09-30"
                                                    << "2024-10-12";
        QTest::newRow("30-day month") << 2025 << 4 << 1 << "2025-03-31" << 1 << "2025-04-30"
                                      << "2025-05-11";
    }
    void monthGrid()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, firstWeekday);
        QFETCH(QString, firstCell);
        QFETCH(int, dayOneAt);
        QFETCH(QString, lastInMonth);
        QFETCH(QString, lastCell);
        // Today and the chosen day play no part in the layout, so 0 and no value are passed;
        // todayPastAndSelected() covers those marks.
        const QList<PgTaskCalCell> cells = PgTaskCal::cells(y, m, firstWeekday, 0, std::nullopt);
        QCOMPARE(cells.size(), 42);
        QCOMPARE(text(cells.first().day), firstCell);
        QCOMPARE(text(cells.last().day), lastCell);
        QCOMPARE(cells.at(dayOneAt).d, 1);
        QVERIFY(cells.at(dayOneAt).inMonth);
        // The cell before day 1 must belong to the month before. When day 1 opens the grid there
        // is no such cell, and the first half of the test keeps at() from being called with -1.
        QVERIFY(dayOneAt == 0 || !cells.at(dayOneAt - 1).inMonth);
        qsizetype last = -1;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Days must run on without a gap or a repeat across both month ends, so each cell is
            // the first day plus its index.
            QCOMPARE(cells.at(i).day, cells.first().day + i);
            if (cells.at(i).inMonth)
                last = i;
        }
        QCOMPARE(text(cells.at(last).day), lastInMonth);
        // Together with the checks above this shows that the month is there in full: for February
        // 2024, 31 - 3 + 1 = 29 days.
        QCOMPARE(last - dayOneAt + 1, qsizetype(PgTaskK::daysInMonth(y, m)));
        // Every row starts on the first weekday (weekday(): 0 Monday … 6 Sunday).
        QCOMPARE(PgTaskK::weekday(cells.first().day), firstWeekday - 1);
    }

    void todayPastAndSelected()
    {
        // March 2026 starts on a Sunday, so a grid from Monday runs from 23 February to 5 April.
        // That leaves 2 April inside the grid though outside the month.
        const QList<PgTaskCalCell> cells = PgTaskCal::cells(2026, 3, 1, day("2026-03-12"), day("2026-04-02"));
        int today = 0, selected = 0;
        for (const PgTaskCalCell &c : cells) {
            // Adding the flags counts the marked cells. The checks per cell would also hold if the
            // day were not in the grid at all; the totals after the loop rule that out.
            today += c.today;
            selected += c.selected;
            // Past is strict: today itself is not past, and the leading February days are.
            QCOMPARE(c.past, c.day < day("2026-03-12"));
            QCOMPARE(c.today, text(c.day) == QLatin1String("2026-03-12"));
            QCOMPARE(c.selected, text(c.day) == QLatin1String("2026-04-02"));
        }
        QCOMPARE(today, 1);
        // A chosen day in the next month's tail is marked where it shows.
        QCOMPARE(selected, 1);
    }

    // A month outside 1 to 12 or a first weekday outside 1 to 7 gives an empty list. It is not
    // wrapped or clamped, so month 13 does not become January of the next year.
    void badMonthGivesNoCells()
    {
        QVERIFY(PgTaskCal::cells(2026, 13, 1, 0, std::nullopt).isEmpty());
        QVERIFY(PgTaskCal::cells(2026, 0, 1, 0, std::nullopt).isEmpty());
        QVERIFY(PgTaskCal::cells(2026, 5, 8, 0, std::nullopt).isEmpty());
    }

    // Steps by days cross month and year ends freely. Steps by months keep the day number where
    // the target month has it and otherwise take that month's last day, so 31 March plus one month
    // is 30 April and not 1 May.
    void keySteps_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("to");
        QTest::newRow("month end, next day") << "2026-04-30" << 1 << 0 << "2026-05-01";
        QTest::newRow("year end, next day") << "2026-12-31" << 1 << 0 << "2027-01-01";
        QTest::newRow("year start, back a week") << "2027-01-03" << -7 << 0 << "2026-12-27";
        QTest::newRow("leap day, next day") << "2024-02-28" << 1 << 0 << "2024-02-29";
        QTest::newRow("plain year, next day") << "2023-02-28" << 1 << 0 << "2023-03-01";
        QTest::newRow("31st to a 30-day month") << "2026-03-31" << 0 << 1 << "2026-04-30";
        QTest::newRow("31 Jan to leap February") << "2024-01-31" << 0 << 1 << "2024-02-29";
        QTest::newRow("31 Jan to plain February") << "2025-01-31" << 0 << 1 << "2025-02-28";
        QTest::newRow("December to January") << "2026-12-15" << 0 << 1 << "2027-01-15";
        QTest::newRow("January to December") << "2027-01-15" << 0 << -1 << "2026-12-15";
        // Twelve months back from 29 February 2024 lands in a year without that day, so the step
        // ends on the 28th and does not spill into March.
        QTest::newRow("leap day back a year of months") << "2024-02-29" << 0 << -12 << "2023-02-28";
    }
    void keySteps()
    {
        QFETCH(QString, from);
        QFETCH(int, days);
        QFETCH(int, months);
        QFETCH(QString, to);
        PgTaskCal cal;
        const QVariantMap moved = cal.move(from, days, months);
        QCOMPARE(moved.value("text").toString(), to);
        // The year and month returned must be those of the day reached, not of the day left: from
        // 2026-12-31 one day on they are 2027 and 1.
        QCOMPARE(moved.value("y").toInt(), to.left(4).toInt());
        QCOMPARE(moved.value("m").toInt(), to.mid(5, 2).toInt());
    }

    void monthSteps_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("toY");
        QTest::addColumn<int>("toM");
        QTest::newRow("forward in the year") << 2026 << 5 << 1 << 2026 << 6;
        QTest::newRow("over the year end") << 2026 << 12 << 1 << 2027 << 1;
        QTest::newRow("back over the year start") << 2026 << 1 << -1 << 2025 << 12;
        // Counting months as year * 12 + (month - 1), March 2026 is 24314; less 25 it is 24289,
        // which is 2024 * 12 + 1, so February 2024. Steps longer than a year and negative ones
        // must both carry into the year.
        QTest::newRow("two years back") << 2026 << 3 << -25 << 2024 << 2;
        // Stepping back from January of year 1 gives year 0; stepMonth() does not stop at the
        // first year.
        QTest::newRow("near year one") << 1 << 1 << -1 << 0 << 12;
    }
    void monthSteps()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, months);
        QFETCH(int, toY);
        QFETCH(int, toM);
        QCOMPARE(PgTaskCal::stepMonth(y, m, months), std::pair(toY, toM));
    }

    // The locale decides which day comes first, but the names stay English: under the German
    // locale Sunday is still "Su" and not "So".
    void weekdaysFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("Germany, Monday") << "de_DE"
                                         << "Mo"
                                         << "Su";
        QTest::newRow("United States, Sunday") << "en_US"
                                               << "Su"
                                               << "Sa";
    }
    void weekdaysFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // A default-constructed QLocale holds the current default, so this keeps the one to put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        PgTaskCal cal;
        const QStringList names = cal.weekdays();
        const QVariantList grid = cal.grid(2026, 3, {});
        // Put back before the first check, because a failed QCOMPARE returns at once and would
        // leave the changed locale to the tests that follow. Names and grid are therefore both
        // fetched above.
        QLocale::setDefault(before);
        QCOMPARE(names.size(), 7);
        QCOMPARE(names.first(), first);
        QCOMPARE(names.last(), last);
        // 2026-03-01 is a Sunday.
        QCOMPARE(grid.first().toMap().value("text").toString(),
                 first == QLatin1String("Su") ? QStringLiteral("2026-03-01") : QStringLiteral("2026-02-23"));
    }

    // Choosing a day keeps the local time of day that the due already has. A due without a time
    // stays a plain day.
    void dueChoices_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("made");
        // In New York, five hours behind UTC in winter and four in summer.
        QTest::newRow("no due: a day") << ""
                                       << "2026-01-20"
                                       << "2026-01-20";
        QTest::newRow("a day: a day") << "2026-01-02"
                                      << "2026-01-20"
                                      << "2026-01-20";
        // 20:30 UTC is 15:30 in New York in January, and the new day is in winter too, so the UTC
        // time stays the same.
        QTest::newRow("15:30 local is kept") << "2026-01-02T20:30:00.000Z"
                                             << "2026-01-20"
                                             << "2026-01-20T20:30:00.000Z";
        // 2 March is before the change to summer time and 20 March after it. 15:30 local is 20:30
        // UTC on the first and 19:30 on the second, so moving the UTC text by whole days would be
        // an hour off.
        QTest::newRow("kept across the clock change") << "2026-03-02T20:30:00.000Z"
                                                      << "2026-03-20"
                                                      << "2026-03-20T19:30:00.000Z";
        // 02:00 UTC on 3 January is 21:00 on the 2nd in New York. 21:00 on the chosen 10th is
        // 02:00 UTC on the 11th, so the UTC date rightly differs from the day picked.
        QTest::newRow("evening west of UTC: local day") << "2026-01-03T02:00:00.000Z"
                                                        << "2026-01-10"
                                                        << "2026-01-11T02:00:00.000Z";
        // There is no 30 February, so the choice is dropped and the due comes back as it was,
        // neither emptied nor moved to a nearby day.
        QTest::newRow("day that does not read") << "2026-01-02"
                                                << "2026-02-30"
                                                << "2026-01-02";
    }
    void dueChoices()
    {
        QFETCH(QString, due);
        QFETCH(QString, day);
        QFETCH(QString, made);
        const LocalZone zone("America/New_York");
        QCOMPARE(PgTaskDue::forDay(due, day), made);
    }

    // Slots count half hours from local midnight: 14 is 7:00 AM, 18 is 9:00 AM and 42 is 9:00 PM.
    // The titles cover slots 14 to 42, which makes 29, so a title's index is its slot less 14.
    void timesAndRemoval()
    {
        const LocalZone zone("America/New_York");
        const QStringList titles = PgTaskDue::timeTitles();
        QCOMPARE(titles.size(), 29);
        QCOMPARE(titles.first(), QStringLiteral("7:00 AM"));
        QCOMPARE(titles.at(1), QStringLiteral("7:30 AM"));
        // Slot 24 is noon, and taking off the 14 slots before 7:00 AM gives index 10.
        QCOMPARE(titles.at(24 - 14), QStringLiteral("12:00 PM"));
        QCOMPARE(titles.last(), QStringLiteral("9:00 PM"));
        // 9:00 AM today without a due; on the due's local day with one.
        QCOMPARE(PgTaskDue::atSlot({}, "2026-01-05", 18), std::optional<QString>("2026-01-05T14:00:00.000Z"));
        // Slot 43 would be 9:30 PM, one past the last one offered, so nothing comes back even
        // though the due itself reads well.
        QCOMPARE(PgTaskDue::atSlot("2026-01-03T02:00:00.000Z", "2026-01-05", 43), std::nullopt);
        // The due's local day is 2 January, though its UTC text says the 3rd. Slot 42 on that day
        // is 21:00 local, which is the due it started from.
        QCOMPARE(PgTaskDue::atSlot("2026-01-03T02:00:00.000Z", "2026-01-05", 42),
                 std::optional<QString>("2026-01-03T02:00:00.000Z"));
        // A due that is set but does not read gives no value. It is not treated like an empty due,
        // which would fall back to today.
        QCOMPARE(PgTaskDue::atSlot("garbage", "2026-01-05", 18), std::nullopt);
        // Dropping the time leaves the local day, so the result is the 2nd; cutting the text at
        // the T would give the 3rd.
        QCOMPARE(PgTaskDue::withoutTime("2026-01-03T02:00:00.000Z"), QStringLiteral("2026-01-02"));
        QCOMPARE(PgTaskDue::timeButton("2026-01-03T02:00:00.000Z"), QStringLiteral("9:00 PM"));
        QCOMPARE(PgTaskDue::timeButton("2026-01-03"), QStringLiteral("Add time"));
        QCOMPARE(PgTaskDue::timeButton(""), QStringLiteral("Add time"));
        PgTask t;
        t.due = "2026-01-06T20:30:00.000Z";
        // 20:30 UTC is 3:30 PM in New York on 6 January, the day after the one passed as today.
        QCOMPARE(PgTaskDue::rowText(t, "2026-01-05"), QStringLiteral("Tomorrow, 3:30 PM"));
        t.due = "2026-03-02";
        QCOMPARE(PgTaskDue::rowText(t, "2026-01-05"), QStringLiteral("Mar 2"));
    }

    // The forms the rows accept are an empty text, a plain day, and a UTC time with milliseconds
    // and a Z. The offset row names a real moment and is still refused, so being readable as a
    // date is not enough.
    void savedDueForms_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("saveable");
        QTest::newRow("none") << "" << true;
        QTest::newRow("a day") << "2030-01-02" << true;
        QTest::newRow("the panel's time") << "2030-01-02T14:30:00.000Z" << true;
        QTest::newRow("31 Feb with a time") << "2030-02-31T14:30:00.000Z" << false;
        QTest::newRow("hour 24") << "2030-01-02T24:00:00.000Z" << false;
        QTest::newRow("a short time") << "2030-01-02T10:00" << false;
        QTest::newRow("an offset") << "2030-01-02T10:00:00+02:00" << false;
    }
    void savedDueForms()
    {
        QFETCH(QString, due);
        QFETCH(bool, saveable);
        QCOMPARE(PgTaskDue::saveable(due), saveable);
    }

    // Each expected section is written as its name, a slash, its ink number, a colon and its row
    // ids, so one list comparison covers names, ink, the order of sections and the order of rows.
    // In these rows overdue has ink 2, today and this week have 1, and the others 0.
    void listSections_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<PgTask>>("rows");
        QTest::addColumn<QStringList>("sections"); // name/ink:ids
        // Today is Wednesday 2025-03-12; its week starts on Monday 2025-03-10.
        QTest::newRow("by due day") << QByteArray("UTC") << 1
                                    << QList<PgTask>{row("a", "2025-03-11"), row("b", "2025-03-12"),
                                                     row("c", "2025-03-13"), row("d", ""), row("e", "soon")}
                                    << QStringList{"Overdue/2:a", "Today/1:b", "Upcoming/0:c,e", "No date/0:d"};
        // Sections have a fixed order whatever the order of the rows, and one without rows is left
        // out: d comes first in the input but its section comes last.
        QTest::newRow("nothing overdue: today first")
            << QByteArray("UTC") << 1 << QList<PgTask>{row("d", ""), row("b", "2025-03-12")}
            << QStringList{"Today/1:b", "No date/0:d"};
        // Rows are gathered by meeting id even when another meeting stands between them. Only y
        // carries the topic, yet it names the section that x opened; m2 has no topic on its row
        // and gets the fallback name.
        QTest::newRow("by meeting") << QByteArray("UTC") << 4
                                    << QList<PgTask>{row("x", "", "m1"), row("z", "", "m2"),
                                                     row("y", "", "m1", "Algebra")}
                                    << QStringList{"Algebra/0:x,y", "Untitled meeting/0:z"};
        // Row c has no completion time, so its update time places it in the week of Monday 17
        // February. Row d has neither and goes last, though it comes first in the input.
        QTest::newRow("by week, newest first")
            << QByteArray("UTC") << 5
            << QList<PgTask>{row("d", ""), row("c", "", {}, {}, "", "2025-02-19T10:00:00Z"),
                             row("a", "", {}, {}, "2025-03-10T09:00:00Z"), row("b", "", {}, {}, "2025-03-09T12:00:00Z")}
            << QStringList{"This week/1:a", "Last week/0:b", "Week of Feb 17/0:c", "Earlier/0:d"};
        // Zone names of the Etc/GMT kind have their sign reversed, so this one is two hours ahead
        // of UTC. 23:30 on Sunday the 9th is then 01:30 on Monday the 10th, which moves the row
        // from last week to this one.
        QTest::newRow("late evening UTC, next day here")
            << QByteArray("Etc/GMT-2") << 5 << QList<PgTask>{row("a", "", {}, {}, "2025-03-09T23:30:00Z")}
            << QStringList{"This week/1:a"};
        // A view without sections of its own still gives one group, with an empty name, so the
        // text before the slash is empty.
        QTest::newRow("other views: one run")
            << QByteArray("UTC") << 2 << QList<PgTask>{row("a", "2025-03-11"), row("b", "")} << QStringList{"/0:a,b"};
        QTest::newRow("no rows") << QByteArray("UTC") << 1 << QList<PgTask>{} << QStringList{};
    }
    void listSections()
    {
        QFETCH(QByteArray, tz);
        QFETCH(int, view);
        QFETCH(QList<PgTask>, rows);
        QFETCH(QStringList, sections);
        const LocalZone zone(tz.constData());
        QStringList got;
        for (const PgTaskGroup &g : PgTaskPage::groups(rows, view, "2025-03-12")) {
            QStringList ids;
            for (const PgTask &t : g.rows)
                ids << t.id;
            got << g.name + u'/' + QString::number(g.ink) + u':' + ids.join(u',');
        }
        QCOMPARE(got, sections);
    }

    // Takes the first letter or digit of the first two words, where hyphens, dots and @ also end a
    // word. Later words are ignored, so "Dr. Jane Doe" gives DJ, and a name without any word gives
    // a question mark.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "Maria Lopez"
                                   << "ML";
        QTest::newRow("hyphen") << "anna-maria lopez"
                                << "AM";
        QTest::newRow("dot") << "Dr. Jane Doe"
                             << "DJ";
        QTest::newRow("digit") << "42 things"
                               << "4T";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blank") << "   "
                               << "?";
        // The accented first letter stays lower case as typed, while the plain m becomes M.
        QTest::newRow("accented first") << QString::fromUtf8("élodie martin") << QString::fromUtf8("éM");
        QTest::newRow("e-mail") << "jo.smith@school.test"
                                << "JS";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(PgTaskDV::initials(name), initials);
    }

    // The colour depends on the name alone, so a person keeps it from one run to the next. The
    // rows reach seven different colours, and two names may share one, as the empty name and Maria
    // Lopez do. The u suffix matters: Qt Test wants streamed values to have exactly the column's
    // type.
    void avatarColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("rgb");
        QTest::newRow("empty") << "" << 0x0B5CFFu;
        QTest::newRow("Bob") << "Bob" << 0x1E9E5Au;
        QTest::newRow("Sam") << "Sam" << 0x8E44ADu;
        QTest::newRow("Eve") << "Eve" << 0xD6336Cu;
        QTest::newRow("Li") << "Li" << 0x0F9BB5u;
        QTest::newRow("Tom") << "Tom" << 0x5C6BC0u;
        QTest::newRow("Kai") << "Kai" << 0x6D8B2Fu;
        QTest::newRow("Maria Lopez") << "Maria Lopez" << 0x0B5CFFu;
    }
    void avatarColours()
    {
        QFETCH(QString, name);
        QFETCH(quint32, rgb);
        QCOMPARE(PgTaskDV::avatarColor(name), rgb);
    }

    void pickList_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("everyone unassigned") << "" << QStringList{"joanne", "kim", "nobody"};
        // The search is trimmed and ignores case. "ann" is found in the name Joanne and in the
        // address kim.hannah, so either field is enough.
        QTest::newRow("name or e-mail, any case") << "  ANN " << QStringList{"joanne", "kim"};
        // Only the outer blanks are dropped. Without its inner space this search would be "oa" and
        // would find Joanne.
        QTest::newRow("inner space counts") << "o a" << QStringList{};
        QTest::newRow("assigned never listed") << "sam" << QStringList{};
    }
    void pickList()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        const QList<PgTaskPerson> people{
            person("sam", "Sam Rivera", "sam@x.test"), person("joanne", "Joanne Li", "jl@x.test"),
            person("kim", "Kim Ho", "kim.hannah@x.test"), person("nobody", "", "nobody@x.test")};
        QStringList ids;
        // The assigned entry has no e-mail while the listed one has, so leaving Sam out must not
        // depend on the two records being equal in full.
        for (const PgTaskPerson &p : PgTaskPage::pickFor(people, {person("sam", "Sam Rivera", "")}, search))
            ids << p.id;
        QCOMPARE(ids, listed);
    }

    // 250 people match an empty search and the first 200 are kept in the order given, so the last
    // id is 199.
    void pickListStopsAt200()
    {
        QList<PgTaskPerson> people;
        for (int i = 0; i < 250; ++i)
            people << person(QString::number(i), QStringLiteral("Person %1").arg(i), {});
        const QList<PgTaskPerson> listed = PgTaskPage::pickFor(people, {}, {});
        QCOMPARE(listed.size(), 200);
        QCOMPARE(listed.last().id, QStringLiteral("199"));
    }

    // The footer shows the first that applies: a notice, then the draft texts, then who created
    // the task and when, with the update time added if it reads.
    void paneFooter_data()
    {
        QTest::addColumn<QString>("ownerName");
        QTest::addColumn<QString>("ownerId");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("updatedAt");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("flash");
        QTest::addColumn<QString>("footer");
        const QString made = QString::fromUtf8("Created by Ana Diaz \u00B7 Mar 1, 2025");
        QTest::newRow("updated minutes ago") << "Ana Diaz"
                                             << "u-ana" << false << "2025-03-12T09:55:00Z" << false << false << ""
                                             << made + QString::fromUtf8(" \u00B7 Updated 5 min ago");
        QTest::newRow("blank before the time") << "Ana Diaz"
                                               << "u-ana" << false << "2025-03-12 09:55:00Z" << false << false << ""
                                               << made + QString::fromUtf8(" \u00B7 Updated 5 min ago");
        // The update is ten days old, so it is given as a date and no longer as an age.
        QTest::newRow("a week ago shows the day") << "Ana Diaz"
                                                  << "u-ana" << false << "2025-03-02T10:00:00Z" << false << false << ""
                                                  << made + QString::fromUtf8(" \u00B7 Updated Mar 2, 2025");
        QTest::newRow("unparsable update adds nothing") << "Ana Diaz"
                                                        << "u-ana" << false << "soon" << false << false << "" << made;
        QTest::newRow("no owner name") << ""
                                       << "u-ana" << false << "" << false << false << ""
                                       << QString::fromUtf8("Created by someone \u00B7 Mar 1, 2025");
        QTest::newRow("own task") << "Me Myself"
                                  << "u-me" << true << "" << false << false << ""
                                  << QString::fromUtf8("Created by you \u00B7 Mar 1, 2025");
        // The owner id is the same as in the row above and only the flag differs, so the word
        // "you" hangs on the flag and not on the name or the id.
        QTest::newRow("same name, not the owner") << "Me Myself"
                                                  << "u-me" << false << "" << false << false << ""
                                                  << QString::fromUtf8("Created by Me Myself \u00B7 Mar 1, 2025");
        QTest::newRow("draft") << ""
                               << "" << true << "" << true << false << ""
                               << "Type a title and press Enter to create the task.";
        // Once the draft is committed the hint to press Enter gives way to the progress text.
        QTest::newRow("draft on its way")
            << ""
            << "" << true << "" << true << true << "" << QString::fromUtf8("Creating\u2026");
        QTest::newRow("notice wins") << "Ana Diaz"
                                     << "u-ana" << false << "" << false << false << "Copied to clipboard"
                                     << "Copied to clipboard";
    }
    void paneFooter()
    {
        QFETCH(QString, ownerName);
        QFETCH(QString, ownerId);
        QFETCH(bool, owner);
        QFETCH(QString, updatedAt);
        QFETCH(bool, isNew);
        QFETCH(bool, committed);
        QFETCH(QString, flash);
        QFETCH(QString, footer);
        LocalZone utc("UTC");
        PgTask t = row("t1", {}, {}, {}, {}, updatedAt);
        t.ownerName = ownerName;
        t.ownerId = ownerId;
        t.createdAt = QStringLiteral("2025-03-01T09:00:00Z");
        // A fixed present, in seconds, keeps the ages in the table true on whatever day the tests
        // run: 10:00 less 09:55 gives the five minutes.
        const double now = double(QDateTime::fromString("2025-03-12T10:00:00Z", Qt::ISODate).toSecsSinceEpoch());
        QCOMPARE(PgTaskPage::footerText(t, isNew, owner, QStringLiteral("u-me"), committed, flash, now), footer);
    }

    // Unlike initials(), this takes the first and the last word, so "Ann Marie Lee" gives AL and
    // not AM.
    void rowLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "Ann Lee"
                                   << "AL";
        QTest::newRow("three words") << "Ann Marie Lee"
                                     << "AL";
        QTest::newRow("one word") << "ann"
                                  << "A";
        QTest::newRow("blank") << " \t "
                               << "?";
        // When the first word is an e-mail address one letter is all that is taken, and the last
        // word is left out.
        QTest::newRow("e-mail first") << "ann@x.test Lee"
                                      << "A";
        // The upper case of the German sharp s is the two letters SS, so the result can be longer
        // than two characters and must not be cut to fit.
        QTest::newRow("full upper case") << QString::fromUtf8("ßa Lee") << "SSL";
    }
    void rowLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(PgTaskDV::rowInitials(name), initials);
    }

    // Weeks run from Monday to Sunday. Only this week and the one before have names of their own;
    // others, a coming week included, are named by the date of their Monday.
    void weekLabels_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("label");
        QTest::newRow("this Monday") << "2025-03-10"
                                     << "2025-03-12"
                                     << "This week";
        QTest::newRow("this Sunday") << "2025-03-16"
                                     << "2025-03-12"
                                     << "This week";
        QTest::newRow("last Monday") << "2025-03-03"
                                     << "2025-03-12"
                                     << "Last week";
        QTest::newRow("last Sunday") << "2025-03-09"
                                     << "2025-03-12"
                                     << "Last week";
        QTest::newRow("two weeks back") << "2025-03-02"
                                        << "2025-03-12"
                                        << "Week of Feb 24";
        QTest::newRow("next week") << "2025-03-17"
                                   << "2025-03-12"
                                   << "Week of Mar 17";
        // 1 January 2025 is in the week of Monday 30 December 2024. The year is added because the
        // Monday's year is not today's.
        QTest::newRow("week from last year") << "2025-01-01"
                                             << "2025-03-12"
                                             << "Week of Dec 30, 2024";
        QTest::newRow("week in this year") << "2026-01-01"
                                           << "2026-03-12"
                                           << "Week of Dec 29, 2025";
        // The date is in 2026, but its Monday is in 2025 like today, so no year is shown. The
        // Monday's year is compared with today's, not the date's.
        QTest::newRow("Monday in today's year") << "2026-01-01"
                                                << "2025-03-12"
                                                << "Week of Dec 29";
        // 23:00 UTC on this Friday is Friday or Saturday in every zone, so the label holds without
        // setting one for the test.
        QTest::newRow("date with a time") << "2025-03-14T23:00:00Z"
                                          << "2025-03-12"
                                          << "This week";
        QTest::newRow("no date") << ""
                                 << "2025-03-12"
                                 << "Earlier";
        // With no readable today no week can be this or last week, and the year is shown since
        // there is none to compare it with.
        QTest::newRow("today unreadable") << "2025-03-12"
                                          << "soon"
                                          << "Week of Mar 10, 2025";
    }
    void weekLabels()
    {
        QFETCH(QString, date);
        QFETCH(QString, today);
        QFETCH(QString, label);
        QCOMPARE(PgTaskDV::weekLabel(date, today), label);
    }

    // A search that finds nothing names itself whatever the view; views outside 1...6 take the
    // nearest view's block.
    void emptyBlocks_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("sym");
        QTest::addColumn<QString>("title");
        // The search text is quoted as typed, with its outer blanks, unlike the people search,
        // which trims.
        QTest::newRow("search in Starred") << 3 << QStringLiteral(" quiz ") << "magnifyingglass"
                                           << QString::fromUtf8("No tasks match \u201C quiz \u201D");
        QTest::newRow("search in Trash") << 6 << QStringLiteral("x") << "magnifyingglass"
                                         << QString::fromUtf8("No tasks match \u201Cx\u201D");
        QTest::newRow("my tasks") << 1 << QString() << "checklist"
                                  << "You're all caught up";
        QTest::newRow("below home") << -3 << QString() << "checklist"
                                    << "You're all caught up";
        QTest::newRow("assigned") << 2 << QString() << "person.2"
                                  << "Nothing assigned to you";
        QTest::newRow("starred") << 3 << QString() << "star"
                                 << "No starred tasks";
        QTest::newRow("meetings") << 4 << QString() << "video"
                                  << "No meeting tasks";
        QTest::newRow("completed") << 5 << QString() << "checkmark"
                                   << "No completed tasks yet";
        QTest::newRow("trash") << 6 << QString() << "trash"
                               << "Trash is empty";
        QTest::newRow("past trash") << 9 << QString() << "trash"
                                    << "Trash is empty";
    }
    void emptyBlocks()
    {
        QFETCH(int, view);
        QFETCH(QString, query);
        QFETCH(QString, sym);
        QFETCH(QString, title);
        const PgTaskEmpty block = PgTaskEmpty::forView(view, query);
        QCOMPARE(block.sym, sym);
        QCOMPARE(block.title, title);
        // The second line only has to be there; its wording is left free to change.
        QVERIFY(!block.sub.isEmpty());
    }

    // Loaded is decided first: once it is set, the error no longer matters and the rows choose
    // between Listing and Empty. Before that, an error text means Failed and none means Loading.
    // The states travel as int so that the table and QCOMPARE need nothing declared for the enum.
    void listStates_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("state");
        QTest::newRow("loading") << false << QString() << false << int(PgTaskEmpty::State::Loading);
        QTest::newRow("failed") << false << QStringLiteral("Down") << false << int(PgTaskEmpty::State::Failed);
        // A failed reload leaves the list loaded: its rows, or its view's empty state, stay.
        QTest::newRow("loaded, failed since")
            << true << QStringLiteral("Down") << false << int(PgTaskEmpty::State::Empty);
        QTest::newRow("listing") << true << QString() << true << int(PgTaskEmpty::State::Listing);
    }
    void listStates()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, error);
        QFETCH(bool, rows);
        QFETCH(int, state);
        QCOMPARE(int(PgTaskEmpty::state(loaded, error, rows)), state);
    }

    // The words read as a day or a priority leave the quoted title and are listed after it. The 3
    // in "Read chapter 3" is read as neither and stays, and the parts that were not found are left
    // out of the text.
    void addPreviews_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("preview");
        QTest::newRow("empty") << ""
                               << "Try: Quiz on Friday !high";
        QTest::newRow("blank") << "  \t"
                               << "Try: Quiz on Friday !high";
        QTest::newRow("title, day, priority")
            << "Quiz tomorrow !high"
            << QString::fromUtf8("Press Enter to add \u201CQuiz\u201D \u00B7 due Tomorrow \u00B7 High priority");
        QTest::newRow("title alone") << "Read chapter 3"
                                     << QString::fromUtf8("Press Enter to add \u201CRead chapter 3\u201D");
    }
    void addPreviews()
    {
        QFETCH(QString, typed);
        QFETCH(QString, preview);
        // Today is passed in, so "tomorrow" does not depend on the date of the run.
        QCOMPARE(PgTaskDV::addPreview(typed, "2025-03-12"), preview);
    }
};

TANDRO_TEST_MAIN_CORE(TestTaskViews)
#include "tst_task_views.moc"
