/*
 * Runs one service for the whole class and talks to it over loopback HTTP, then checks statuses,
 * JSON fields and, in places, the service's own database and request log. Most tests go through
 * send, which uses Qt's network client, and login, which builds on it to get a token; the routing
 * test uses RawHttp so that its targets go out byte for byte. Service and client share one thread,
 * so each wait has to run the event loop. Sessions, faults, the clock and the log live on in the
 * shared service, so a test that changes them must put them back or allow for what is there.
 */
#include "DemoService.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

// The stand-in service over real HTTP: sign-in, the current user, the token check and faults.
class TestServiceAuth : public QObject
{
    Q_OBJECT

    TandroService m_service;
    // Declared after the service, so it is destroyed first and the client is gone before the
    // service it talks to.
    QNetworkAccessManager m_net;

    struct Answer
    {
        // Stays 0 when no HTTP status came back, for example after a timeout, so a comparison with
        // a real status fails.
        int status = 0;
        QJsonObject json;
        QByteArray body;
        int elapsedMs = 0;
    };

    // Sends one request and waits for its answer. A null body, the default, goes out without a
    // Content-Type, while an empty but non-null one such as QByteArray("") still claims to be
    // JSON. The "no body" login row depends on that difference.
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body = {}, const QString &token = {})
    {
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_service.port()).arg(path)));
        if (!body.isNull())
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QElapsedTimer timer;
        timer.start();
        QNetworkReply *reply = m_net.sendCustomRequest(req, method, body);
        // Connecting after the send loses nothing: the reply finishes from the event loop, which
        // does not run again until the wait below.
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(10000);
        Answer a;
        a.elapsedMs = int(timer.elapsed());
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.json = QJsonDocument::fromJson(a.body).object();
        reply->deleteLater();
        return a;
    }

    // Returns an empty string when the login is refused, so callers can test the token instead of
    // the status.
    QString login(const QString &email, const QString &password)
    {
        const Answer a = send("POST", QStringLiteral("/v1/auth/login"),
                              QJsonDocument(QJsonObject{{"email", email}, {"password", password}}).toJson());
        return a.json.value(QStringLiteral("accessToken")).toString();
    }

