// The stand-in's caption translation: only a member of the meeting with its chat token may ask,
// the check lists the read languages, and a line comes back in the language asked for.
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Meeting IDs the demo service knows. Ada's token belongs to the first; the second is only there
// to hand out a real token that must not work on the first.
const QString kMeeting = QStringLiteral("4817302956");
const QString kOtherMeeting = QStringLiteral("7290461385");
} // namespace

// QtTest runs init() and cleanup() around each test function and each data row, so a row talks to
// its own freshly started service and no token or meeting state carries over.
class TestServiceCaptionsTranslate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // Ada's chat token for kMeeting, renewed by init(). The "member" rows send it as it is, and
    // the "forged" row sends it with one character added.
    QString token;

    QString chatTokenFor(const QString &meeting, const QString &name) { return chatToken(s->port(), meeting, name); }

private slots:
    void init()
    {
        // The service must be up before the helpers run, since they all reach it through
        // s->port(). A failed check here leaves init() early, and QtTest then skips the test
        // function.
        s = std::make_unique<TandroService>();
        QString error;
        QVERIFY2(startDemo(*s, &error, openRooms), qPrintable(error));
        const QString teacher =
            loginToken(s->port(), QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QCOMPARE(RawHttp::json(s->port(), "POST", ("/v1/meetings/" + kMeeting + "/host-token").toUtf8(), {}, teacher)
                     .status,
                 200);
        token = chatTokenFor(kMeeting, QStringLiteral("Ada"));
        // An empty token is caught here, where the cause is plain, rather than later as an
        // unexpected 401 in a "member" row.
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { s.reset(); }

    void check()
    {
        // The header argument is raw header text, so each header line brings its own \r\n.
        const auto a = RawHttp::request(s->port(), "GET", ("/v1/meetings/" + kMeeting + "/translate").toUtf8(),
                                        "X-Chat-Token: " + token.toUtf8() + "\r\n");
        QCOMPARE(a.status, 200);
        const QJsonObject o = a.json();
        QCOMPARE(o.value("enabled").toBool(), true);
        QCOMPARE(o.value("modes").toObject().value("captions").toBool(), true);
        QVERIFY(o.value("languages").toArray().contains(QJsonValue("fr")));
        // The same made-up code is refused with 400 in line_data(), so the offered list and the
        // accepted targets are held to agree.
        QVERIFY(!o.value("languages").toArray().contains(QJsonValue("xx")));
    }

    // One row is one POST. The text column is compared only when the status is 200, so refused
    // rows leave it empty.
    void line_data()
    {
        QTest::addColumn<QString>("who"); // "member", "none", "other meeting", "forged"
        QTest::addColumn<QString>("meeting");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("French") << "member" << kMeeting
                                << QByteArray(R"({"text":"Good morning, everyone!","to":"fr","final":true})") << 200
                                << "Bon matin, tout le monde!";
        // Only "Open" is translated; "page 12" passes through unchanged instead of failing the
        // request.
        QTest::newRow("unknown words stay") << "member" << kMeeting
                                            << QByteArray(R"({"text":"Open page 12","to":"de","final":true})") << 200
                                            << "Öffnet page 12";
        QTest::newRow("no chat token") << "none" << kMeeting << QByteArray(R"({"text":"hello","to":"fr"})") << 401
                                       << "";
        QTest::newRow("another meeting's token") << "other meeting" << kMeeting
                                                 << QByteArray(R"({"text":"hello","to":"fr"})") << 401 << "";
        QTest::newRow("forged token") << "forged" << kMeeting << QByteArray(R"({"text":"hello","to":"fr"})") << 401
                                      << "";
        // The sixth character is the letter O, not a zero. Even with a good token the answer is
        // 404, not 401.
        QTest::newRow("meeting id with a letter") << "member" << "48173O2956"
                                                  << QByteArray(R"({"text":"hello","to":"fr"})") << 404 << "";
        QTest::newRow("language not offered") << "member" << kMeeting << QByteArray(R"({"text":"hello","to":"xx"})")
                                              << 400 << "";
        QTest::newRow("text not a string") << "member" << kMeeting << QByteArray(R"({"text":7,"to":"fr"})") << 400
                                           << "";
        QTest::newRow("not an object") << "member" << kMeeting << QByteArray(R"(["hello"])") << 400 << "";
        // One character past the limit. The letters are plain ASCII, so characters and bytes both
        // count 1501.
        QTest::newRow("text over 1500") << "member" << kMeeting
                                        << QJsonDocument(QJsonObject{{"text", QString(1501, u'a')}, {"to", "fr"}}).toJson()
                                        << 400 << "";
    }
    void line()
    {
        QFETCH(QString, who);
        QFETCH(QString, meeting);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, text);
        QByteArray headers = "Content-Type: application/json\r\n";
        // "none" matches no branch and goes out without a token. Bea's token is genuine but for
        // kOtherMeeting, while the forged one is Ada's with an "x" appended.
        if (who == u"member")
            headers += "X-Chat-Token: " + token.toUtf8() + "\r\n";
        else if (who == u"other meeting")
            headers += "X-Chat-Token: " + chatTokenFor(kOtherMeeting, QStringLiteral("Bea")).toUtf8() + "\r\n";
        else if (who == u"forged")
            headers += "X-Chat-Token: " + token.toUtf8() + "x\r\n";
        const auto a = RawHttp::request(s->port(), "POST", ("/v1/meetings/" + meeting + "/translate").toUtf8(), headers,
                                        body);
        QCOMPARE(a.status, status);
        // A translated line also names its language, which must equal the "to" of the request
        // body.
        if (status == 200) {
            QCOMPARE(a.json().value("text").toString(), text);
            QCOMPARE(a.json().value("to").toString(), QJsonDocument::fromJson(body).object().value("to").toString());
        }
    }
};

// The class with Q_OBJECT lives in this .cpp, so its moc output has to be included here, after the
// class.
TANDRO_TEST_MAIN_CORE(TestServiceCaptionsTranslate)
#include "tst_service_captions_translate.moc"
