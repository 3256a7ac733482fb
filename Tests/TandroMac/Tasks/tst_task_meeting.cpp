// The in-meeting tasks panel's rules and texts, and the home overview's sections, over tables;
// the panel's additions as the stand-in service receives them.
#include "AppState.h"
#include "FakeTaskTimers.h"
#include "IdsOf.h"
#include "NotifySpies.h"
#include "Pasteboard.h"
#include "PgTaskDates.h"
#include "PgTaskM.h"
#include "PgTaskMeetingModel.h"
#include "PgTaskPage.h"
#include "PgTasks.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The id doubles as the title, and the tests compare lists by id. The meeting defaults to "m1", so
// only a task of another meeting has to name one.
PgTask task(const QString &id, const QString &meeting = QStringLiteral("m1"))
{
    PgTask t;
    t.id = id;
    t.title = id;
    t.meetingId = meeting;
    return t;
}

// Makes people with accounts first, then guests. Person 1 is "host-p01-native", which stands for
// user id "p01", and is called "Person 01"; counting starts at 0, so three people are p00 to p02.
// The two-digit padding keeps order by text the same as order by number. A guest's identity lacks
// the "host-" prefix, so no user id comes out of it.
QList<PgTaskMeetingSeat> seats(int people, int guests = 0)
{
    QList<PgTaskMeetingSeat> out;
    for (int i = 0; i < people; ++i)
        out << PgTaskMeetingSeat{QStringLiteral("host-p%1-native").arg(i, 2, 10, QChar(u'0')),
                                 QStringLiteral("Person %1").arg(i, 2, 10, QChar(u'0')), {}};
    for (int i = 0; i < guests; ++i)
        out << PgTaskMeetingSeat{QStringLiteral("p-guest%1").arg(i), QStringLiteral("Guest"), {}};
    return out;
}

// A meeting's task panel over a task store of its own.
struct Panel
{
    // The order of these members matters: the store is built with the timers and the model is
    // given the store, so each is declared before what uses it and destroyed after it. No test
    // here advances the timers, so work put off through them doesn't run.
    FakeTaskTimers timers;
    PgTasks store{AppState::shared(), timers, &Pasteboard::shared};
    PgTaskMeetingModel model;

    Panel(const char *meetingId, const QList<PgTaskMeetingSeat> &people)
    {
        model.setStore(&store);
        // Goes through the meta-object, the route a QML binding takes as well.
        model.setProperty("meetingId", meetingId);
        model.setSeats(people);
    }
};

} // namespace

// Tests of two kinds: some call the rule functions directly with values made on the spot, others
// drive a Panel. Those that send or load tasks call signInTeacher() first, before they build the
// Panel; the rest leave the shell pointer null, which cleanup() relies on.
class TestTaskMeeting : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> shell;

    // The stand-in service, the teacher signed in to it.
    bool signInTeacher()
    {
        // The result is returned rather than verified here, because a QVERIFY in a helper leaves
        // only the helper and the test would carry on. A failed start skips the sign-in.
        shell = std::make_unique<ShellService>();
        return shell->start() && !shell->signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty();
    }

