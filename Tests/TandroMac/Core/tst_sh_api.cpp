/*
 * Checks the shell's request helpers and a few small system helpers, mostly as tables: a _data
 * method fills the rows and the method of the same name runs once for each row. Error texts,
 * joined URLs, login fields and version texts are compared as plain values, while opened links and
 * the computer's name go through fakes, so nothing depends on the machine. Two pieces of
 * process-wide state are touched: the API base, which is put back after each call, and the
 * application version, which stays set.
 */
#include "Api.h"
#include "ShApi.h"
#include "ShSystem.h"
#include "TestEnv.h"
#include "fake/FakeSystemInfo.h"
#include "fake/FakeWorkspace.h"

#include <QTest>

class TestShApi : public QObject
{
    Q_OBJECT

private slots:
    // The body's own message wins when it is a usable string, or a list holding at least one
    // string. The other rows get the caller's fallback, except that status 0 may show its raw
    // body.
    void errorMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message text") << 400 << QByteArray(R"({"message":"Wrong password."})") << "Wrong password.";
        // The strings are joined with a comma and a space and the number is dropped, so "a", 1,
        // "b" reads "a, b".
        QTest::newRow("message list skips non-strings")
            << 500 << QByteArray(R"({"message":["a",1,"b"]})") << "a, b";
        QTest::newRow("empty message") << 403 << QByteArray(R"({"message":""})") << "fallback";
        QTest::newRow("list without strings") << 400 << QByteArray(R"({"message":[1,null]})") << "fallback";
        QTest::newRow("message of another type") << 400 << QByteArray(R"({"message":{"x":1}})") << "fallback";
        QTest::newRow("no message") << 404 << QByteArray(R"({"error":"x"})") << "fallback";
        QTest::newRow("body not json") << 502 << QByteArray("<html>bad gateway</html>") << "fallback";
        QTest::newRow("top level array") << 400 << QByteArray(R"(["x"])") << "fallback";
        // Only status 0 lets a plain body through as the text; the HTML that came with 502 above
        // must not reach the user.
        QTest::newRow("status 0 gives its text") << 0 << QByteArray("bad path") << "bad path";
        QTest::newRow("status 0 empty body") << 0 << QByteArray() << "fallback";
        QTest::newRow("status 0 json message wins") << 0 << QByteArray(R"({"message":"m"})") << "m";
        // A message that merely repeats the HTTP name of a status tells the user nothing, so the
        // fallback is preferred.
        QTest::newRow("a status's bare name") << 401 << QByteArray(R"({"message":"Unauthorized","statusCode":401})")
                                               << "fallback";
        QTest::newRow("another status's bare name, any case")
            << 404 << QByteArray(R"({"message":"not found"})") << "fallback";
        QTest::newRow("a sentence of the service's own") << 401 << QByteArray(R"({"message":"Your session has ended."})")
                                                         << "Your session has ended.";
        // Unauthorized is the name of 401, not of 403, and still gives the fallback: the message
        // is not compared with the name of its own status alone.
        QTest::newRow("a name that is not its status's") << 403 << QByteArray(R"({"message":"Unauthorized"})")
                                                         << "fallback";
    }

    void errorMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(ShApi::errorMessage({status, false, body}, QStringLiteral("fallback")), expected);
    }

    void absoluteUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString b = QStringLiteral("https://api.example.test/v1");
        QTest::newRow("https unchanged") << b << "https://cdn.test/a.png" << "https://cdn.test/a.png";
        QTest::newRow("http unchanged") << b << "http://x.test/a" << "http://x.test/a";
        // The base already ends in /v1, so a path that starts with /v1 joins the host's root;
        // joined to the base it would read /v1/v1/auth.
        QTest::newRow("v1 path joins root") << b << "/v1/auth/oauth/g/start" << "https://api.example.test/v1/auth/oauth/g/start";
        QTest::newRow("other absolute path joins base") << b << "/avatars/1.png" << "https://api.example.test/v1/avatars/1.png";
        QTest::newRow("relative path") << b << "avatars/1.png" << "https://api.example.test/v1/avatars/1.png";
        // Here the base has no /v1 at its end to drop, so the whole path is appended and /api
        // stays.
        QTest::newRow("base without v1") << "https://h.test/api" << "/v1/x" << "https://h.test/api/v1/x";
    }

    void absoluteUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // A failing QCOMPARE returns from the method at once, so the shared base is put back
        // before the comparison; otherwise one bad row would change the base for the tests after
        // it.
        const QString old = Api::base();
        Api::setBase(base);
        const QString got = ShApi::absoluteUrl(path);
        Api::setBase(old);
        QCOMPARE(got, expected);
    }

    void addLoginDevice_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("os");
        QTest::newRow("named computer") << "lab-desk-7" << "12" << "lab-desk-7" << "Debian GNU/Linux 12";
        // Only the first two parts of the version are kept: 24.04.1 becomes 24.04, while 12 and
        // 12.5 stay as they are.
        QTest::newRow("patch left out") << "pc" << "24.04.1" << "pc" << "Debian GNU/Linux 24.04";
        QTest::newRow("no computer name") << "" << "12.5" << "Linux" << "Debian GNU/Linux 12.5";
        // Without a version the system name stands alone, with no space left at its end.
        QTest::newRow("no version") << "pc" << "" << "pc" << "Debian GNU/Linux";
    }

    void addLoginDevice()
    {
        QFETCH(QString, computer);
        QFETCH(QString, version);
        QFETCH(QString, deviceName);
        QFETCH(QString, os);
        FakeSystemInfo info;
        info.computer = computer;
        info.version = version;
        // The client text ends in the application version, so it has to be set before the call.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));

        // The body starts with an old device name and an unrelated field, to show that the first
        // is replaced and the second is kept.
        QJsonObject body{{"email", "a@b.c"}, {"deviceName", "old"}};
        ShApi::addLoginDevice(body, info);
        QCOMPARE(body.value("deviceName").toString(), deviceName);
        QCOMPARE(body.value("os").toString(), os);
        QCOMPARE(body.value("client").toString(), QStringLiteral("Tandro for Linux 2.3"));
        QCOMPARE(body.value("email").toString(), QStringLiteral("a@b.c"));
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << "2.4" << "2.4";
        QTest::newRow("empty") << "" << "2.0";
    }

    void versionText()
    {
        QFETCH(QString, bundle);
        QFETCH(QString, expected);
        QCOMPARE(ShSystem::versionFrom(bundle), expected);
    }

    void openOnlyOpensUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web page") << "https://tandro.test/help" << true;
        QTest::newRow("mail link") << "mailto:support@tandro.test" << true;
        QTest::newRow("empty") << "" << false;
        // Text that has no scheme is dropped and not handed to the workspace as a relative URL.
        QTest::newRow("no scheme") << "just words" << false;
    }

    void openOnlyOpensUrls()
    {
        QFETCH(QString, text);
        QFETCH(bool, opened);
        FakeWorkspace fake;
        ShSystem::open(fake, text);
        // The count is checked first because first() must not be called on an empty list.
        QCOMPARE(fake.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(fake.opened.first().toString(), text);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below it.
TANDRO_TEST_MAIN_CORE(TestShApi)
#include "tst_sh_api.moc"
