// The stand-in service's feedback after a meeting: what it keeps, and the bodies it refuses.
#include "DemoService.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

// Posts feedback over HTTP and then reads the feedback table directly, so the status and the
// stored row are checked together. One test runs a table of bodies sent by a guest, a signed-in
// teacher or a caller with a made-up token. The other sends a burst from chosen loopback addresses
// and moves the service's clock by hand, so that no real minute has to pass. Both count every row
// in the table and so need it empty after init().
class TestServiceFeedback : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;

private slots:
    void init()
    {
        QString error;
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
    }
    void cleanup() { s.reset(); }

    void feedbackIsKeptOrRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("status");
        // The stored row joined with "|" in the order text, contactOk, meetingId, guestName,
        // userId, client. An empty value means that no row may exist.
        QTest::addColumn<QString>("kept");
        // Spaces around the text are stored as sent, and true is read back as 1. The empty fifth
        // field shows that a guest has no user id.
        QTest::newRow("a guest's") << QByteArray(R"({"text":" Great class ","contactOk":true,"meetingId":"4817302956",)"
                                                 R"("guestName":"Ada","client":"native-linux 1.0"})")
                                   << "" << 201 << " Great class |1|4817302956|Ada||native-linux 1.0";
        // Members left out of the body read back as empty text, hence the empty meetingId and
        // guestName between "0" and "teacher".
        QTest::newRow("a signed-in user's") << QByteArray(R"({"text":"Audio dropped","contactOk":false})") << "teacher"
                                            << 201 << "Audio dropped|0|||teacher|";
        // Text of nothing but white space is refused like missing text, although the spaces around
        // real text are kept in the first row.
        QTest::newRow("blank text") << QByteArray(R"({"text":"  \n ","contactOk":false})") << "" << 400 << "";
        QTest::newRow("no text") << QByteArray(R"({"contactOk":false})") << "" << 400 << "";
        // Types are not converted: "yes" is no boolean, just as the number 5 in the next row is no
        // meeting id.
        QTest::newRow("consent not a boolean") << QByteArray(R"({"text":"x","contactOk":"yes"})") << "" << 400 << "";
        QTest::newRow("a meeting id not a string") << QByteArray(R"({"text":"x","contactOk":true,"meetingId":5})") << ""
                                                   << 400 << "";
        QTest::newRow("not JSON") << QByteArray("text=x") << "" << 400 << "";
        // The body is valid, so the token alone causes the 401: a bad session is not quietly taken
        // for a guest.
        QTest::newRow("a bad sign-in") << QByteArray(R"({"text":"x","contactOk":true})") << "forged" << 401 << "";
    }

    void feedbackIsKeptOrRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, who);
        QFETCH(int, status);
        QFETCH(QString, kept);
        // An empty who adds no Authorization header, which makes the sender a guest.
        QByteArray headers = "Content-Type: application/json\r\n";
        if (who == QLatin1String("teacher")) {
            const QString token =
                loginToken(s->port(), QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
            headers += "Authorization: Bearer " + token.toUtf8() + "\r\n";
        } else if (who == QLatin1String("forged")) {
            headers += "Authorization: Bearer not-a-session\r\n";
        }
        QCOMPARE(RawHttp::request(s->port(), "POST", "/v1/feedback", headers, body).status, status);
        QSqlQuery q = s->db().query(
            QStringLiteral("SELECT text, contactOk, meetingId, guestName, userId, client FROM feedback"));
        QStringList rows;
        while (q.next()) {
            // The user's id is not spelled out in the table, so any non-empty id is replaced by
            // "teacher". This tells a signed-in sender from a guest.
            QString userId = q.value(4).toString();
            if (!userId.isEmpty())
                userId = QStringLiteral("teacher");
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), userId, q.value(5).toString()}
                        .join(u'|');
        }
        // Comparing whole lists checks the number of rows too: none after a refusal, exactly one
        // after a 201.
        QCOMPARE(rows, kept.isEmpty() ? QStringList() : QStringList{kept});
    }

    // A flood of anonymous feedback from one address is held to a person's pace; another
    // address is not held by it, and the address may write again a minute later.
    void aFloodIsHeldPerAddress()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        // Captured by reference, so changing now below changes the time the service sees.
        s->setClock([&now] { return now; });
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("text"), QString(3000, u'x')}, {QStringLiteral("contactOk"), false}})
                .toJson(QJsonDocument::Compact);
        // Both addresses used below are loopback addresses, so one machine can act as two senders.
        auto post = [&](const char *from) {
            return RawHttp::request(s->port(), "POST", "/v1/feedback", "Content-Type: application/json\r\n", body,
                                    QHostAddress(QString::fromLatin1(from)));
        };
        int kept = 0;
        for (int i = 0; i < 20; ++i) {
            const RawHttp::Answer a = post("127.0.0.3");
            if (a.status == 201)
                ++kept;
            else
                QVERIFY(a.status == 429 && a.header("Retry-After").toInt() > 0);
        }
        // The clock stands still during the loop, so no allowance can come back: 5 of the 20 are
        // kept and 15 get a 429.
        QCOMPARE(kept, 5);
        QCOMPARE(post("127.0.0.4").status, 201);
        // One second past a full minute, so the check does not sit on the edge of the period.
        now = now.addSecs(61);
        QCOMPARE(post("127.0.0.3").status, 201);
        // 5 from the burst, 1 from the other address and 1 after the wait make 7, so the refused
        // posts stored nothing.
        QCOMPARE(s->db().scalar(QStringLiteral("SELECT COUNT(*) FROM feedback"))->toInt(), 7);
        // The clock set above refers to the local now, while the service lives on until cleanup(),
        // so it is replaced before now goes out of scope.
        s->setClock([] { return QDateTime::currentDateTimeUtc(); });
    }
};

TANDRO_TEST_MAIN(TestServiceFeedback)
#include "tst_service_feedback.moc"