private slots:
    // Runs after each data row, when the row's Panel, a local of the test, is already gone.
    void cleanup()
    {
        if (!shell)
            return;
        // The app state is shared by the whole process, so a user left in it would carry over into
        // the next row. It is cleared while the service still exists.
        AppState::shared().setUser(std::nullopt);
        shell.reset();
    }

    void identities_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("userId");
        // The "host-" prefix and the "-native" suffix both come off, so this row and the next name
        // the same account.
        QTest::newRow("this client") << "host-u42-native"
                                     << "u42";
        QTest::newRow("another client") << "host-u42"
                                        << "u42";
        QTest::newRow("short id") << "host-x"
                                  << "x";
        QTest::newRow("prefix alone") << "host-"
                                      << "";
        // The suffix is removed only when something would remain in front of it; here "-native"
        // itself stays as the id.
        QTest::newRow("only the suffix left") << "host--native"
                                              << "-native";
        // A screen share is an extra seat of somebody already there, so it yields no user id even
        // though the account's name is in it.
        QTest::newRow("screen share") << "host-u42-native|screen"
                                      << "";
        QTest::newRow("self") << "__self__"
                              << "";
        QTest::newRow("guest") << "guest-7"
                               << "";
    }
    void identities()
    {
        QFETCH(QString, identity);
        QFETCH(QString, userId);
        QCOMPARE(PgTaskM::userIdFromIdentity(identity), userId);
    }

    void seatsBecomePeopleAndGuests()
    {
        // Each seat tests one rule. "p-1" has no account and counts as a guest. The share,
        // "__self__" and the caller's own "host-me-native" are left out altogether. "Zoe 2" and
        // "Sam again" repeat an account, and the first seat's name wins. An empty name falls back
        // to the identity, "host-u4".
        const QList<PgTaskMeetingSeat> seats{{"p-1", "Guest", ""},
                                             {"host-u2-native|screen", "Share", ""},
                                             {"__self__", "Me", ""},
                                             {"host-u3", "Zoe", ""},
                                             {"host-u3-native", "Zoe 2", ""},
                                             {"host-me-native", "Me again", ""},
                                             {"host-u4", "", ""},
                                             {"host-u5", "Ann", ""},
                                             // A seat whose account the meeting vouches for.
                                             {"p-9", "Sam", "u9"},
                                             {"p-10", "Sam again", "u9"}};
        const PgTaskMeetingPeople p = PgTaskM::peopleFromIdentities(seats, "me");
        QCOMPARE(p.guests, 1);
        // The people come back ordered by name, not by seat. "host-u4" stands after "Zoe", where
        // an order that ignores case would put it second.
        QCOMPARE(p.people,
                 (QList<PgTaskPerson>{{"u5", "Ann", ""}, {"u9", "Sam", ""}, {"u3", "Zoe", ""}, {"u4", "host-u4", ""}}));
    }

    void meetingTasksFilterAndOrder()
    {
        // The dates are counted from the real day, so the test holds whenever it runs.
        const QString today = PgTaskK::today();
        PgTask tomorrow = task("tomorrow");
        tomorrow.due = PgTaskD::addDays(today, 1);
        PgTask undated = task("undated");
        PgTask doneYesterday = task("doneYesterday");
        doneYesterday.status = PgTaskStatus::Done;
        doneYesterday.due = PgTaskD::addDays(today, -1);
        PgTask sameDayOld = task("sameDayOld");
        sameDayOld.due = tomorrow.due;
        sameDayOld.createdAt = "2025-01-01T00:00:00Z";
        // Same due day as sameDayOld but created a month later, which puts it first: among equal
        // dates the newer task leads.
        tomorrow.createdAt = "2025-02-01T00:00:00Z";
        PgTask other = task("other", "m2");
        PgTask trashed = task("trashed");
        trashed.trashed = true;
        const QList<PgTask> all{undated, doneYesterday, sameDayOld, other, tomorrow, trashed};
        // Of six tasks, "other" belongs to another meeting and "trashed" is in the bin, so four
        // remain. Dated tasks come before undated ones, and finished ones go last, even one with
        // an earlier date. With the last argument true, tasks that have no tie to "me" are listed
        // too.
        QCOMPARE(idsOf(PgTaskM::meetingTasks(all, "m1", "me", true)),
                 (QStringList{"tomorrow", "sameDayOld", "undated", "doneYesterday"}));
        // Without a meeting id nothing matches.
        QCOMPARE(idsOf(PgTaskM::meetingTasks(all, "", "me", true)), QStringList{});

        PgTask mine = task("mine");
        mine.ownerId = "me";
        PgTask given = task("given");
        given.ownerId = "teacher";
        given.ownerName = "Daniel";
        given.assignees = {{"me", "Me", ""}};
        PgTask notMine = task("notMine");
        notMine.ownerId = "teacher";
        // With the last argument false, only tasks the user owns or is assigned to are kept, so
        // notMine drops out.
        QCOMPARE(idsOf(PgTaskM::meetingTasks({mine, given, notMine}, "m1", "me", false)),
                 (QStringList{"mine", "given"}));
        QVERIFY(PgTaskM::canCheck(given, "me"));
        QVERIFY(!PgTaskM::canCheck(notMine, "me"));
        // An empty user id may check nothing, so a signed-out client can't tick a task.
        QVERIFY(!PgTaskM::canCheck(given, ""));
        QCOMPARE(PgTaskM::metaLine(given, today, false), QStringLiteral("From Daniel"));
        // A finished task reads "Completed" although its date has passed; being done outranks
        // being late.
        QCOMPARE(PgTaskM::metaLine(doneYesterday, today, true), QStringLiteral("Completed \u00B7 Not assigned"));
        PgTask late = task("late");
        late.due = PgTaskD::addDays(today, -3);
        // Three assignees show as two names and "+1". The first has no name, so the address stands
        // in for it.
        late.assignees = {{"a", "", "ann@x.test"}, {"b", "Bo Chen", ""}, {"c", "Cy", ""}};
        QVERIFY(PgTaskM::overdue(late, today));
        // Only the start and the end of the line are compared, because the due date moves with the
        // clock.
        QVERIFY(PgTaskM::metaLine(late, today, true).startsWith(QStringLiteral("Overdue \u00B7 ")));
        QVERIFY(PgTaskM::metaLine(late, today, true).endsWith(QStringLiteral(" \u00B7 ann@x.test, Bo Chen +1")));
    }

    // The rows are laid around a fixed today, 2025-03-12. Upcoming runs from the 13th to the 19th,
    // seven days on, and the 20th is out. A finished task leaves the overdue section but stays
    // under today. A due value with a time counts by its day, and an empty or unreadable one
    // belongs to no section.
    void homeSections_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("section"); // o: overdue, t: today, u: upcoming
        QTest::newRow("yesterday") << "2025-03-11" << false << "o";
        QTest::newRow("yesterday, done") << "2025-03-11" << true << "";
        QTest::newRow("today") << "2025-03-12" << false << "t";
        QTest::newRow("today, done") << "2025-03-12" << true << "t";
        QTest::newRow("today with a time") << "2025-03-12T15:00:00.000Z" << false << "t";
        QTest::newRow("tomorrow") << "2025-03-13" << false << "u";
        QTest::newRow("a week on") << "2025-03-19" << false << "u";
        QTest::newRow("eight days on") << "2025-03-20" << false << "";
        QTest::newRow("none") << "" << false << "";
        QTest::newRow("not a date") << "soon" << false << "";
    }
    void homeSections()
    {
        QFETCH(QString, due);
        QFETCH(bool, done);
        QFETCH(QString, section);
        PgTask t = task("t");
        t.due = due;
        t.status = done ? PgTaskStatus::Done : PgTaskStatus::Todo;
        const QString today = "2025-03-12";
        // Gathers a letter for each section that holds the task, so a task listed in two sections
        // would give two letters and fail the comparison.
        QString got;
        got += PgTaskH::overdue({t}, today).isEmpty() ? "" : "o";
        got += PgTaskH::dueToday({t}, today).isEmpty() ? "" : "t";
        got += PgTaskH::upcoming({t}, today).isEmpty() ? "" : "u";
        QCOMPARE(got, section);
        // An unreadable today makes nothing overdue, whatever the task's date is.
        QVERIFY(PgTaskH::overdue({t}, "someday").isEmpty());
    }

    // Leading spaces and tabs are skipped, an address gives the part before the "@", and a blank
    // name gives an empty text.
    void firstName()
    {
        QCOMPARE(PgTaskH::firstName(" \tDaniel Okafor"), QStringLiteral("Daniel"));
        QCOMPARE(PgTaskH::firstName("sam@x.test"), QStringLiteral("sam"));
        QCOMPARE(PgTaskH::firstName("  "), QString());
    }

    void panelAdds_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("guests");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("assigned");
        QTest::addColumn<QString>("flash");
        QTest::addColumn<QString>("note"); // the note before adding
        const QString nobody = "Nobody signed in has joined yet, so a task added now is assigned to nobody. You can "
                               "assign it later in Tasks.";
        // The button counts all 60 people in the meeting, while the task takes the first 50 and
        // the message says so.
        QTest::newRow("sixty people")
            << 60 << 0 << ""
            << "Everyone in the meeting (60)" << 50
            << "Task added, assigned to everyone (50). (The first 50 people - a task holds 50 at most.)"
            << "";
        QTest::newRow("three people") << 3 << 0 << ""
                                      << "Everyone in the meeting (3)" << 3 << "Task added, assigned to everyone (3)."
                                      << "";
        QTest::newRow("one chosen") << 3 << 0 << "p01"
                                    << "Person 01" << 1 << "Task added, assigned to Person 01."
                                    << "";
        // With three people the ids end at p02, so a prefilled "p99" finds nobody and the choice
        // falls back to everyone.
        QTest::newRow("chosen one gone") << 3 << 0 << "p99"
                                         << "Everyone in the meeting (3)" << 3
                                         << "Task added, assigned to everyone (3)."
                                         << "";
        QTest::newRow("nobody") << 0 << 0 << ""
                                << "Everyone in the meeting (0)" << 0 << "Task added, assigned to nobody yet."
                                << nobody;
        // Both notes apply and stand on separate lines, the guest's in the singular. In the next
        // row a person has joined, so only the guests' note is left, in the plural.
        QTest::newRow("nobody, one guest")
            << 0 << 1 << ""
            << "Everyone in the meeting (0)" << 0 << "Task added, assigned to nobody yet."
            << nobody + "\n1 guest is not signed in and can't receive tasks.";
        QTest::newRow("three guests") << 1 << 3 << ""
                                      << "Everyone in the meeting (1)" << 1 << "Task added, assigned to everyone (1)."
                                      << "3 guests are not signed in and can't receive tasks.";
    }
    void panelAdds()
    {
        QFETCH(int, people);
        QFETCH(int, guests);
        QFETCH(QString, chosen);
        QFETCH(QString, button);
        QFETCH(int, assigned);
        QFETCH(QString, flash);
        QFETCH(QString, note);
        QVERIFY(signInTeacher());
        Panel fixture("4817302956", seats(people, guests));
        PgTaskMeetingModel &panel = fixture.model;
        panel.setProperty("topic", "Algebra");
        panel.setProperty("canCreate", true);
        // Only a wish until shown() takes it over as the choice, so it has to be set before that
        // call.
        panel.setProperty("prefillUserId", chosen);
        panel.shown();
        QCOMPARE(panel.chosenLabel(), button);
        QCOMPARE(panel.noteText(), note);
        // One row for each person and one for "everyone".
        QCOMPARE(panel.assignRows()->count(), people + 1);
        // Adding a blank line does nothing: no message appears and the text stays as typed.
        panel.setText("   ");
        panel.add();
        QCOMPARE(panel.flash(), QString());
        QCOMPARE(panel.text(), QStringLiteral("   "));
        // The field cuts what it is given to 300 characters, here from 400.
        panel.setText(QString(400, u'x'));
        QCOMPARE(panel.text().size(), 300);
        // Typed shortcuts are taken out of the title: the service gets "Quiz" with priority
        // "high".
        panel.setText("Quiz tomorrow !high");
        panel.add();
        QCOMPARE(panel.flash(), flash);
        QCOMPARE(panel.text(), QString());
        // The request arrives later than add() returns. Waiting for it also makes sure there is
        // one to read below.
        QVERIFY(TestEnv::waitFor([&] { return shell->count("POST", "/v1/tasks") == 1; }));
        const QJsonObject body =
            QJsonDocument::fromJson(shell->service().lastRequest("POST", "/v1/tasks")->body).object();
        QCOMPARE(body.value("title").toString(), QStringLiteral("Quiz"));
        QCOMPARE(body.value("priority").toString(), QStringLiteral("high"));
        QCOMPARE(body.value("meetingId").toString(), QStringLiteral("4817302956"));
        QCOMPARE(body.value("meetingTopic").toString(), QStringLiteral("Algebra"));
        QCOMPARE(body.value("assigneeIds").toArray().size(), assigned);
    }

    // Each change of the panel signals the properties it changes, not the others.
    void propertySignals_data()
    {
        // The rows give an operation, the properties that have to signal and those that must stay
        // silent. A property in neither list is simply not checked, as with "flash" in the
        // "choose" row.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        QTest::newRow("text") << "text" << QByteArrayList{"text"}
                              << QByteArrayList{"chosen", "flash", "meetingId", "noteText", "seats"};
        QTest::newRow("choose") << "choose" << QByteArrayList{"chosen", "chosenLabel"}
                                << QByteArrayList{"text", "meetingId", "seats", "canCreate"};
        QTest::newRow("canCreate") << "canCreate" << QByteArrayList{"canCreate"}
                                   << QByteArrayList{"text", "chosen", "meetingId", "seats"};
        QTest::newRow("meetingId") << "meetingId" << QByteArrayList{"meetingId"}
                                   << QByteArrayList{"text", "canCreate", "chosen", "seats", "topic"};
        QTest::newRow("seats") << "seats" << QByteArrayList{"seats", "chosenLabel"}
                               << QByteArrayList{"text", "canCreate", "meetingId"};
        QTest::newRow("topic") << "topic" << QByteArrayList{"topic"}
                               << QByteArrayList{"meetingId", "text", "prefillUserId"};
        // Setting the prefill leaves the choice alone; the row after it shows that shown() is what
        // changes it.
        QTest::newRow("prefillUserId") << "prefill" << QByteArrayList{"prefillUserId"}
                                       << QByteArrayList{"chosen", "topic", "text"};
        QTest::newRow("shown takes the prefill")
            << "shown" << QByteArrayList{"chosen", "chosenLabel"} << QByteArrayList{"text", "meetingId", "seats"};
        QTest::newRow("add") << "add" << QByteArrayList{"flash", "text", "noteText"}
                             << QByteArrayList{"meetingId", "seats", "chosen", "canCreate"};
    }
    void propertySignals()
    {
        QFETCH(QString, op);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        // Both ask the service.
        if (op == "add" || op == "shown")
            QVERIFY(signInTeacher());
        Panel fixture("m1", seats(2));
        PgTaskMeetingModel &panel = fixture.model;
        if (op == "shown")
            panel.setProperty("prefillUserId", "p01");
        if (op == "add") {
            panel.setProperty("canCreate", true);
            panel.setText("Quiz");
        }
        // Attached after the preparation above, so signals from setting the prefill, canCreate or
        // the text are not counted as the operation's own.
        NotifySpies spies(&panel);
        // Makes sure each name in the rows belongs to a watched property; a misspelt one in the
        // quiet list could otherwise pass unnoticed.
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p), p.constData());
        if (op == "text")
            panel.setText("Quiz");
        else if (op == "choose")
            panel.choose("p01");
        else if (op == "canCreate")
            panel.setProperty("canCreate", true);
        else if (op == "meetingId")
            panel.setProperty("meetingId", "m2");
        else if (op == "seats")
            panel.setSeats(seats(3));
        else if (op == "topic")
            panel.setProperty("topic", "Algebra");
        else if (op == "prefill")
            panel.setProperty("prefillUserId", "p01");
        else if (op == "shown")
            panel.shown();
        else if (op == "add")
            panel.add();
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p), p.constData());
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p), p.constData());
        // Lets the request reach the service before the panel and the service are torn down.
        if (op == "add")
            QVERIFY(TestEnv::waitFor([&] { return shell->count("POST", "/v1/tasks") == 1; }));
    }

    // A full line of characters that take several bytes each is added as a title of whole
    // characters that fits the service's 300 bytes.
    void wideLineFitsATitle_data()
    {
        // In UTF-16 units and UTF-8 bytes, the emoji takes 2 and 4, the joined emoji 8 and 18, the
        // CJK character 1 and 3.
        QTest::addColumn<QString>("unit");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600");
        QTest::newRow("joined emoji") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("CJK") << QStringLiteral("\u5B57");
    }
    void wideLineFitsATitle()
    {
        QFETCH(QString, unit);
        QVERIFY(signInTeacher());
        Panel fixture("4817302956", seats(3));
        PgTaskMeetingModel &panel = fixture.model;
        panel.setProperty("canCreate", true);
        panel.shown();
        QString line;
        // Fills the field as far as whole units go: 150 emoji, 37 joined emoji (296 of 300) or 300
        // CJK characters. Each line is well over 300 bytes, so the title has to be cut.
        while (line.size() + unit.size() <= 300)
            line += unit;
        panel.setText(line);
        QCOMPARE(panel.text(), line);
        panel.add();
        QVERIFY(TestEnv::waitFor([&] { return shell->count("POST", "/v1/tasks") == 1; }));
        const QString title = QJsonDocument::fromJson(shell->service().lastRequest("POST", "/v1/tasks")->body)
                                  .object()
                                  .value("title")
                                  .toString();
        QVERIFY(title.toUtf8().size() <= 300);
        // The title is as long as it can be. Sixteen joined emoji take 288 bytes, and a
        // seventeenth would make 306.
        QVERIFY((title + unit).toUtf8().size() > 300);
        QCOMPARE(title, line.left(title.size()));
        // Guards against a cut inside a joined emoji. Sixteen of them and part of the next could
        // also fit in 300 bytes and pass the checks above, but the length would then not be a
        // multiple of 8.
        QCOMPARE(title.size() % unit.size(), 0);
    }

    // canCreate is left at its default, so add() sends nothing and gives no message. No service is
    // started and shown() is not called, so the list still reads as loading.
    void learnerAddsNothing()
    {
        Panel fixture("m1", seats(2));
        PgTaskMeetingModel &panel = fixture.model;
        panel.setText("Quiz");
        panel.add();
        QCOMPARE(panel.flash(), QString());
        QCOMPARE(panel.noteText(), QString());
        QCOMPARE(panel.areaText(), QStringLiteral("Loading tasks\u2026"));
    }
};

TANDRO_TEST_MAIN_CORE(TestTaskMeeting)
#include "tst_task_meeting.moc"
