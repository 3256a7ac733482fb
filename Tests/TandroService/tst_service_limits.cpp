/*
 * Writes HTTP requests byte by byte to one service shared by all tests, and checks the status, the
 * message and whether the connection stays open. The helpers build complete requests as byte
 * arrays, which lets a row hold a malformed request, half of one or two in a row. initTestCase()
 * seeds a database in memory, shortens the time-outs and creates the session that auth() refers
 * to. QtTest runs the slots in the order they are declared, so refusals() looks for stored
 * meetings before readsWell() creates one.
 */
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// What the service's HTTP layer refuses, with which status, and what it reads correctly; the
// time-outs of idle and half-sent connections.
class TestServiceLimits : public QObject
{
    Q_OBJECT

    TandroService m_service;
    // Set by initTestCase(), which QtTest runs before any _data function, so the rows can already
    // build their headers with it.
    QString m_token;

    // The extra headers must be whole lines that each end in CRLF. The last CRLF is the empty line
    // that closes the head, and without it the service would go on waiting.
    static QByteArray get(const QByteArray &target, const QByteArray &headers = {})
    {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    }

    // Content-Length is counted from the body's bytes, so it is always true to what is sent. Rows
    // that need a wrong length write their request by hand.
    static QByteArray post(const QByteArray &target, const QByteArray &body, const QByteArray &headers = {})
    {
        return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    QByteArray auth() const { return "Authorization: Bearer " + m_token.toUtf8() + "\r\n"; }

    static QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

    // Each chunk is its size in hexadecimal, CRLF, the bytes and CRLF: 10 bytes are announced as
    // "a". The size 0 ends the body, so an empty chunk in the list would end it too early.
    static QByteArray chunked(const QByteArray &target, const QList<QByteArray> &chunks)
    {
        QByteArray out = "POST " + target +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n";
        for (const QByteArray &c : chunks)
            out += QByteArray::number(c.size(), 16) + "\r\n" + c + "\r\n";
        return out + "0\r\n\r\n";
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.open(QStringLiteral(":memory:"), &error), qPrintable(error));
        QVERIFY2(m_service.seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), &error), qPrintable(error));
        ServiceLimits limits;
        // 200 ms keeps timeouts() short, but it also holds for the other tests, whose requests are
        // therefore written in one go.
        limits.idleTimeoutMs = 200;
        limits.requestTimeoutMs = 200;
        m_service.setLimits(limits);
        QVERIFY(m_service.listen() != 0);
        // Makes the session directly in the service, so these tests need no log-in request to get
        // a token.
        m_token = m_service.createSession(QStringLiteral("u-owner"));
        QVERIFY(!m_token.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QByteArray me = "/v1/auth/me";
        // The target is 11 + 3 + 9000 = 9014 bytes, past the 8192 allowed. The token is valid, so
        // the refusal can only be about the length.
        QTest::newRow("address past 8 KiB")
            << get(me + "?x=" + QByteArray(9000, 'a'), auth()) << 414 << "The address is too long.";
        // Goes with the size check in refusals(): an answer that repeated this address would be
        // over 1 MiB itself.
        QTest::newRow("address of 1 MiB, never echoed")
            << get("/v1/" + QByteArray(1024 * 1024, 'a')) << 414 << "The address is too long.";
        QTest::newRow("200 KiB of headers beside a valid token")
            << get(me, auth() + "X-Padding: " + QByteArray(200 * 1024, 'p') + "\r\n") << 431
            << "The request's headers are too large.";
        // Each header has a name of its own, X-H0 to X-H100, and is only a few bytes long, so it
        // is the number of headers that is refused and not their size.
        QByteArray many;
        for (int i = 0; i < 101; ++i)
            many += "X-H" + QByteArray::number(i) + ": 1\r\n";
        QTest::newRow("101 headers") << get(me, auth() + many) << 431 << "The request has too many headers.";
        QTest::newRow("body past 1 MiB") << post("/v1/auth/login", QByteArray(2 * 1024 * 1024, ' ')) << 413
                                         << "The request body is larger than 1048576 bytes.";
        // No length is announced, so the service has to add up the chunks. Each is within the
        // limit and two reach exactly 1048576 bytes, so the third is the one that passes it.
        QTest::newRow("chunked body past 1 MiB")
            << chunked("/v1/auth/login", QList<QByteArray>(3, QByteArray(512 * 1024, ' '))) << 413
            << "The request body is larger than 1048576 bytes.";
        // The two would end the body in different places: a length of 2 stops after "0" and CR,
        // while the chunked form runs to the last CRLF. The request is refused instead of choosing
        // one.
        QTest::newRow("length and chunked together")
            << QByteArray(
                   "POST /v1/auth/login HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
            << 400 << "A request cannot have both a Content-Length and a transfer coding.";
        QTest::newRow("length not a number") << QByteArray("POST /v1/auth/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                             << 400 << "The request's Content-Length is not valid.";
        QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400 << "The request line is not valid HTTP/1.1.";
        QTest::newRow("topic past its 200 characters")
            << post("/v1/meetings", json({{"topic", QString(201, u't')}}), auth()) << 400
            << "topic must be shorter than or equal to 200 characters";
        // Each letter is two UTF-16 units and three UTF-8 bytes, so this topic has 402 units and
        // 603 bytes but 201 characters. It stays below the 800 bytes of the row with 450,000
        // marks, so the character bound is what refuses it.
        QTest::newRow("topic past 200 letters with combining accents")
            << post("/v1/meetings", json({{"topic", QString(QStringLiteral("e\u0301")).repeated(201)}}), auth()) << 400
            << "topic must be shorter than or equal to 200 characters";
        QTest::newRow("device name of 50 KB") << post("/v1/auth/login", json({{"email", "owner@northfield.test"},
                                                                              {"password", "owner-demo-2026"},
                                                                              {"deviceName", QString(50000, u'd')}}))
                                              << 400 << "deviceName must be shorter than or equal to 800 bytes";
        // One letter with 450,000 combining marks is one character to a reader, and 900 KB.
        QTest::newRow("topic of one letter and 450,000 combining marks")
            << post("/v1/meetings", json({{"topic", u'e' + QString(450000, QChar(0x0301))}}), auth()) << 400
            << "topic must be shorter than or equal to 800 bytes";
        // Routes that set no bounds of their own get the service's.
        QTest::newRow("any body text past 2000 characters")
            << post("/v1/meetings/2650813947/switch-here", json({{"client", QString(2001, u'c')}}), auth()) << 400
            << "client must be shorter than or equal to 2000 characters";
        // The name is built from the path to the text: member "extra", member "list", element 0.
        // This bound therefore reaches into nested objects and arrays, also under a member called
        // "extra".
        QTest::newRow("a nested text names its place")
            << post("/v1/meetings", json({{"extra", QJsonObject{{"list", QJsonArray{QString(2001, u'x')}}}}}), auth())
            << 400 << "extra.list[0] must be shorter than or equal to 2000 characters";
        // Query values are held to the same 2000 characters as texts in a body.
        QTest::newRow("query text past 2000 characters")
            << get("/v1/meetings/active-seat?deviceId=" + QByteArray(2001, 'd'), auth()) << 400
            << "deviceId must be shorter than or equal to 2000 characters";
    }

    void refusals()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, message);
        // Each row opens its own connection, so what a refusal does to one connection cannot touch
        // the next row.
        RawHttp http(m_service.port());
        QVERIFY(http.connect());
        http.send(request);
        const RawHttp::Answer a = http.read();
        QCOMPARE(a.status, status);
        QCOMPARE(a.message(), message);
        // A refusal stays below 1 KiB however large the request was. On failure only the first 200
        // bytes of the answer are printed.
        QVERIFY2(a.body.size() < 1024, a.body.left(200).constData());
        // Nothing was stored of a refused meeting.
        QCOMPARE(
            m_service.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meeting_times WHERE type = 'instant'"))->toInt(),
            0);
    }

    // Requests that must be read whole and right.
    void readsWell_data()
    {
        QTest::addColumn<QByteArray>("request");
        // One status for each answer expected on the same connection, in the order of the
        // requests.
        QTest::addColumn<QList<int>>("statuses");
        const QByteArray login = json({{"email", "owner@northfield.test"}, {"password", "owner-demo-2026"}});
        QTest::newRow("two requests in one write")
            << get("/v1/auth/me", auth()) + get("/v1/auth/providers") << QList<int>{200, 200};
        // The cut after 10 bytes falls inside the JSON, so the chunks must be joined before the
        // body is parsed.
        QTest::newRow("chunked body") << chunked("/v1/auth/login", {login.left(10), login.mid(10)}) << QList<int>{200};
        // The body follows the head at once, without a pause for the interim answer, and the
        // status expected here is the final one.
        QTest::newRow("expects 100-continue")
            << post("/v1/auth/login", login, "Expect: 100-continue\r\n") << QList<int>{200};
        // 200 letters, each with its combining accent, are 200 characters, not 400.
        QTest::newRow("topic of 200 letters with combining accents")
            << post("/v1/meetings", json({{"topic", QString(QStringLiteral("e\u0301")).repeated(200)}}), auth())
            << QList<int>{201};
        // Empty lines ahead of the request line must be skipped and not read as a malformed
        // request.
        QTest::newRow("empty lines before a request") << "\r\n\r\n" + get("/v1/auth/me", auth()) << QList<int>{200};
        // The next request's headers are not the first one's.
        QTest::newRow("a request without headers, then one with a token")
            << "GET /v1/auth/me HTTP/1.1\r\n\r\n" + get("/v1/auth/me", auth()) << QList<int>{401, 200};
    }

    void readsWell()
    {
        QFETCH(QByteArray, request);
        QFETCH(QList<int>, statuses);
        RawHttp http(m_service.port());
        QVERIFY(http.connect());
        http.send(request);
        for (const int status : statuses) {
            const RawHttp::Answer a = http.read();
            QCOMPARE(a.status, status);
            // The connection must stay open after each answer, even after a 401, or the second
            // request in the same write would be lost.
            QVERIFY(!a.closed);
        }
    }

    void timeouts_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status"); // 0: closed without an answer
        // Without a single byte there is no request to answer, so the connection is closed
        // silently. Once a request has begun, as in the last two rows, the sender is told with a
        // 408.
        QTest::newRow("idle connection") << QByteArray() << 0;
        QTest::newRow("idle after an answer") << get("/v1/auth/providers") << 200;
        // The Host line ends in CRLF but the empty line that closes the head never comes.
        QTest::newRow("half a head") << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n") << 408;
        // Announces 10 bytes and sends the 4 of {"a", so the service is left waiting for 6 more.
        QTest::newRow("half a body") << QByteArray("POST /v1/auth/login HTTP/1.1\r\nContent-Length: 10\r\n\r\n{\"a\"")
                                     << 408;
    }

    void timeouts()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        RawHttp http(m_service.port());
        QVERIFY(http.connect());
        if (!sent.isEmpty())
            http.send(sent);
        if (status != 0)
            QCOMPARE(http.read().status, status);
        // All four rows must end in a closed connection. 3000 ms is far above the 200 ms limits,
        // which leaves room for a slow machine.
        QVERIFY(http.waitClosed(3000));
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceLimits)
#include "tst_service_limits.moc"