private slots:
    // Runs once before the other tests; if the service does not start, Qt Test skips them. The log
    // is switched on here because requestLogKeepsCalls reads it later.
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemo(m_service, &error), qPrintable(error));
        m_service.keepRequestLog();
    }

    // Qt Test calls this before each test and each data row, so a fault left behind by a failed
    // test cannot answer the next one.
    void init() { m_service.clearFaults(); }

    void meNeedsToken()
    {
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me")).status, 401);
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me"), {}, QStringLiteral("forged")).status, 401);
    }

    void loginThenMe()
    {
        const QString token = login(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!token.isEmpty());
        const Answer me = send("GET", QStringLiteral("/v1/auth/me"), {}, token);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.json.value("email").toString(), QStringLiteral("teacher@northfield.test"));
        QCOMPARE(me.json.value("name").toString(), QStringLiteral("Daniel Okafor"));
        // Only the key has to be there; its value may be null. The same goes for brandName below.
        QVERIFY(me.json.contains("avatarUrl"));
        const QJsonObject org = me.json.value("activeOrg").toObject();
        QCOMPARE(org.value("id").toString(), QStringLiteral("org-northfield"));
        QCOMPARE(org.value("role").toString(), QStringLiteral("TEACHER"));
        QVERIFY(!org.value("name").toString().isEmpty());
        QVERIFY(org.contains("brandName"));
    }

    void emailIsCaseInsensitive()
    {
        QVERIFY(!login(QStringLiteral("Owner@Northfield.TEST"), QStringLiteral("owner-demo-2026")).isEmpty());
    }

    void revokedTokenIsRefused()
    {
        const QString token = login(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        // The 200 shows the token worked, so the 401 that follows can only come from revoking it.
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me"), {}, token).status, 200);
        m_service.revokeToken(token);
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me"), {}, token).status, 401);
    }

    void sessionsLastThirtyDays()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The clock refers to a local variable, so it must be replaced before this function
        // returns.
        m_service.setClock([&now] { return now; });
        const QString token = login(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        // Steps to either side of the limit: 5 seconds before the thirty days are up the token
        // still works, and 10 seconds later, 5 past the limit, it does not.
        now = now.addDays(30).addSecs(-5);
        const int before = send("GET", QStringLiteral("/v1/auth/me"), {}, token).status;
        now = now.addSecs(10);
        const int after = send("GET", QStringLiteral("/v1/auth/me"), {}, token).status;
        // The real clock goes back before the comparisons, because a failing QCOMPARE returns at
        // once and would leave the service calling a clock whose variable is gone.
        m_service.setClock([] { return QDateTime::currentDateTimeUtc(); });
        QCOMPARE(before, 200);
        QCOMPARE(after, 401);
    }

    // Each row is one way to sign out, with the status it gets and which of the user's two
    // sessions still work afterwards. The ids in the paths are placeholders, since the sessions do
    // not exist until the test signs in.
    void signingOut_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // "{other}": the other session's id
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("thisStays");
        QTest::addColumn<bool>("otherStays");
        QTest::newRow("one other session") << QByteArray("DELETE") << QStringLiteral("/v1/auth/sessions/{other}")
                                           << QByteArray() << 204 << true << false;
        QTest::newRow("this session") << QByteArray("DELETE") << QStringLiteral("/v1/auth/sessions/{this}")
                                      << QByteArray() << 204 << false << true;
        // The answer is 404 and not 403, so the caller does not learn that the session exists.
        QTest::newRow("another user's session is not found")
            << QByteArray("DELETE") << QStringLiteral("/v1/auth/sessions/{stranger}") << QByteArray() << 404 << true
            << true;
        QTest::newRow("every session") << QByteArray("POST") << QStringLiteral("/v1/auth/sessions/revoke-all")
                                       << QByteArray(R"({"keepCurrent":false})") << 204 << false << false;
        QTest::newRow("every other session") << QByteArray("POST") << QStringLiteral("/v1/auth/sessions/revoke-all")
                                             << QByteArray(R"({"keepCurrent":true})") << 204 << true << false;
    }

    void signingOut()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, thisStays);
        QFETCH(bool, otherStays);
        // Two sessions of one user and one of another are made afresh for each row, because most
        // rows end at least one of them.
        const QString mine = login(QStringLiteral("admin@northfield.test"), QStringLiteral("admin-demo-2026"));
        const QString other = login(QStringLiteral("admin@northfield.test"), QStringLiteral("admin-demo-2026"));
        const QString stranger = login(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        const Answer list = send("GET", QStringLiteral("/v1/auth/sessions"), {}, mine);
        QCOMPARE(list.status, 200);
        // The list must mark exactly one session as current. The other admin session is open too,
        // so marking both or neither would be caught.
        int current = 0;
        for (const QJsonValue &item : list.json.value(QStringLiteral("items")).toArray())
            current += item.toObject().value(QStringLiteral("current")).toBool() ? 1 : 0;
        QCOMPARE(current, 1);
        // The sessions are named by id; the token itself must not appear anywhere in the list.
        QVERIFY(!list.body.contains(mine.toUtf8()));
        path.replace(QStringLiteral("{other}"), TandroService::sessionId(other))
            .replace(QStringLiteral("{this}"), TandroService::sessionId(mine))
            .replace(QStringLiteral("{stranger}"), TandroService::sessionId(stranger));
        // The request is sent with the first token even where it ends that very session, so it
        // must be accepted before it takes effect.
        QCOMPARE(send(method, path, body, mine).status, status);
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me"), {}, mine).status, thisStays ? 200 : 401);
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me"), {}, other).status, otherStays ? 200 : 401);
        // No row may touch the other user's session, not even the one that signs out everywhere.
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me"), {}, stranger).status, 200);
        // Ends what the row left open, so sessions do not pile up from row to row. Some of these
        // tokens may have been revoked already.
        m_service.revokeToken(mine);
        m_service.revokeToken(other);
        m_service.revokeToken(stranger);
    }

    void loginRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // list messages joined by "|"
        QTest::newRow("wrong password") << QByteArray(R"({"email":"owner@northfield.test","password":"nope"})") << 401
                                        << "Invalid email or password.";
        // An unknown user gets the same status and words as a wrong password, so the answer does
        // not tell which addresses have accounts.
        QTest::newRow("unknown user") << QByteArray(R"({"email":"ghost@northfield.test","password":"x"})") << 401
                                      << "Invalid email or password.";
        QTest::newRow("not json") << QByteArray("email=x") << 400 << "The request body must be a JSON object.";
        // Empty but not null, so send still adds the JSON content type.
        QTest::newRow("no body") << QByteArray("") << 400 << "The request body must be a JSON object.";
        QTest::newRow("array") << QByteArray("[]") << 400 << "The request body must be a JSON object.";
        // Both faults are reported in one answer, as a list; the test joins it with "|" in the
        // order the service gives.
        QTest::newRow("missing fields") << QByteArray("{}") << 400
                                        << "email should not be empty|password should not be empty";
        QTest::newRow("bad email") << QByteArray(R"({"email":"x","password":"p"})") << 400 << "email must be an email";
        QTest::newRow("number password") << QByteArray(R"({"email":"a@b.c","password":5})") << 400
                                         << "password must be a string";
        QTest::newRow("number email") << QByteArray(R"({"email":123,"password":"p"})") << 400
                                      << "email must be a string";
        QTest::newRow("null email is empty")
            << QByteArray(R"({"email":null,"password":"p"})") << 400 << "email should not be empty";
        // Spaces alone count as empty, so the message is not the one for a malformed address.
        QTest::newRow("blank email") << QByteArray(R"({"email":"  ","password":"p"})") << 400
                                     << "email should not be empty";
        QTest::newRow("device name as an object") << QByteArray(R"({"email":"a@b.c","password":"p","deviceName":{}})")
                                                  << 400 << "deviceName must be a string";
        // The status is 401 and not 400: the text passes as an email and is then looked up as an
        // ordinary, unknown user. The digit 1 is written \x31 because a hex escape takes in every
        // hex digit after it, so \x27 followed by a plain 1 would be read as one escape.
        QTest::newRow("sql text is only text")
            << QByteArray("{\"email\":\"\x27 OR 1=1 --@x\",\"password\":\"\x27 OR \x27\x31\x27=\x27\x31\"}") << 401
            << "Invalid email or password.";
    }

    void loginRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Answer a = send("POST", QStringLiteral("/v1/auth/login"), body);
        QCOMPARE(a.status, status);
        // The service sends one message as a string or several as an array; both are brought to
        // the table's form.
        const QJsonValue m = a.json.value("message");
        QString got = m.isArray() ? m.toVariant().toStringList().join(QLatin1Char('|')) : m.toString();
        QCOMPARE(got, message);
        QVERIFY(!a.json.contains("accessToken"));
    }

    void sessionRecordsDevice()
    {
        send("POST", QStringLiteral("/v1/auth/login"),
             QJsonDocument(QJsonObject{{"email", "admin@northfield.test"},
                                       {"password", "admin-demo-2026"},
                                       {"deviceName", "lab-desk-7"},
                                       {"os", "Debian GNU/Linux 12"},
                                       {"client", "Tandro for Linux 2.0"}})
                 .toJson());
        // The query sets no order among the admin's sessions, so a test added before this one that
        // leaves an admin session open could change which os comes back.
        const auto os =
            m_service.db().scalar(QStringLiteral("SELECT os FROM sessions s JOIN users u ON u.id = s.userId "
                                                 "WHERE u.email = 'admin@northfield.test'"));
        QVERIFY(os);
        QCOMPARE(os->toString(), QStringLiteral("Debian GNU/Linux 12"));
        // Only a hash of the token is kept.
        const auto rows = m_service.db().scalar(QStringLiteral("SELECT length(tokenHash) FROM sessions LIMIT 1"));
        QCOMPARE(rows->toInt(), 32);
    }

    // No request here carries a token, so a 401 means the path reached the route for the current
    // user, and a 404 means it matched none.
    void routing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/v1/nothing/here") << 404;
        QTest::newRow("wrong method") << QByteArray("DELETE") << QByteArray("/v1/auth/login") << 405;
        QTest::newRow("known path") << QByteArray("GET") << QByteArray("/v1/auth/me") << 401;
        // %2F is a slash. Were the path decoded before being split, this would become /v1/auth/me
        // and answer 401.
        QTest::newRow("encoded slash stays in its segment") << QByteArray("GET") << QByteArray("/v1/auth%2Fme") << 404;
        QTest::newRow("encoded slash between segments")
            << QByteArray("GET") << QByteArray("/v1%2Fauth%2Fproviders") << 404;
        // %65 is the letter e, so this is /v1/auth/me and gets that route's 401.
        QTest::newRow("encoded letter is the letter") << QByteArray("GET") << QByteArray("/v1/auth/m%65") << 401;
        // Were the query taken for the path, this would answer 401 as /v1/auth/me does; 200 shows
        // that the part before the question mark chose the route.
        QTest::newRow("query is not the path")
            << QByteArray("GET") << QByteArray("/v1/auth/providers?/v1/auth/me") << 200;
    }

    void routing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QCOMPARE(RawHttp::request(m_service.port(), method, target).status, status);
    }

    void faultsReplaceAndDelay()
    {
        // The values are the status, the body, the delay in milliseconds and how many calls the
        // fault lasts: one call here, answered 503 at once.
        m_service.injectFault(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"),
                              {503, QByteArray(R"({"message":"down"})"), 0, 1});
        const Answer faulted = send("GET", QStringLiteral("/v1/auth/me"));
        QCOMPARE(faulted.status, 503);
        QCOMPARE(faulted.json.value("message").toString(), QStringLiteral("down"));
        // Used up after one call: the real answer again.
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/me")).status, 401);

        // Status 0 leaves the real answer in place, so this fault only delays it by 300 ms.
        m_service.injectFault(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"), {0, {}, 300, 1});
        const Answer slow = send("GET", QStringLiteral("/v1/auth/me"));
        QCOMPARE(slow.status, 401);
        // The bound is 20 ms under the delay asked for, which leaves room for timer rounding.
        QVERIFY2(slow.elapsedMs >= 280, qPrintable(QString::number(slow.elapsedMs)));
    }

    void requestLogKeepsCalls()
    {
        // The log has been running since initTestCase, so it is emptied first to make the count
        // below exact.
        m_service.clearRequests();
        send("GET", QStringLiteral("/v1/auth/me?x=1"), {}, QStringLiteral("tok"));
        QCOMPARE(m_service.requests().size(), 1);
        const LoggedRequest r = m_service.requests().first();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, QStringLiteral("/v1/auth/me"));
        // The query is kept apart from the path and without its question mark.
        QCOMPARE(r.query, QStringLiteral("x=1"));
        QCOMPARE(r.status, 401);
        // The token is logged in the form redacted() gives it. The expected text comes from the
        // same function, so the test does not depend on how that form looks.
        QCOMPARE(r.header("authorization"), "Bearer " + m_service.redacted("tok"));
    }

    void seedingTwiceKeepsOneCopy()
    {
        QString error;
        // The demo users are already there, as the earlier sign-ins need them, so this is a second
        // load of the same data and must not add a second owner.
        QVERIFY(m_service.seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), &error));
        QCOMPARE(m_service.db()
                     .scalar(QStringLiteral("SELECT count(*) FROM users WHERE email = 'owner@northfield.test'"))
                     ->toInt(),
                 1);
        // A separate service with its own in-memory database, so the failed load cannot disturb
        // the shared one.
        TandroService other;
        QVERIFY(other.open(QStringLiteral(":memory:")));
        QVERIFY(!other.seed(QStringLiteral("/nonexistent/seed.json"), &error));
        QVERIFY(!error.isEmpty());
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceAuth)
#include "tst_service_auth.moc"
