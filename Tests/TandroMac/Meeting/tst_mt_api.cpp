#include "Api.h"
#include "MtApi.h"
#include "TestEnv.h"

#include "../Segment/LogSince.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

// The meeting's REST calls against a port nothing listens on: a read that fails fast is tried
// once more, nothing else is, each failure is logged without its query, and a call that got no
// answer says so in the sentence the user reads.
class TestMtApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The retry is for machines short of the high tier; the tier is fixed for the run.
        qputenv("TANDRO_TIER", "mid");
        // A port just freed: each connection is refused at once.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        server.close();
        Api::setBase(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
    }

    void aFastFailureOfAReadIsTriedOnceMore_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("attempts");
        QTest::newRow("GET") << "GET" << 2;
        QTest::newRow("POST") << "POST" << 1;
        QTest::newRow("DELETE") << "DELETE" << 1;
    }
    void aFastFailureOfAReadIsTriedOnceMore()
    {
        QFETCH(QString, method);
        QFETCH(int, attempts);
        LogSince log;
        log.mark();
        const MtApiResult r =
            QCoro::waitFor(MtApi::call(method, QStringLiteral("/meetings/123/join?pwd=secret"), std::nullopt, QString()));
        QCOMPARE(r.status, 0);
        QVERIFY(!r.ok);
        QCOMPARE(log.lines(QStringLiteral("api: %1 /meetings/123/join did not reach the server - QNetworkReply ").arg(method)),
                 attempts);
        QCOMPARE(log.lines(QStringLiteral("api: GET tried once more after a fast network failure (NetPolicy)")),
                 attempts - 1);
        // The query is never written down.
        QCOMPARE(log.lines(QStringLiteral("pwd=secret")), 0);
    }

    void theSentenceForAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no answer") << 0 << QByteArray()
                                   << "Could not reach the Tandro servers \u2014 check your internet connection and try "
                                      "again.";
        QTest::newRow("the service's words") << 403 << QByteArray(R"({"message":"The host has locked the meeting."})")
                                             << "The host has locked the meeting.";
        QTest::newRow("a list of words") << 400 << QByteArray(R"({"message":["Name is too long","", 4,"Bad email"]})")
                                         << "Name is too long, Bad email";
        QTest::newRow("nothing usable") << 500 << QByteArray("<html>") << "fallback";
    }
    void theSentenceForAFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, sentence);
        MtApiResult r;
        r.status = status;
        r.body = body;
        QCOMPARE(r.message(QStringLiteral("fallback")), sentence);
    }
};

TANDRO_TEST_MAIN_CORE(TestMtApi)
#include "tst_mt_api.moc"
