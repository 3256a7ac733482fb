/*
 * Sends requests through the API client to a service started in the test process, then checks both
 * the PgEnv that comes back and the request the service logged. Cases shape the answer beforehand
 * by planting a fault, a token or another base address. In screenshot mode the sending cases skip
 * and one case checks that no request arrives; in the normal run it is the other way round. The
 * base address and the time-out are shared by the process, so a case that changes one puts it
 * back.
 */
#include "PgApi.h"
#include "PgShot.h"

#include "Api.h"
#include "AppState.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QTest>

// Runs once as is and once with TDX_SHOT set, when nothing may be sent.
class TestPgApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> m_service;

    // Runs an event loop until the coroutine has finished, so a plain test slot can use the reply
    // as a value.
    static PgEnv send(const QString &method, const QString &path) { return QCoro::waitFor(PgApi::send(method, path)); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<TandroService>();
        QVERIFY(m_service->open(QStringLiteral(":memory:")));
        m_service->keepRequestLog();
        QVERIFY(m_service->seed(QStringLiteral(TANDRO_SEED_DIR) + QStringLiteral("/demo.json")));
        // A result of 0 counts as failure. QVERIFY leaves the function when it fails, so the base
        // address below is read only from a service that listens.
        QVERIFY(m_service->listen() != 0);
        Api::setBase(m_service->baseUrl());
    }

    // A fault left by a case that ended early would answer the next one, and old log entries could
    // satisfy lastRequest(). The token is cleared because AppState keeps it between cases.
    void init()
    {
        m_service->clearFaults();
        m_service->clearRequests();
        AppState::shared().setToken(std::nullopt);
    }

    // A success reaches the caller as 200 whatever the server's exact code, as the 201 and 204
    // rows show, while 409 and 500 keep theirs. The body is passed on unchanged in both cases,
    // even when it is not JSON.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("envStatus");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("envBody");
        QTest::newRow("201 counts as 200") << 201 << QByteArray(R"({"id":"t1"})") << 200 << true << R"({"id":"t1"})";
        QTest::newRow("204 has no body") << 204 << QByteArray() << 200 << true << "";
        QTest::newRow("500 with html") << 500 << QByteArray("<html>oops</html>") << 500 << false << "<html>oops</html>";
        QTest::newRow("409 with a message")
            << 409 << QByteArray(R"({"message":"Taken."})") << 409 << false << R"({"message":"Taken."})";
    }

    void answers()
    {
        if (PgShot::on())
            QSKIP("screenshot mode sends nothing");
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, envStatus);
        QFETCH(bool, ok);
        QFETCH(QString, envBody);
        // The fault is keyed by the path as the service sees it. "/tasks?view=all" arrives as path
        // "/v1/tasks" with "view=all" logged apart from it, so the query does not belong here.
        m_service->injectFault(QStringLiteral("POST"), QStringLiteral("/v1/tasks"), {status, body, 0, 1});
        const PgEnv env = QCoro::waitFor(
            PgApi::send(QStringLiteral("POST"), QStringLiteral("/tasks?view=all"), QJsonObject{{"title", "x"}}));
        QCOMPARE(env.status, envStatus);
        QCOMPARE(env.ok, ok);
        QCOMPARE(env.text(), envBody);
        const auto logged = m_service->lastRequest(QStringLiteral("POST"), QStringLiteral("/v1/tasks"));
        QVERIFY(logged);
        QCOMPARE(logged->query, QStringLiteral("view=all"));
        // Compared byte for byte, so the JSON must go out in compact form, without blanks or line
        // breaks.
        QCOMPARE(logged->body, QByteArray(R"({"title":"x"})"));
    }

    void sessionTokenIsSentAndA401Notifies()
    {
        if (PgShot::on())
            QSKIP("screenshot mode sends nothing");
        AppState::shared().setToken(QStringLiteral("stale-token"));
        int unauthorized = 0;
        // Ties the connection to this scope. It is declared after the counter and so destroyed
        // before it, which ends the connection before the lambda's reference dangles.
        QObject context;
        QObject::connect(&Api::notices(), &ApiNotices::unauthorized, &context, [&] { ++unauthorized; });
        const PgEnv env = send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
        QCOMPARE(env.status, 401);
        QVERIFY(!env.ok);
        QVERIFY(!env.body.isEmpty());
        QCOMPARE(unauthorized, 1);
        const auto logged = m_service->lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"));
        QVERIFY(logged);
        // The log keeps the token in redacted form, so the expected value has to pass through the
        // same function.
        QCOMPARE(logged->header("Authorization"), "Bearer " + m_service->redacted("stale-token"));
    }

    void noServerIsNoReach()
    {
        if (PgShot::on())
            QSKIP("screenshot mode sends nothing");
        // Declared outside the block because the address must outlive the service it came from.
        QString base;
        {
            TandroService gone; // its port is closed once it is destroyed
            QVERIFY(gone.open(QStringLiteral(":memory:")));
            QVERIFY(gone.listen() != 0);
            base = gone.baseUrl();
        }
        Api::setBase(base);
        const PgEnv env = send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
        // Put back before the checks: a failing QCOMPARE returns at once and would leave later
        // cases pointed at the closed port.
        Api::setBase(m_service->baseUrl());
        QCOMPARE(env.status, 0);
        QVERIFY(!env.ok);
        QCOMPARE(env.text(), PgApi::kNoReach);
    }

    // A server that answers only after the client's time-out, shortened for the test.
    void silentServerIsTimedOut()
    {
        if (PgShot::on())
            QSKIP("screenshot mode sends nothing");
        // Kept so that the time-out can be restored before the first comparison, which may leave
        // the function.
        const std::chrono::milliseconds saved = Api::timeout();
        Api::setTimeout(std::chrono::milliseconds(300));
        m_service->injectFault(QStringLiteral("GET"), QStringLiteral("/v1/slow"), {0, {}, 3000, 1});
        const PgEnv env = send(QStringLiteral("GET"), QStringLiteral("/slow"));
        Api::setTimeout(saved);
        // Status 0 also stands for an unreachable server, so the text is what tells a time-out
        // from that.
        QCOMPARE(env.status, 0);
        QVERIFY(!env.ok);
        QCOMPARE(env.text(), PgApi::kTimedOut);
    }

    void screenshotModeSendsNothing()
    {
        if (!PgShot::on())
            QSKIP("only with TDX_SHOT");
        const PgEnv env = send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
        QCOMPARE(env.status, 0);
        QVERIFY(!env.ok);
        // The caller gets the same result as with an unreachable server; the empty request log is
        // the proof that nothing was tried. That log starts empty because init() clears it.
        QCOMPARE(env.text(), PgApi::kNoReach);
        QVERIFY(m_service->requests().isEmpty());
    }
};

TANDRO_TEST_MAIN(TestPgApi)
#include "tst_pg_api.moc"
