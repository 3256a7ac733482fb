/*
 * Sends requests through Api::call and ShApi::send to a service in the same process, and compares
 * the results with what the service logged. Where the transport itself has to fail, a closed port
 * or a bare QTcpServer takes the service's place. The service is started and the owner signed in
 * once for the whole run, while init() clears faults, logged requests, noted refusals and the
 * session token before each row. Api's base address and time-out are shared by all tests, so a
 * test that changes them has to put them back before it ends.
 */
#include "Api.h"
#include "AppState.h"
#include "DemoApi.h"
#include "ShApi.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

#include <memory>
#include <utility>

// Api::call and ShApi::send against an in-process stand-in service.
class TestApi : public QObject
{
    Q_OBJECT

    TandroService m_service;
    // Fetched once and handed to calls as an argument, since init() empties the session token.
    QString m_token;
    QStringList m_refused; // tokens posted with "TdxApiUnauthorized"

    // Blocks until the coroutine is done, so tests can read the result on the next line. An absent
    // token falls back on the session's; an empty one sends no Authorization header.
    static Api::Result call(const QString &method, const QString &path, std::optional<QJsonValue> json = std::nullopt,
                            std::optional<QString> token = std::nullopt)
    {
        return QCoro::waitFor(Api::call(method, path, std::move(json), std::move(token)));
    }

