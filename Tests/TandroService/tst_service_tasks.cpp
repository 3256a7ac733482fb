// The stand-in service's tasks: versions (a stale one is refused with the current task, never
// written), what owners, assignees and others may do, and assignees kept within the academy.
#include "DemoService.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QTest>

// Drives the task endpoints over real HTTP and checks the status codes and JSON that come back.
// Before a test runs, `init` starts a fresh demo service in `s` and signs in three people; `call`
// then sends requests under whichever of their tokens a test picks. Tests that need an existing
// task start from the one `given` creates as the teacher, which begins at version 1. The database
// is touched directly just to add a second academy, and the clock is replaced just to test limits
// that depend on time.
class TestServiceTasks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // Access tokens, not names or user ids. `init` fills them anew, since each test talks to a
    // newly started service.
    QString owner, student, other;

    // A refused login has no `accessToken` in its JSON, so this returns an empty string rather
    // than failing; `init` checks for that.
    QString signIn(const QString &email, const QString &password)
    {
        return RawHttp::json(s->port(), "POST", "/v1/auth/login", {{"email", email}, {"password", password}})
            .json()
            .value("accessToken")
            .toString();
    }
    // An absent body and an empty one differ here: `std::nullopt` sends a plain request with no
    // JSON, while an empty `QJsonObject` still counts as a body and takes the first branch.
    RawHttp::Answer call(const QByteArray &method, const QByteArray &path, const QString &token,
                         const std::optional<QJsonObject> &body = std::nullopt)
    {
        if (body)
            return RawHttp::json(s->port(), method, path, *body, token);
        // This path takes raw header text, so the line brings its own CRLF.
        return RawHttp::request(s->port(), method, path, "Authorization: Bearer " + token.toUtf8() + "\r\n");
    }
    // A task of the teacher's, given to the first student.
    QJsonObject given()
    {
        // The spaces around the title are part of the input: the service is expected to store
        // "Essay". The due date and meeting id are filled in too, so the task is not a bare one.
        const RawHttp::Answer a = call("POST", "/v1/tasks", owner,
                                       QJsonObject{{"title", "  Essay  "},
                                                   {"assigneeIds", QJsonArray{"u-student1"}},
                                                   {"due", "2025-10-24"},
                                                   {"meetingId", "4817302956"}});
        // On failure QCOMPARE runs a bare `return;`, which would not compile in a function
        // returning a QJsonObject. The void lambda takes that return, so a failure is recorded and
        // `given` still goes on to hand back the answer's JSON.
        [&] {
            QCOMPARE(a.status, 201);
        }();
        return a.json();
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
        // Signing in needs the port of the running service, so it must come after `freshDemo`.
        owner = signIn("teacher@northfield.test", "teacher-demo-2026");
        student = signIn("student@northfield.test", "student-demo-2026");
        other = signIn("lena.fischer@northfield.test", "student-demo-2026");
        QVERIFY(!owner.isEmpty() && !student.isEmpty() && !other.isEmpty());
    }
    void cleanup() { s.reset(); }

    void createdTaskIsListedForOwnerAndAssignee()
    {
        const QJsonObject t = given();
        QCOMPARE(t.value("title").toString(), QStringLiteral("Essay"));
        QCOMPARE(t.value("version").toInt(), 1);
        QCOMPARE(t.value("ownerName").toString(), QStringLiteral("Daniel Okafor"));
        for (const QString &token : {owner, student}) {
            const QJsonArray items = call("GET", "/v1/tasks?view=all", token).json().value("items").toArray();
            QCOMPARE(items.size(), 1);
            // Only the id "u-student1" was sent; the list answers with an object that also carries
            // the assignee's name.
            QCOMPARE(items.at(0).toObject().value("assignees").toArray().at(0).toObject().value("name").toString(),
                     QStringLiteral("Sam Rivera"));
        }
        // The third user neither owns the task nor is assigned to it, so even `view=all` shows
        // them nothing.
        QCOMPARE(call("GET", "/v1/tasks?view=all", other).json().value("items").toArray().size(), 0);
    }

    // One user cannot bury another in tasks: new ones come at a person's pace, and one sender
    // gives one person a hundred at most; their own tasks are not held by that.
    void oneUserWritesBoundedTasks()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The lambda holds `now` by reference, so changing the local variable below moves the
        // service's clock at once.
        s->setClock([&now] { return now; });
        const QJsonObject toOwner{{"title", "Read this"}, {"notes", QString(3000, u'n')}, {"assigneeIds", QJsonArray{"u-owner"}}};
        int made = 0;
        // The clock stands still here, so no allowance comes back between requests: of 35 sent, 30
        // are created and the other 5 get 429 with a positive Retry-After.
        for (int i = 0; i < 35; ++i) {
            const RawHttp::Answer a = call("POST", "/v1/tasks", student, toOwner);
            if (a.status == 201)
                ++made;
            else
                QVERIFY2(a.status == 429 && a.header("Retry-After").toInt() > 0, qPrintable(QString::number(a.status)));
        }
        QCOMPARE(made, 30);
        RawHttp::Answer last;
        // At two seconds a try the pace limit lets tasks through again. With 30 already made, 70
        // more reach 100 and the 71st try gets 409, which ends the loop. The bound of 80 keeps it
        // finite if that answer never comes.
        for (int i = 0; i < 80 && last.status != 409; ++i) {
            now = now.addSecs(2);
            last = call("POST", "/v1/tasks", student, toOwner);
            made += last.status == 201;
        }
        QCOMPARE(made, 100);
        QCOMPARE(last.status, 409);
        QCOMPARE(last.message(), QStringLiteral("You have given 100 tasks to this person. Delete some to give another."));
        now = now.addSecs(2);
        // This task has no assignee, so the cap of a hundred per recipient does not touch it.
        QCOMPARE(call("POST", "/v1/tasks", student, QJsonObject{{"title", "Mine"}}).status, 201);
        // `s` lives on until `cleanup`, after `now` is gone, so the clock that refers to it is
        // swapped for one that holds no reference.
        s->setClock([] { return QDateTime::currentDateTimeUtc(); });
    }

    void staleVersionIsRefusedNotWritten()
    {
        const QString id = given().value("id").toString();
        const QByteArray path = "/v1/tasks/" + id.toUtf8();
        QCOMPARE(call("PATCH", path, owner, QJsonObject{{"title", "First"}, {"version", 1}}).status, 200);
        // The first save moved the task from version 1 to 2, so sending version 1 again is out of
        // date.
        const RawHttp::Answer stale = call("PATCH", path, owner, QJsonObject{{"title", "Second"}, {"version", 1}});
        QCOMPARE(stale.status, 409);
        QCOMPARE(stale.json().value("message").toString(), QStringLiteral("This task was changed by someone else"));
        QCOMPARE(stale.json().value("task").toObject().value("title").toString(), QStringLiteral("First"));
        QCOMPARE(stale.json().value("task").toObject().value("version").toInt(), 2);
        // Read back through the list as well, since the refusal's own body would not prove that
        // "Second" was left unwritten.
        const QJsonObject now =
            call("GET", "/v1/tasks?view=all", owner).json().value("items").toArray().at(0).toObject();
        QCOMPARE(now.value("title").toString(), QStringLiteral("First"));
    }

    // Qt Test runs `whoMayChangeWhat` once per row, with `init` and `cleanup` around each. A row
    // therefore gets its own new task and can send version 1 whatever the rows before it did.
    // `suffix` is appended to the task's path.
    void whoMayChangeWhat_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // The status is a field an assignee may change and the title is not, so the same PATCH
        // gives them 200 with one body and 403 with the other.
        const QJsonObject done{{"status", "done"}, {"version", 1}};
        const QJsonObject title{{"title", "Mine now"}, {"version", 1}};
        QTest::newRow("assignee ticks it off") << "student" << QByteArray("PATCH") << "" << done << 200;
        QTest::newRow("assignee renames it") << "student" << QByteArray("PATCH") << "" << title << 403;
        QTest::newRow("assignee stars it") << "student" << QByteArray("POST") << "/star" << QJsonObject() << 200;
        QTest::newRow("assignee trashes it") << "student" << QByteArray("POST") << "/trash" << QJsonObject() << 403;
        QTest::newRow("assignee deletes it") << "student" << QByteArray("DELETE") << "" << QJsonObject() << 403;
        // Someone with no part in the task gets 404, the answer a deleted task gives, where an
        // assignee who oversteps gets 403.
        QTest::newRow("outsider ticks it off") << "other" << QByteArray("PATCH") << "" << done << 404;
        QTest::newRow("outsider stars it") << "other" << QByteArray("POST") << "/star" << QJsonObject() << 404;
        QTest::newRow("owner renames it") << "owner" << QByteArray("PATCH") << "" << title << 200;
        // A missing version is a malformed request (400), not a conflict (409).
        QTest::newRow("owner without version")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"title", "x"}} << 400;
        QTest::newRow("owner blank title")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"title", " "}, {"version", 1}} << 400;
        // Titles others are shown: one that draws nothing or turns round is refused.
        QTest::newRow("owner zero-width title")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"title", "\u200b\u200d"}, {"version", 1}} << 400;
        QTest::newRow("owner Hangul filler title")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"title", "\u3164"}, {"version", 1}} << 400;
        // U+202E makes the text after it run right to left, so "fdp.exe" would be shown as
        // "exe.pdf". The escape takes exactly four hex digits, which leaves the "f" as part of the
        // name.
        QTest::newRow("owner title turned round")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"title", "\u202Efdp.exe"}, {"version", 1}} << 400;
        QTest::newRow("owner title in Japanese")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"title", "宿題を出す"}, {"version", 1}} << 200;
        // The text has the shape of a date, but February has no 31st day.
        QTest::newRow("owner bad due") << "owner" << QByteArray("PATCH") << ""
                                       << QJsonObject{{"due", "2025-02-31"}, {"version", 1}} << 400;
        // "u-far" is a real user, inserted by the test function, so the refusal is about the
        // academy and not about an unknown id.
        QTest::newRow("owner assigns outside the academy")
            << "owner" << QByteArray("PATCH") << "" << QJsonObject{{"assigneeIds", QJsonArray{"u-far"}}, {"version", 1}}
            << 400;
        QTest::newRow("owner assigns a colleague")
            << "owner" << QByteArray("PATCH") << ""
            << QJsonObject{{"assigneeIds", QJsonArray{"u-student2"}}, {"version", 1}} << 200;
        QTest::newRow("owner trashes it") << "owner" << QByteArray("POST") << "/trash" << QJsonObject() << 200;
        QTest::newRow("owner deletes it") << "owner" << QByteArray("DELETE") << "" << QJsonObject() << 204;
    }
    void whoMayChangeWhat()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, method);
        QFETCH(QString, suffix);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        // Someone of another academy, whom no task of this one may be given to.
        QVERIFY(s->db().exec("INSERT INTO orgs (id, name) VALUES ('org-far', 'Far')"));
        QVERIFY(s->db().exec(
            "INSERT INTO users (id, email, name, activeOrg) VALUES ('u-far', 'far@far.test', 'Far', 'org-far')"));
        QVERIFY(s->db().exec("INSERT INTO memberships (userId, orgId, role) VALUES ('u-far', 'org-far', 'STUDENT')"));
        const QString id = given().value("id").toString();
        const QString token = who == QLatin1String("owner") ? owner : who == QLatin1String("student") ? student : other;
        const QByteArray path = "/v1/tasks/" + id.toUtf8() + suffix.toUtf8();
        // DELETE goes without a body. The star and trash rows have a suffix, so they still send
        // their empty object.
        const bool withBody = method != "DELETE" && !(method == "POST" && body.isEmpty() && suffix.isEmpty());
        QCOMPARE(call(method, path, token, withBody ? std::optional<QJsonObject>(body) : std::nullopt).status, status);
    }

    void doneIsStampedAndCleared()
    {
        const QString id = given().value("id").toString();
        const QByteArray path = "/v1/tasks/" + id.toUtf8();
        const QJsonObject done = call("PATCH", path, student, QJsonObject{{"status", "done"}, {"version", 1}}).json();
        QVERIFY(!done.value("completedAt").toString().isEmpty());
        // The first change raised the version to 2, so this one must send 2 and ends at 3. Undoing
        // clears `completedAt`, which then reads as an empty string.
        const QJsonObject undone = call("PATCH", path, student, QJsonObject{{"status", "todo"}, {"version", 2}}).json();
        QCOMPARE(undone.value("completedAt").toString(), QString());
        QCOMPARE(undone.value("version").toInt(), 3);
    }

    void starsArePerUserAndLeaveTheVersion()
    {
        const QString id = given().value("id").toString();
        const QJsonObject starred = call("POST", "/v1/tasks/" + id.toUtf8() + "/star", student, QJsonObject()).json();
        QVERIFY(starred.value("starred").toBool());
        // A star does not raise the version, so someone still holding version 1 can save without a
        // conflict.
        QCOMPARE(starred.value("version").toInt(), 1);
        QVERIFY(!call("GET", "/v1/tasks?view=all", owner)
                     .json()
                     .value("items")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("starred")
                     .toBool());
    }

    void saveAfterDeleteIsNotFound()
    {
        const QString id = given().value("id").toString();
        QCOMPARE(call("DELETE", "/v1/tasks/" + id.toUtf8(), owner).status, 204);
        // The version sent is the last one the task had, yet the answer is 404 and not 409: a
        // deleted task has no current state to return.
        QCOMPARE(call("PATCH", "/v1/tasks/" + id.toUtf8(), owner, QJsonObject{{"title", "x"}, {"version", 1}}).status,
                 404);
    }

    void directoryIsTheCallersAcademyOnly()
    {
        const QJsonArray items =
            call("GET", "/v1/orgs/org-northfield/directory", student).json().value("items").toArray();
        // Seven is the number of people the demo data puts in this directory; adding or removing
        // one there changes it.
        QCOMPARE(items.size(), 7);
        QVERIFY(!items.at(0).toObject().value("userId").toString().isEmpty());
        QVERIFY(s->db().exec("INSERT INTO orgs (id, name) VALUES ('org-far', 'Far')"));
        // The academy now exists in the database, so the 403 comes from the student not belonging
        // to it.
        QCOMPARE(call("GET", "/v1/orgs/org-far/directory", student).status, 403);
        QCOMPARE(call("GET", "/v1/tasks?view=all", "not-a-session").status, 401);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for the test to link.
TANDRO_TEST_MAIN_CORE(TestServiceTasks)
#include "tst_service_tasks.moc"
