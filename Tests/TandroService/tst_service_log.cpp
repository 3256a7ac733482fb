/*
 * Sends requests to one demo service and then reads how its log recorded them, through requests().
 * The service is shared, so log entries and settings would carry over from test to test: the later
 * ones call keepRequestLog() and clearRequests() before they send anything.
 * offUntilAskedThenBounded() needs a log that nobody has switched on yet and so has to stay the
 * first test. Redaction is checked from both sides: the secret must be gone, and the text around
 * it must be unchanged.
 */
#include "DemoService.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QTest>
#include <QUrl>

// The request log: off until a test asks, bounded, and never holding a secret.
class TestServiceLog : public QObject
{
    Q_OBJECT

    TandroService m_service;

    RawHttp::Answer send(const QByteArray &method, const QByteArray &target, const QByteArray &headers,
                         const QByteArray &body)
    {
        return RawHttp::request(m_service.port(), method, target, headers, body);
    }

    // Everything of the entry a reader of the log could see, decoded where it was encoded.
    static QByteArray visible(const LoggedRequest &r)
    {
        QByteArray all = r.path.toUtf8() + '\n' + r.query.toUtf8() + '\n' + r.body + '\n';
        for (const auto &h : r.headers)
            all += h.first + ": " + h.second + '\n';
        // The decoded text is added after the raw text and does not replace it. A secret sent as
        // pa%24%24word-9 is thus found as pa$$word-9, while a kept piece such as
        // owner%40northfield.test still matches as it came.
        return all + QUrl::fromPercentEncoding(all).toUtf8();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemo(m_service, &error), qPrintable(error));
    }

    void offUntilAskedThenBounded()
    {
        // These are answered with 200 but must leave no entry, as the log has not been switched
        // on.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(send("GET", "/v1/auth/providers", {}, {}).status, 200);
        QVERIFY(m_service.requests().isEmpty());

        // Room for 3 entries and five requests: a and b are pushed out, and c, d and e remain with
        // the oldest first.
        m_service.keepRequestLog(3);
        // Paths that lead nowhere are logged as well, together with their 404.
        for (const QByteArray path : {"/v1/a", "/v1/b", "/v1/c", "/v1/d", "/v1/e"})
            QCOMPARE(send("GET", path, {}, {}).status, 404);
        QCOMPARE(m_service.requests().size(), 3);
        QCOMPARE(m_service.requests().first().path, QStringLiteral("/v1/c"));
        QCOMPARE(m_service.requests().last().path, QStringLiteral("/v1/e"));
        QCOMPARE(m_service.requests().last().status, 404);
        // A size of 0 must also drop the entries already held, not just stop new ones.
        m_service.keepRequestLog(0);
        QVERIFY(m_service.requests().isEmpty());
    }

    void secretsAreRedacted_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        // Written in decoded form, whatever encoding the request uses. Each must be missing from
        // the entry and have its marker there instead.
        QTest::addColumn<QByteArrayList>("secrets");
        QTest::addColumn<QByteArray>("kept"); // a piece of the entry that must stay as it came
        const QByteArray json = "Content-Type: application/json\r\n";
        QTest::newRow("login password") << QByteArray("POST") << QByteArray("/v1/auth/login") << json
                                        << QByteArray(
                                               R"({"email":"owner@northfield.test","password":"hunter2-secret"})")
                                        << QByteArrayList{"hunter2-secret"}
                                        << QByteArray(R"("email":"owner@northfield.test")");
        // The kept piece shows that the scheme stays readable and that the marker begins right
        // after it, in place of the token.
        QTest::newRow("bearer token") << QByteArray("GET") << QByteArray("/v1/auth/me")
                                      << QByteArray("Authorization: Bearer tok-0123456789\r\n") << QByteArray()
                                      << QByteArrayList{"tok-0123456789"} << QByteArray("Bearer [redacted:");
        QTest::newRow("desktop code and verifier")
            << QByteArray("POST") << QByteArray("/v1/auth/desktop/exchange") << json
            << QByteArray(R"({"code":"c0de-c0de-c0de","verifier":"v3rifier-v3rifier","client":"native"})")
            << QByteArrayList{"c0de-c0de-c0de", "v3rifier-v3rifier"} << QByteArray(R"("client":"native")");
        // The value is a bare JSON number, so redaction cannot rely on finding a quoted string.
        QTest::newRow("passcode as a number") << QByteArray("POST") << QByteArray("/v1/meetings") << json
                                              << QByteArray(R"({"passcode":918273,"topic":"t"})")
                                              << QByteArrayList{"918273"} << QByteArray(R"("topic":"t")");
        // The secret sits in an object inside an array, so the search has to go down through both.
        // The kept piece ends with the quote that opens the value, so everything before it is
        // untouched.
        QTest::newRow("nested token in an array")
            << QByteArray("POST") << QByteArray("/v1/meetings") << json
            << QByteArray(R"({"list":[{"refreshToken":"r-777-r"}]})") << QByteArrayList{"r-777-r"}
            << QByteArray("{\"list\":[{\"refreshToken\":\"");
        // The body carries the password percent-encoded, but the marker expected is the one for
        // the decoded pa$$word-9. The login beside it must keep its %40.
        QTest::newRow("form password") << QByteArray("POST") << QByteArray("/v1/auth/oauth/google/signin")
                                       << QByteArray("Content-Type: application/x-www-form-urlencoded\r\n")
                                       << QByteArray("flow=f&login=owner%40northfield.test&password=pa%24%24word-9")
                                       << QByteArrayList{"pa$$word-9"} << QByteArray("login=owner%40northfield.test");
        // Here the secret is in the address, so the logged query needs the same treatment as a
        // body.
        QTest::newRow("code in the query")
            << QByteArray("GET") << QByteArray("/v1/auth/desktop/done?result=ok&code=q-code-5") << QByteArray()
            << QByteArray() << QByteArrayList{"q-code-5"} << QByteArray("result=ok");
        // The marker is worked out from the cookie's value alone, without its name "sid=".
        QTest::newRow("cookie") << QByteArray("GET") << QByteArray("/v1/auth/me")
                                << QByteArray("Cookie: sid=cookie-s3cret\r\n") << QByteArray()
                                << QByteArrayList{"cookie-s3cret"} << QByteArray("/v1/auth/me");
    }

    void secretsAreRedacted()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(QByteArrayList, secrets);
        QFETCH(QByteArray, kept);
        m_service.keepRequestLog();
        // The log still holds entries of earlier rows. Without this the count below would not be
        // 1, and first() would return an older request.
        m_service.clearRequests();
        QVERIFY(send(method, target, headers, body).status != 0);
        QCOMPARE(m_service.requests().size(), 1);
        const QByteArray seen = visible(m_service.requests().first());
        for (const QByteArray &secret : secrets) {
            QVERIFY2(!seen.contains(secret), seen.constData());
            // A field that was simply dropped would pass the check before this one, so the marker
            // is required as well.
            QVERIFY2(seen.contains(m_service.redacted(secret)), seen.constData());
        }
        QVERIFY2(seen.contains(kept), seen.constData());
    }

    void bodyKeepsItsBytesAroundASecret()
    {
        m_service.keepRequestLog();
        m_service.clearRequests();
        // The uneven spaces and the line break are deliberate: parsing the JSON and writing it out
        // again would lose them. Only the characters of the password may be replaced.
        const QByteArray body = "{ \"password\" : \"x-x\",\n  \"email\": \"a@b.c\" }";
        send("POST", "/v1/auth/login", "Content-Type: application/json\r\n", body);
        QCOMPARE(m_service.requests().first().body,
                 "{ \"password\" : \"" + m_service.redacted("x-x") + "\",\n  \"email\": \"a@b.c\" }");
    }

    void longBodyIsCut()
    {
        m_service.keepRequestLog();
        m_service.clearRequests();
        // The body is 102,400 letters and 12 bytes of JSON around them, 102,412 in all, of which
        // the entry keeps 16,384.
        const QByteArray body = "{\"topic\":\"" + QByteArray(100 * 1024, 't') + "\"}";
        send("POST", "/v1/auth/login", "Content-Type: application/json\r\n", body);
        const LoggedRequest r = m_service.requests().first();
        QCOMPARE(r.body.size(), 16 * 1024);
        // The flag tells a reader that the logged body is not complete, which its size alone would
        // not show.
        QVERIFY(r.bodyCut);
        QCOMPARE(r.status, 400);
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceLog)
#include "tst_service_log.moc"
