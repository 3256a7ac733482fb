// The stand-in's update feed and the size of what feedback and problem reports may carry.
#include "DemoService.h"
#include "RawHttp.h"
#include "ServiceUtility.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Drives a running demo service over HTTP to check its release feed and its limit on feedback
// text. Each test, and each data row, gets its own service from init and loses it in cleanup, so
// releases set in one never reach the next. The feed test changes releases directly through
// ServiceUtility and reads the result back as a client would. The size test only posts and judges
// the status code.
class TestServiceUtility : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;

private slots:
    void init()
    {
        QString error;
        // When this fails, Qt Test skips the test function, so the tests can use `s` without a
        // null check.
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
    }
    void cleanup() { s.reset(); }

    // A link kept as a path is answered under the service's own address.
    void feedListsEachRelease()
    {
        // The demo academy's feed lists this version for Linux.
        const QJsonObject demo = RawHttp::request(s->port(), "GET", "/downloads/latest.json?t=0").json();
        QCOMPARE(demo.value(QStringLiteral("linux")).toObject().value(QStringLiteral("version")).toString(),
                 QStringLiteral("2.0.0"));
        QCOMPARE(demo.value(QStringLiteral("linux")).toObject().value(QStringLiteral("url")).toString(),
                 QStringLiteral("http://127.0.0.1:%1/download.html").arg(s->port()));
        // An empty version and link withdraw the platform's release. The feed then still answers
        // 200, with an empty object.
        QVERIFY(ServiceUtility::setRelease(*s, QStringLiteral("linux"), QString(), QString()));
        const RawHttp::Answer none = RawHttp::request(s->port(), "GET", "/downloads/latest.json?t=1");
        QCOMPARE(none.status, 200);
        QCOMPARE(none.json(), QJsonObject());
        QVERIFY(ServiceUtility::setRelease(*s, QStringLiteral("linux"), QStringLiteral("2.1.0"),
                                           QStringLiteral("/download.html")));
        QVERIFY(ServiceUtility::setRelease(*s, QStringLiteral("win"), QStringLiteral("2.0"),
                                           QStringLiteral("https://tandro.app/w")));
        const RawHttp::Answer feed =
            RawHttp::request(s->port(), "GET", "/downloads/latest.json?t=2", "Host: evil.example\r\n");
        QCOMPARE(feed.status, 200);
        const QJsonObject ours = feed.json().value(QStringLiteral("linux")).toObject();
        QCOMPARE(ours.value(QStringLiteral("version")).toString(), QStringLiteral("2.1.0"));
        QCOMPARE(ours.value(QStringLiteral("url")).toString(),
                 QStringLiteral("http://127.0.0.1:%1/download.html").arg(s->port()));
        // A full link is passed on as it was set, with no address put before it.
        QCOMPARE(feed.json().value(QStringLiteral("win")).toObject().value(QStringLiteral("url")).toString(),
                 QStringLiteral("https://tandro.app/w"));
        QVERIFY(ServiceUtility::setRelease(*s, QStringLiteral("linux"), QString(), QString()));
        QVERIFY(!RawHttp::request(s->port(), "GET", "/downloads/latest.json").json().contains(QStringLiteral("linux")));
    }

    // A problem report's 5,000 characters with the log fit; a text past the bound is refused.
    void reportSize_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a full problem report") << 5000 << true;
        // The two rows leave the exact bound open: a limit anywhere from 5,000 to 8,000 characters
        // passes both.
        QTest::newRow("past the bound") << 8001 << false;
    }

    void reportSize()
    {
        QFETCH(int, characters);
        QFETCH(bool, kept);
        // The letter r takes one byte in UTF-8, so characters and bytes of the text are equal in
        // number here.
        const QJsonObject body{{QStringLiteral("text"), QString(characters, u'r')},
                               {QStringLiteral("contactOk"), false}};
        const RawHttp::Answer answer = RawHttp::json(s->port(), "POST", "/v1/feedback", body);
        // For the 8,001 row this only rules out 201; the check after it narrows the refusal to a
        // 4xx, so a 500 fails.
        QCOMPARE(answer.status == 201, kept);
        if (!kept)
            QVERIFY(answer.status >= 400 && answer.status < 500);
    }
};

TANDRO_TEST_MAIN(TestServiceUtility)
#include "tst_service_utility.moc"