    // Passes an empty token so that the login goes out without an Authorization header. A failed
    // call or a reply without accessToken both give an empty string, which initTestCase() turns
    // into a failure.
    QString login()
    {
        const auto r = call(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                            QJsonObject{{"email", "owner@northfield.test"}, {"password", "owner-demo-2026"}},
                            QString());
        if (!r)
            return {};
        return QJsonDocument::fromJson(*r).object().value(QStringLiteral("accessToken")).toString();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemoApi(m_service, &error), qPrintable(error));
        // Connected before the first call, so that no refusal goes unnoted.
        connect(&Api::notices(), &ApiNotices::unauthorized, this,
                [this](const QString &token) { m_refused.append(token); });
        m_token = login();
        QVERIFY(!m_token.isEmpty());
    }

    void init()
    {
        m_refused.clear();
        m_service.clearFaults();
        m_service.clearRequests();
        // tokenChoice() stores tokens such as "S" here; left in place, one would go out with later
        // calls that pass no token.
        AppState::shared().setToken(std::nullopt);
    }

    void tokenChoice_data()
    {
        QTest::addColumn<QString>("session");      // AppState token; "-" for none
        QTest::addColumn<QString>("argument");     // token argument; "-" for absent
        QTest::addColumn<QString>("expectedAuth"); // Authorization header sent; "" for none
        QTest::newRow("absent, signed out") << "-" << "-" << "";
        QTest::newRow("absent uses session token") << "S" << "-" << "Bearer S";
        QTest::newRow("empty sends none though signed in") << "S" << "" << "";
        QTest::newRow("given wins over session") << "S" << "G" << "Bearer G";
        QTest::newRow("given while signed out") << "-" << "G" << "Bearer G";
        QTest::newRow("empty session token sends none") << "" << "-" << "";
    }

    void tokenChoice()
    {
        QFETCH(QString, session);
        QFETCH(QString, argument);
        QFETCH(QString, expectedAuth);
        if (session != QLatin1String("-"))
            AppState::shared().setToken(session);
        // "-" leaves this unset, while "" makes it hold an empty string, and the two differ: with
        // session "S" the first sends "Bearer S" and the second sends no header.
        std::optional<QString> token;
        if (argument != QLatin1String("-"))
            token = argument;
        const auto r = call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, token);
        QVERIFY(!r);
        // The service issued neither "S" nor "G", and it refuses a call without a token too, so
        // each row ends in 401. What the rows tell apart is the header and the notice.
        QCOMPARE(r.error().failure.status, 401);
        const auto logged = m_service.lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"));
        QVERIFY(logged);
        // The log keeps only a fingerprint of the token.
        const QByteArray sentAuth =
            expectedAuth.isEmpty() ? QByteArray() : "Bearer " + m_service.redacted(expectedAuth.mid(7).toUtf8());
        // mid(7) drops the seven characters of "Bearer ", so for "Bearer S" only "S" is turned
        // into a fingerprint. A header that was not sent reads as an empty array.
        QCOMPARE(logged->header("Authorization"), sentAuth);
        QCOMPARE(logged->header("Accept"), QByteArray("application/json"));
        // A refused token is announced; a call that sent none announces nothing.
        if (expectedAuth.isEmpty())
            QVERIFY(m_refused.isEmpty());
        else
            QCOMPARE(m_refused, QStringList{expectedAuth.mid(7)});
    }

    void successReturnsBody()
    {
        const auto r = call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, m_token);
        QVERIFY(r);
        // The address shows that the token was accepted as the owner's and that the body reached
        // the caller as JSON text.
        QCOMPARE(QJsonDocument::fromJson(*r).object().value(QStringLiteral("email")).toString(),
                 QStringLiteral("owner@northfield.test"));
        QVERIFY(m_refused.isEmpty());
    }

    void jsonBodyIsSentCompactWithContentType()
    {
        // The result is dropped on purpose: whether this login succeeds does not matter, only the
        // request as logged.
        call(QStringLiteral("POST"), QStringLiteral("/auth/login"), QJsonObject{{"email", "a@b.c"}, {"password", "x"}},
             QString());
        const auto logged = m_service.lastRequest(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"));
        QVERIFY(logged);
        QCOMPARE(logged->header("Content-Type"), QByteArray("application/json"));
        // There are no blanks or line breaks between the parts. The log holds the password in
        // redacted form, so the expected text is built with the same function.
        QCOMPARE(logged->body, R"({"email":"a@b.c","password":")" + m_service.redacted("x") + R"("})");
    }

    // shStatus is what ShApi reports: 200 for both successes, 201 and 204, but the real code for a
    // failure. Api::call gives no status on success and the real one on failure.
    void statuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("shStatus");
        QTest::newRow("204 is success with empty body") << 204 << QByteArray() << true << 200;
        QTest::newRow("201 reported as 200") << 201 << QByteArray("{\"id\":1}") << true << 200;
        QTest::newRow("403 keeps body") << 403 << QByteArray("{\"message\":\"\"}") << false << 403;
        QTest::newRow("500") << 500 << QByteArray("{\"message\":[\"a\",1,\"b\"]}") << false << 500;
    }

    void statuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(int, shStatus);
        // The fault has to last for two requests, the one by Api::call and the one by ShApi::send.
        m_service.injectFault(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"), {status, body, 0, -1});
        const auto r = call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, m_token);
        QCOMPARE(bool(r), ok);
        if (ok) {
            QCOMPARE(*r, body);
        } else {
            QCOMPARE(r.error().kind, Api::Error::Kind::Http);
            QCOMPARE(r.error().failure.status, status);
            // The body of a refusal is kept word for word, even when its message is empty or is a
            // list.
            QCOMPARE(r.error().failure.body, QString::fromUtf8(body));
        }
        const ApiReply sh = QCoro::waitFor(ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"),
                                                          std::nullopt, m_token));
        QCOMPARE(sh.ok, ok);
        QCOMPARE(sh.status, shStatus);
        QCOMPARE(sh.body, body);
        // A token went with both calls, yet neither 403 nor 500 may be announced as a refused
        // token.
        QVERIFY(m_refused.isEmpty());
    }

    void invalidUtf8BodyGivesEmptyText()
    {
        // None of these three bytes can occur in UTF-8. The error text comes out empty, but the
        // status must survive.
        m_service.injectFault(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"), {500, QByteArray("\xff\xfe\xfd"), 0, 1});
        const auto r = call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, m_token);
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 500);
        QVERIFY(r.error().failure.body.isEmpty());
    }

    void unauthorizedWithTokenPostsOncePerCall()
    {
        const QString revoked = QStringLiteral("no-such-token");
        call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, revoked);
        call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, revoked);
        // The same token is noted twice: the notice goes out for each refused call and is not held
        // back because the token was announced before.
        QCOMPARE(m_refused, (QStringList{revoked, revoked}));
    }

    // Extra headers go out as given; a caller that falls back on its own refusal (the meeting
    // chat) is not announced as signed out.
    void extraHeadersAndQuietRefusal()
    {
        Api::Extra extra;
        extra.headers.append({QByteArrayLiteral("X-Probe"), QByteArrayLiteral("one")});
        extra.announcesUnauthorized = false;
        const auto r = QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt,
                                                QStringLiteral("no-such"), extra));
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 401);
        const auto logged = m_service.lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"));
        QVERIFY(logged);
        QCOMPARE(logged->header("X-Probe"), QByteArray("one"));
        // A token was sent and refused with 401, which would normally be announced;
        // announcesUnauthorized is what keeps the list empty.
        QVERIFY(m_refused.isEmpty());
    }

    // A path with a blank is refused, not escaped. Status 0 says that there was no HTTP answer,
    // and the empty request log at the end shows that neither call reached the service.
    void badPath()
    {
        const auto r = call(QStringLiteral("GET"), QStringLiteral("/auth/me with space"));
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 0);
        QCOMPARE(r.error().failure.body, QStringLiteral("bad path"));
        const ApiReply sh = QCoro::waitFor(ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me with space")));
        QCOMPARE(sh.status, 0);
        // The error's own text wins over the fallback given by the caller.
        QCOMPARE(ShApi::errorMessage(sh, QStringLiteral("fallback")), QStringLiteral("bad path"));
        QVERIFY(m_service.requests().isEmpty());
    }

    void transportFailureBecomesOfflineSentence()
    {
        // A port that was free a moment ago: nothing listens there.
        QTcpServer probe;
        // Without a port number, listen() lets the system pick a free one.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        Api::setBase(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
        const auto r = call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, m_token);
        const ApiReply sh = QCoro::waitFor(ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me")));
        // Put back before the first check: a failing QVERIFY or QCOMPARE returns from the function
        // at once, and later tests would then call the dead port.
        Api::setBase(m_service.baseUrl());
        QVERIFY(!r);
        QCOMPARE(r.error().kind, Api::Error::Kind::Transport);
        QCOMPARE(sh.status, 0);
        QVERIFY(!sh.ok);
        // ShApi puts the offline sentence where the body would be, so errorMessage() finds it
        // there and leaves its fallback "x" unused.
        QCOMPARE(QString::fromUtf8(sh.body), ShApi::kOffline);
        QCOMPARE(ShApi::errorMessage(sh, QStringLiteral("x")), ShApi::kOffline);
    }

    // A transfer the link or the time-out cuts is a transport failure, however much of the
    // answer came, and the ended reply is left alone: Qt warns about a reply read after its end
    // or whose error is set twice.
    void brokenTransferFails_data()
    {
        QTest::addColumn<QByteArray>("answer"); // sent once the request comes
        QTest::addColumn<int>("after");         // ms until the server closes; -1 never
        QTest::addColumn<bool>("timedOut");
        // Promises 100 bytes but brings three, so the answer stays incomplete whether the server
        // then closes or falls silent.
        const QByteArray head = QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
        QTest::newRow("closed at once") << QByteArray() << 0 << false;
        QTest::newRow("no answer") << QByteArray() << -1 << true;
        QTest::newRow("headers, then silence") << head << -1 << true;
        QTest::newRow("half a body, then closed") << head << 50 << false;
    }
    void brokenTransferFails()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, after);
        QFETCH(bool, timedOut);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                // Once per connection: a request's head and body may come in more than one read.
                auto answered = std::make_shared<bool>(false);
                connect(s, &QTcpSocket::readyRead, s, [s, answer, after, answered] {
                    s->readAll();
                    // exchange() sets the flag and returns its old value: the first read goes on,
                    // and later ones stop here without a second answer or timer.
                    if (std::exchange(*answered, true))
                        return;
                    if (!answer.isEmpty())
                        s->write(answer);
                    // With the socket as its context, the timer does nothing if the socket is gone
                    // before it fires.
                    if (after >= 0)
                        QTimer::singleShot(after, s, [s] { s->disconnectFromHost(); });
                });
            }
        });
        // A message handler is a plain function pointer, so its lambda can't capture anything and
        // has to use statics. These last from row to row, which is why the list is cleared first.
        static QStringList replyWarnings;
        static QtMessageHandler previous = nullptr;
        replyWarnings.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &c, const QString &m) {
            if (type == QtWarningMsg && m.contains(QLatin1String("QNetworkReply")))
                replyWarnings << m;
            // Every message is also passed on, so the test log stays complete.
            previous(type, c, m);
        });
        // A failing check leaves the function early; the guard still puts the old handler back.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        const auto oldTimeout = Api::timeout();
        Api::setBase(QStringLiteral("http://127.0.0.1:%1/v1").arg(server.serverPort()));
        // Short only where the time-out is the point, so that a slow moment cannot end the others.
        Api::setTimeout(std::chrono::milliseconds(timedOut ? 400 : 10000));
        const auto back = qScopeGuard([&] {
            Api::setBase(m_service.baseUrl());
            Api::setTimeout(oldTimeout);
        });
        // POST is tried as well because its request carries a body, which may reach the server
        // apart from the head.
        for (const QString &method : {QStringLiteral("GET"), QStringLiteral("POST")}) {
            const auto body =
                method == QLatin1String("POST") ? std::optional<QJsonValue>(QJsonObject{{"a", 1}}) : std::nullopt;
            const auto r = call(method, QStringLiteral("/auth/me"), body, m_token);
            // The body is read only if the call succeeded by mistake; reading it from a failed
            // result would be undefined.
            QVERIFY2(!r, qPrintable(method + QStringLiteral(" gave ") + (r ? QString::fromUtf8(*r) : QString())));
            QCOMPARE(r.error().kind, Api::Error::Kind::Transport);
            // Both endings are transport failures; this flag alone tells a time-out from a link
            // that was closed.
            QCOMPARE(r.error().timedOut, timedOut);
        }
        // An ended reply's late signals come from the event loop.
        QTest::qWait(600);
        QVERIFY2(replyWarnings.isEmpty(), qPrintable(replyWarnings.join(u'\n')));
    }

    // A JSON document holds an object or an array at its top, so a bare 3 can't be written as a
    // body. The call ends as an Encoding error, and the empty request log shows that nothing was
    // sent.
    void bodyThatIsNotObjectOrArrayIsRefusedBeforeSending()
    {
        const auto r = call(QStringLiteral("POST"), QStringLiteral("/auth/login"), QJsonValue(3));
        QVERIFY(!r);
        QCOMPARE(r.error().kind, Api::Error::Kind::Encoding);
        QVERIFY(m_service.requests().isEmpty());
    }
};

TANDRO_TEST_MAIN_CORE(TestApi)
#include "tst_api.moc"
