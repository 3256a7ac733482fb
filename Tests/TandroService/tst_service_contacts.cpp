// The stand-in's academy directory by the caller's role (a student reads no other student's
// e-mail), its departments and stars, and the invitations it creates or refuses.
#include "DemoService.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Signs in to a running TandroService as one of four demo people and checks what the academy
// routes answer to each of them. QtTest calls init() and cleanup() around every data row as well
// as every plain test, so a star or an invitation made in one of them is gone before the next.
// Requests go through as(), which turns a role into a session token, and then get() or RawHttp,
// which send that token as a bearer header. Counts and names in the checks come from the demo data
// and have to change together with it.
class TestServiceContacts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;

    QString signIn(const QString &email, const QString &password) { return loginToken(s->port(), email, password); }
    // Logs in anew on each call, so a test that needs one session for several requests keeps the
    // returned token, as starsAreTheCallersOwn() does. A name missing from the table yields an
    // empty pair, and the log-in is then tried with an empty address and password.
    QString as(const QString &who)
    {
        // Built once, on the first call, and shared by all rows. The keys are this test's own
        // short names, which the "who" columns below must use exactly.
        static const QHash<QString, QPair<QString, QString>> people = {
            {"owner", {"owner@northfield.test", "owner-demo-2026"}},
            {"admin", {"admin@northfield.test", "admin-demo-2026"}},
            {"teacher", {"teacher@northfield.test", "teacher-demo-2026"}},
            {"student", {"student@northfield.test", "student-demo-2026"}},
        };
        return signIn(people.value(who).first, people.value(who).second);
    }
    // The header block is passed as finished lines, so the line needs its own CRLF at the end.
    RawHttp::Answer get(const QByteArray &target, const QString &token)
    {
        return RawHttp::request(s->port(), "GET", target, "Authorization: Bearer " + token.toUtf8() + "\r\n");
    }

