/*
 * Covers the parts of the page API that need no server: typed reads from JSON objects, the views a
 * PgEnv gives of its body, the choice of an error text, full addresses for files, and the step
 * from an Api::Result to a PgEnv. The reads are strict, so a value of the wrong type counts as
 * missing and is not converted. Nearly all of it is table-driven and free of shared state; the
 * exception is the base address, which one case changes and restores. Opening an address goes to a
 * fake workspace, so no browser starts.
 */
#include "PgApi.h"
#include "PgEnv.h"
#include "PgJ.h"
#include "PgOpen.h"

#include "Api.h"
#include "TestEnv.h"
#include "fake/FakeWorkspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Holds each JSON type under its own key, and lists that mix wanted and unwanted types, so one
// object serves both the single reads and the list reads.
QJsonObject sample()
{
    return QJsonDocument::fromJson(R"({"s":"text","n":5,"z":0,"t":true,"f":false,"nul":null,
        "o":{"a":1},"a":[{"x":1},"y",2,{"x":2}],"ss":["a",1,"b",null,{"c":1}],"digits":"42"})")
        .object();
}

} // namespace

class TestPgJson : public QObject
{
    Q_OBJECT

private slots:
    // Each key is read by all four accessors, so a row also shows which of them must refuse it.
    // "digits" holds "42": it is text for str(), while num() gives the fallback instead of 42.
    void accessors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("str");
        QTest::addColumn<double>("num");
        QTest::addColumn<bool>("hasNum");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("string") << "s"
                                << "text" << -1.0 << false << true;
        QTest::newRow("number is not text") << "n"
                                            << "" << 5.0 << true << true;
        QTest::newRow("zero is a number, not false") << "z"
                                                     << "" << 0.0 << true << true;
        QTest::newRow("true is not 1") << "t"
                                       << "" << -1.0 << false << true;
        QTest::newRow("false") << "f"
                               << "" << -1.0 << false << false;
        QTest::newRow("null") << "nul"
                              << "" << -1.0 << false << true;
        QTest::newRow("missing") << "nope"
                                 << "" << -1.0 << false << true;
        QTest::newRow("digits are not a number") << "digits"
                                                 << "42" << -1.0 << false << true;
        QTest::newRow("object") << "o"
                                << "" << -1.0 << false << true;
    }

    void accessors()
    {
        QFETCH(QString, key);
        QFETCH(QString, str);
        QFETCH(double, num);
        QFETCH(bool, hasNum);
        QFETCH(bool, boolean);
        const QJsonObject o = sample();
        QCOMPARE(PgJ::str(o, key), str);
        // No number in the sample is -1, so that result means the fallback was used. A fallback of
        // 0 could not be told from the real 0 under "z".
        QCOMPARE(PgJ::num(o, key, -1), num);
        QCOMPARE(PgJ::hasNum(o, key), hasNum);
        // With true as the fallback, the false under "f" is the one value that can change the
        // answer. The 0 under "z" gives true because it is no boolean.
        QCOMPARE(PgJ::boolean(o, key, true), boolean);
    }

    void nested()
    {
        const QJsonObject o = sample();
        QCOMPARE(PgJ::obj(o, QStringLiteral("o")).value(QStringLiteral("a")).toInt(), 1);
        // A text where an object is expected gives an empty object, so reads can be chained
        // without a check in between.
        QVERIFY(PgJ::obj(o, QStringLiteral("s")).isEmpty());
        // The list holds {"x":1}, "y", 2 and {"x":2}. The text and the number are left out and the
        // two objects keep their order, so the second is at index 1.
        const QList<QJsonObject> objects = PgJ::arr(o, QStringLiteral("a"));
        QCOMPARE(objects.size(), 2);
        QCOMPARE(objects.at(1).value(QStringLiteral("x")).toInt(), 2);
        // An object is not treated as a list of one; it gives an empty list.
        QVERIFY(PgJ::arr(o, QStringLiteral("o")).isEmpty());
        // From "a", 1, "b", null and an object only the two texts remain. The number is not turned
        // into "1".
        QCOMPARE(PgJ::strs(o, QStringLiteral("ss")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(PgJ::strs(o, QStringLiteral("missing")).isEmpty());
    }

    // object() sees a body that is an object, array() sees a body that is a list with all its
    // elements, and items() keeps just the objects, from a bare list or from an "items" member.
    // For the row with 1, 2 and two objects in mind: array() counts 3 elements and items() the 2
    // objects.
    void views_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("objKeys");
        QTest::addColumn<int>("arr");
        QTest::addColumn<int>("items");
        QTest::newRow("object") << R"({"a":1,"b":2})" << 2 << 0 << 0;
        QTest::newRow("bare number") << "5" << 0 << 0 << 0;
        QTest::newRow("bare string") << R"("x")" << 0 << 0 << 0;
        QTest::newRow("not json") << "<html>" << 0 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
        QTest::newRow("array of objects") << R"([{"a":1},2,{"b":2}])" << 0 << 3 << 2;
        // items() stays empty although array() has two elements, so code that wants plain values
        // must use array().
        QTest::newRow("array of numbers: no fallback") << R"([1,2])" << 0 << 2 << 0;
        QTest::newRow("empty array") << "[]" << 0 << 0 << 0;
        QTest::newRow("envelope") << R"({"items":[{"a":1},"s"]})" << 1 << 0 << 1;
        // Each number would be valid alone, but two values do not make one JSON document, so the
        // views are empty as they are for HTML.
        QTest::newRow("two values") << "1 2" << 0 << 0 << 0;
    }

    void views()
    {
        QFETCH(QString, body);
        QFETCH(int, objKeys);
        QFETCH(int, arr);
        QFETCH(int, items);
        // Status and success are fixed, as the views depend on the body alone.
        const PgEnv env{200, true, body.toUtf8()};
        QCOMPARE(env.object().size(), objKeys);
        QCOMPARE(env.array().size(), arr);
        QCOMPARE(env.items().size(), items);
    }

    // A text or list under "message" is used first, with the texts of a list joined by ", ".
    // Without a usable message, a body that starts like JSON or HTML gives the fallback, so markup
    // is not shown to the user. Any other text is shown as it is.
    void errorMessage_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message") << R"({"message":"Title is required."})"
                                 << "Title is required.";
        QTest::newRow("list with a number") << R"({"message":["a","b",3]})"
                                            << "a, b";
        // Numbers in the list are skipped, which leaves nothing to join, and an empty result
        // counts as no message.
        QTest::newRow("list of numbers") << R"({"message":[1,2]})"
                                         << "fallback";
        QTest::newRow("empty message: the fallback") << R"({"message":""})"
                                                     << "fallback";
        QTest::newRow("blank message: the fallback") << R"({"message":"  "})"
                                                     << "fallback";
        QTest::newRow("blank list entries left out") << R"({"message":["a"," ","b"]})"
                                                     << "a, b";
        QTest::newRow("no message") << R"({"error":"x"})"
                                    << "fallback";
        // The body starts with a blank and not with a brace, so it is taken as plain text and
        // returned whole, blank included. The row above has the same JSON without the blank and
        // gets the fallback.
        QTest::newRow("leading blank: the body") << R"( {"error":"x"})"
                                                 << R"( {"error":"x"})";
        QTest::newRow("html") << "<html><body>500</body></html>"
                              << "fallback";
        QTest::newRow("empty") << ""
                               << "fallback";
        QTest::newRow("plain text") << "Service unavailable"
                                    << "Service unavailable";
        // Transport failures carry their sentence as the body, so it has to pass through here
        // unchanged to reach the user.
        QTest::newRow("transport sentence") << PgApi::kNoReach << PgApi::kNoReach;
        // The opening brace decides, even though the text cannot be parsed.
        QTest::newRow("broken json object") << R"({"message":)"
                                            << "fallback";
    }

    void errorMessage()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(PgApi::errorMessage(body, QStringLiteral("fallback")), expected);
    }

    // A path that already starts with /v1 is joined to the host alone, because the base ends in
    // /v1 and would double it. Other paths with a leading slash are joined to the full base.
    // Whatever has neither a slash nor a scheme to resolve stays as it is.
    void absoluteUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https") << "https://cdn.test/a.png"
                               << "https://cdn.test/a.png";
        QTest::newRow("http") << "http://cdn.test/a.png"
                              << "http://cdn.test/a.png";
        QTest::newRow("v1 path to the host") << "/v1/files/1"
                                             << "https://api.example.test:8443/v1/files/1";
        QTest::newRow("other path to the base") << "/avatars/1.png"
                                                << "https://api.example.test:8443/v1/avatars/1.png";
        QTest::newRow("bare name unchanged") << "avatar.png"
                                             << "avatar.png";
        QTest::newRow("empty unchanged") << ""
                                         << "";
        QTest::newRow("data url unchanged") << "data:image/png;base64,AA"
                                            << "data:image/png;base64,AA";
    }

    void absoluteUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const QString old = Api::base();
        Api::setBase(QStringLiteral("https://api.example.test:8443/v1"));
        const QString got = PgApi::absoluteUrl(url);
        // Restored before the comparison, since a failing QCOMPARE returns at once and the test
        // base would stay in force.
        Api::setBase(old);
        QCOMPARE(got, expected);
    }

    // A success becomes 200, as the result itself brings only bytes. Failures without an HTTP
    // status all become 0, and their body is one of two fixed sentences, chosen by whether the
    // time ran out.
    void envFromOutcomes_data()
    {
        QTest::addColumn<int>("kind"); // -1 success
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<int>("envStatus");
        QTest::addColumn<QString>("body");
        QTest::newRow("success") << -1 << 0 << false << 200 << "{}";
        QTest::newRow("refused") << int(Api::Error::Kind::Http) << 403 << false << 403 << "server";
        // An HTTP error with status 0 never got an answer, so it is reported like a lost
        // connection and its own message is not used.
        QTest::newRow("bad path") << int(Api::Error::Kind::Http) << 0 << false << 0 << PgApi::kNoReach;
        QTest::newRow("timed out") << int(Api::Error::Kind::Transport) << 0 << true << 0 << PgApi::kTimedOut;
        QTest::newRow("no connection") << int(Api::Error::Kind::Transport) << 0 << false << 0 << PgApi::kNoReach;
        QTest::newRow("body not serialisable") << int(Api::Error::Kind::Encoding) << 0 << false << 0 << PgApi::kNoReach;
    }

    void envFromOutcomes()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(bool, timedOut);
        QFETCH(int, envStatus);
        QFETCH(QString, body);
        // Each error carries the message "server", so the table can show that it comes through for
        // the refused request and is replaced in the other failures.
        const Api::Result result =
            kind < 0 ? Api::Result(QByteArray("{}"))
                     : Api::Result(std::unexpected(Api::Error{
                           static_cast<Api::Error::Kind>(kind), {status, QStringLiteral("server")}, {}, timedOut}));
        const PgEnv env = PgApi::envFrom(result);
        QCOMPARE(env.status, envStatus);
        QCOMPARE(env.ok, kind < 0);
        QCOMPARE(env.text(), body);
    }

    void invalidUtf8IsEmpty()
    {
        // 0xFF and 0xFE never occur in UTF-8, and 0x80 cannot start a character. The text is then
        // empty instead of filled with replacement characters, while the reply still counts as a
        // success.
        const PgEnv env = PgApi::envFrom(Api::Result(QByteArray("\xff\xfe\x80")));
        QVERIFY(env.ok);
        QCOMPARE(env.text(), QString());
    }

    void openHandsValidAddressesToTheDesktop()
    {
        FakeWorkspace fake;
        PgOpen::url(fake, QString());
        // Has a blank in the host and "%zz", which is no hex escape. Such an address is dropped
        // without a call to the workspace, like the empty one before it.
        PgOpen::url(fake, QStringLiteral("http://exa mple.test/%zz"));
        QVERIFY(fake.opened.isEmpty());
        PgOpen::url(fake, QStringLiteral("https://tandro.app/book/maya/parent-meeting"));
        // Compares the whole list, so the valid address must be handed over exactly once.
        QCOMPARE(fake.opened, QList<QUrl>{QUrl(QStringLiteral("https://tandro.app/book/maya/parent-meeting"))});
    }

    // The dash is written as an escape, so the check does not depend on how this source is
    // encoded. The blanks on both sides are part of what is required.
    void noReachSentenceHasAnEmDash() { QVERIFY(PgApi::kNoReach.contains(QStringLiteral(" \u2014 "))); }
};

TANDRO_TEST_MAIN_CORE(TestPgJson)
#include "tst_pg_json.moc"