private slots:
    void init()
    {
        QString error;
        // When this check fails in init(), QtTest skips the test function, so no test goes on to
        // use s without a service behind it.
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
    }
    void cleanup() { s.reset(); }

    void directoryByRole_data()
    {
        QTest::addColumn<QString>("who");
        // Number of directory entries that carry an "email" key, out of the seven that each role
        // gets.
        QTest::addColumn<int>("withEmail");
        QTest::newRow("owner reads every e-mail") << "owner" << 7;
        QTest::newRow("teacher reads every e-mail") << "teacher" << 7;
        // The four staff and the student's own.
        QTest::newRow("student reads staff and own") << "student" << 5;
    }
    void directoryByRole()
    {
        QFETCH(QString, who);
        QFETCH(int, withEmail);
        const RawHttp::Answer a = get("/v1/orgs/org-northfield/directory", as(who));
        QCOMPARE(a.status, 200);
        const QJsonArray items = a.json().value("items").toArray();
        // Same total for each role: the student's row gets 7 people with 5 addresses, so two
        // entries come without the key instead of being left out.
        QCOMPARE(items.size(), 7);
        QCOMPARE(a.json().value("counts").toObject().value("all").toInt(), 7);
        int emails = 0;
        for (const QJsonValue &v : items) {
            // Counts the presence of the key, not its value: an address sent as null or as an
            // empty string would still count as disclosed.
            emails += v.toObject().contains("email") ? 1 : 0;
            // Checked on each entry for the owner as well, since no role may receive a password
            // hash.
            QVERIFY(!v.toObject().contains("passwordHash"));
            if (v.toObject().value("name") == QLatin1String("Daniel Okafor")) {
                QCOMPARE(v.toObject().value("department").toString(), QStringLiteral("Mathematics"));
                QCOMPARE(v.toObject().value("roleLabel").toString(), QStringLiteral("Teacher"));
            }
        }
        QCOMPARE(emails, withEmail);
    }

    void otherAcademyIsClosed()
    {
        // The teacher's session is valid, so the answer is 403 and not 401: the caller is known
        // but has no access to this academy.
        QCOMPARE(get("/v1/orgs/org-riverside/directory", as("teacher")).status, 403);
        QCOMPARE(get("/v1/orgs/org-riverside/departments", as("teacher")).status, 403);
    }

    void departmentsCountMembers()
    {
        const QJsonArray items = get("/v1/orgs/org-northfield/departments", as("student")).json().value("items").toArray();
        QCOMPARE(items.size(), 2);
        // Reads index 0 without searching, so the order of the departments is part of what is
        // checked. A student is the caller, which shows that this list is open to that role too.
        QCOMPARE(items.at(0).toObject().value("name").toString(), QStringLiteral("Mathematics"));
        QCOMPARE(items.at(0).toObject().value("memberCount").toInt(), 1);
    }

    void starsAreTheCallersOwn()
    {
        const QString teacher = as("teacher");
        const QByteArray auth = "Authorization: Bearer " + teacher.toUtf8() + "\r\nContent-Type: application/json\r\n";
        QCOMPARE(RawHttp::request(s->port(), "PUT", "/v1/orgs/org-northfield/contacts/starred/u-teacher2", auth, "{}").status,
                 204);
        // An id answered with 404 must leave no star behind: the teacher's count below is 1 after
        // these two requests.
        QCOMPARE(RawHttp::request(s->port(), "PUT", "/v1/orgs/org-northfield/contacts/starred/u-riverside1", auth, "{}").status,
                 404);
        // Fetches the directory again at each call, so the count is what the service holds now for
        // that token. An entry without "starred" reads as false and adds nothing.
        const auto starred = [&](const QString &token) {
            int n = 0;
            for (const QJsonValue &v : get("/v1/orgs/org-northfield/directory", token).json().value("items").toArray())
                n += v.toObject().value("starred").toBool() ? 1 : 0;
            return n;
        };
        QCOMPARE(starred(teacher), 1);
        // The owner reads the same seven people and must see no star, because the one set above
        // belongs to the teacher alone.
        QCOMPARE(starred(as("owner")), 0);
        QCOMPARE(RawHttp::request(s->port(), "DELETE", "/v1/orgs/org-northfield/contacts/starred/u-teacher2", auth).status, 204);
        QCOMPARE(starred(teacher), 0);
    }

    void invites_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        // Left empty in the 201 rows, where no message is compared.
        QTest::addColumn<QString>("message");
        QTest::newRow("owner, a teacher") << "owner" << "new.teacher@northfield.test" << "TEACHER" << 201 << "";
        QTest::newRow("owner, an admin") << "owner" << "new.admin@northfield.test" << "ADMIN" << 201 << "";
        QTest::newRow("admin, a teacher") << "admin" << "t2@school.test" << "TEACHER" << 201 << "";
        // Differs from the row before in the invited role only: an admin may bring in a teacher,
        // but not another admin.
        QTest::newRow("admin, an admin") << "admin" << "a2@school.test" << "ADMIN" << 403
                                         << "Only the academy's owner can invite admins.";
        QTest::newRow("teacher may not") << "teacher" << "t3@school.test" << "TEACHER" << 403
                                         << "Only the academy's owner and admins can invite teachers.";
        QTest::newRow("student may not") << "student" << "t4@school.test" << "TEACHER" << 403
                                         << "Only the academy's owner and admins can invite teachers.";
        QTest::newRow("malformed") << "owner" << "not-an-address" << "TEACHER" << 400 << "Enter a valid email address.";
        // Has an at sign with text on both sides, so a check for "@" alone would let it through.
        QTest::newRow("no dot after the at") << "owner" << "a@b" << "TEACHER" << 400 << "Enter a valid email address.";
        QTest::newRow("already a member") << "owner" << "mei.lin@northfield.test" << "TEACHER" << 409
                                          << "mei.lin@northfield.test is already a member of this academy.";
        QTest::newRow("another academy's") << "owner" << "jo.baker@riverside.test" << "TEACHER" << 409
                                           << "jo.baker@riverside.test already belongs to another academy's account.";
        // Sent by the owner, so the 400 is about the value of the role and not about the caller's
        // rights.
        QTest::newRow("unknown role") << "owner" << "x@school.test" << "OWNER" << 400 << "role must be TEACHER or ADMIN";
        // 121 letters and the 7 characters of "@x.test" make 128, past the bound of 120. The
        // address is otherwise well formed, so the length is what gets it refused.
        QTest::newRow("too long") << "owner" << QString(121, u'a') + "@x.test" << "TEACHER" << 400
                                  << "email must be shorter than or equal to 120 characters";
    }
    void invites()
    {
        QFETCH(QString, who);
        QFETCH(QString, email);
        QFETCH(QString, role);
        QFETCH(int, status);
        QFETCH(QString, message);
        const RawHttp::Answer a = RawHttp::json(s->port(), "POST", "/v1/orgs/org-northfield/invites",
                                                {{"email", email}, {"role", role}}, as(who));
        QCOMPARE(a.status, status);
        if (!message.isEmpty())
            QCOMPARE(a.message(), message);
        if (status == 201) {
            const QString link = a.json().value("inviteUrl").toString();
            QVERIFY(link.startsWith(s->webBase() + "/invite/"));
            // The end of the link is not known in advance, so only its length is checked: at least
            // 21 characters must follow "/invite/".
            QVERIFY(link.size() > (s->webBase() + "/invite/").size() + 20);
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so the include below must bring in moc's output, or
// its meta-object functions would be undefined at link time.
TANDRO_QTEST_MAIN(TestServiceContacts)
#include "tst_service_contacts.moc"
