/*
 * Plays the browser against a ShSocialLoopback living in the same thread. capture() starts a wait
 * and leaves it running, sendRaw() then connects to the bound port and collects the raw reply, and
 * the test compares both the HTTP answer and what the wait stored. The order matters: open() comes
 * first, since the port exists only after it, and a wait must be running before a request is sent,
 * because nothing is answered otherwise. TestEnv::waitFor() lets events through while a test
 * waits, so the listener and the client can both make progress.
 */
#include "ShSocialLoopback.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>

// Qt Test stores column values as QVariant, so the enum has to be known to the meta type system
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(ShLoopbackResult::Kind)

namespace {

// It consists of letters and digits only, so it can go into a query without percent-encoding.
const QString kState = QStringLiteral("Zm9vYmFyYmF6cXV4cXV1eDEyMzQ1Njc4");
// The address ends in "result=", and the listener completes it with one word: a good code leads to
// "ok", a refused one to "error".
const QString kDone = QStringLiteral("http://127.0.0.1:9/v1/auth/desktop/done?result=");
const QByteArray kCode = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcd"; // 42, see code43()

// One character more than kCode gives 43, the length at which a code is accepted; the rows with 42
// and 44 sit on either side of it.
QByteArray code43()
{
    return kCode + "e";
}

using Outcome = std::shared_ptr<std::optional<ShLoopbackResult>>;

// Runs a wait in the background; its result lands in shared storage, which outlives a test
// function that ends before the wait does.
Outcome capture(ShSocialLoopback &loop, int ms, const QString &state)
{
    auto out = std::make_shared<std::optional<ShLoopbackResult>>();
    // The lambda captures nothing, because it is destroyed at the end of this statement while its
    // coroutine goes on. State and storage are passed by value and so live in the coroutine's
    // frame. The listener is only a reference, which is not touched again once wait() has
    // returned. A QCoro task starts at once and keeps running after the returned task object is
    // dropped.
    [](ShSocialLoopback &l, int timeout, QString s, Outcome store) -> QCoro::Task<> {
        *store = co_await l.wait(timeout, s, kDone);
    }(loop, ms, state, out);
    return out;
}

struct RawReply
{
    QByteArray bytes;
    bool connected = false;
    bool closed = false;

    // For "HTTP/1.1 302 Found" the first 9 characters, "HTTP/1.1 ", are cut and "302 Found"
    // remains. An empty reply gives an empty status.
    QByteArray statusLine() const { return bytes.left(bytes.indexOf("\r\n")).mid(9); }
    QByteArray header(const QByteArray &name) const
    {
        const QByteArray head = bytes.left(bytes.indexOf("\r\n\r\n"));
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // trimmed() removes below. Names are compared in lower case, as HTTP header names have no
        // case.
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ": "))
                return line.mid(name.size() + 2).trimmed();
        }
        // A missing header reads as empty, which is how the rows without a redirect check that no
        // Location was sent.
        return {};
    }
    QByteArray body() const
    {
        const qsizetype at = bytes.indexOf("\r\n\r\n");
        return at < 0 ? QByteArray() : bytes.mid(at + 4);
    }
};

// Sends raw bytes and collects what comes back until the listener closes or the time is up.
RawReply sendRaw(quint16 port, const QByteArray &request, int ms = 5000,
                 const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
{
    RawReply reply;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply.bytes += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { reply.closed = true; });
    socket.connectToHost(address, port);
    // This does not need the listener's code to run: the system completes a TCP connection to a
    // listening port by itself.
    reply.connected = socket.waitForConnected(2000);
    if (!reply.connected)
        return reply;
    // An empty request opens the connection and then stays silent, as a client would that never
    // sends anything.
    if (!request.isEmpty())
        socket.write(request);
    TestEnv::waitFor([&] { return reply.closed; }, ms);
    return reply;
}

QByteArray get(const QByteArray &target)
{
    // The final empty line ends the head; requests that must be malformed are written out by hand
    // instead.
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

} // namespace

// The loopback listener: what it answers to which request, and how its waits end.
class TestAuthLoopback : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        const QByteArray s = kState.toLatin1();
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("bodyLength");
        // Tells whether the request ends the wait. Where it is false, kind and value are only
        // fillers, which requests() does not compare.
        QTest::addColumn<bool>("ends");
        QTest::addColumn<ShLoopbackResult::Kind>("kind");
        QTest::addColumn<QString>("value");
        using K = ShLoopbackResult::Kind;
        const QString ok = kDone + QStringLiteral("ok");
        const QString error = kDone + QStringLiteral("error");

        // The redirect body has 273 bytes in every row, whether the address ends in "ok", "error"
        // or "signup_closed", so its length does not depend on the target.
        QTest::newRow("code") << kState << get("/callback?state=" + s + "&code=" + code43()) << QByteArray("302 Found")
                              << ok << 273 << true << K::code << QString::fromLatin1(code43());
        // With the right state a bad code still ends the wait, as an error. This row and the next
        // two break one condition each: too short, too long, and 43 long but with a character that
        // is not accepted.
        QTest::newRow("code of 42") << kState << get("/callback?state=" + s + "&code=" + kCode)
                                    << QByteArray("302 Found") << error << 273 << true << K::error
                                    << QStringLiteral("error");
        QTest::newRow("code of 44") << kState << get("/callback?state=" + s + "&code=" + code43() + "f")
                                    << QByteArray("302 Found") << error << 273 << true << K::error
                                    << QStringLiteral("error");
        QTest::newRow("code with a dot") << kState << get("/callback?state=" + s + "&code=" + kCode + ".")
                                         << QByteArray("302 Found") << error << 273 << true << K::error
                                         << QStringLiteral("error");
        // A well-formed error word is passed on unchanged, both to the redirect and to the waiting
        // caller.
        QTest::newRow("error code") << kState << get("/callback?state=" + s + "&error=signup_closed")
                                    << QByteArray("302 Found") << kDone + QStringLiteral("signup_closed") << 273 << true
                                    << K::error << QStringLiteral("signup_closed");
        // From here on the error words are refused for their form and replaced by the plain
        // "error": a capital, 41 characters, and characters outside the accepted set.
        QTest::newRow("error with a capital")
            << kState << get("/callback?state=" + s + "&error=Cancelled") << QByteArray("302 Found") << error << 273
            << true << K::error << QStringLiteral("error");
        QTest::newRow("error of 41") << kState << get("/callback?state=" + s + "&error=" + QByteArray(41, 'x'))
                                     << QByteArray("302 Found") << error << 273 << true << K::error
                                     << QStringLiteral("error");
        // Decoded, %0D%0A is a line break, which would start a header of its own if it were copied
        // into Location.
        QTest::newRow("error into header")
            << kState << get("/callback?state=" + s + "&error=x%0D%0ASet-Cookie:a") << QByteArray("302 Found") << error
            << 273 << true << K::error << QStringLiteral("error");
        // The query follows the form encoding, in which a plus stands for a blank. The next row
        // shows the other half: %2B is the way to send a real plus.
        QTest::newRow("plus is a blank") << QStringLiteral("a b") << get("/callback?state=a+b&code=" + code43())
                                         << QByteArray("302 Found") << ok << 273 << true << K::code
                                         << QString::fromLatin1(code43());
        QTest::newRow("encoded plus") << QStringLiteral("a+b") << get("/callback?state=a%2Bb&code=" + code43())
                                      << QByteArray("302 Found") << ok << 273 << true << K::code
                                      << QString::fromLatin1(code43());
        // Of a repeated parameter the first one counts. The row "later state ignored" is its
        // mirror image, with the right state in second place.
        QTest::newRow("first state wins")
            << kState << get("/callback?state=" + s + "&state=other&code=" + code43()) << QByteArray("302 Found") << ok
            << 273 << true << K::code << QString::fromLatin1(code43());
        // This head has 9000 bytes of padding and no closing empty line, yet the request line at
        // its start is enough for an answer.
        QTest::newRow("long head is cut")
            << kState
            << "GET /callback?state=" + s + "&code=" + code43() + " HTTP/1.1\r\nX-Pad: " + QByteArray(9000, 'a')
            << QByteArray("302 Found") << ok << 273 << true << K::code << QString::fromLatin1(code43());

        // The code is valid in these rows, so the 400 comes from the state alone. The wait must
        // survive it, or any stray request could end a sign-in.
        QTest::newRow("wrong state") << kState << get("/callback?state=other&code=" + code43())
                                     << QByteArray("400 Bad Request") << QString() << 297 << false << K::failed
                                     << QString();
        QTest::newRow("missing state") << kState << get("/callback?code=" + code43()) << QByteArray("400 Bad Request")
                                       << QString() << 297 << false << K::failed << QString();
        QTest::newRow("later state ignored")
            << kState << get("/callback?state=other&state=" + s + "&code=" + code43()) << QByteArray("400 Bad Request")
            << QString() << 297 << false << K::failed << QString();
        // Sent and expected text are the same here, but "%zz" is no valid escape, so the parameter
        // must not match.
        QTest::newRow("bad percent never matches")
            << QStringLiteral("%zz") << get("/callback?state=%zz&code=" + code43()) << QByteArray("400 Bad Request")
            << QString() << 297 << false << K::failed << QString();
        // Two empty states would be equal; without an expected state no request may be accepted.
        QTest::newRow("no expected state")
            << QString() << get("/callback?state=&code=" + code43()) << QByteArray("400 Bad Request") << QString()
            << 297 << false << K::failed << QString();
        // Method and path are compared exactly. The state is right here, and still the answer is
        // 404 and not 400, so the state does not decide for other targets.
        QTest::newRow("lower-case method")
            << kState << QByteArray("get /callback?state=" + s + " HTTP/1.1\r\n\r\n") << QByteArray("404 Not Found")
            << QString() << 224 << false << K::failed << QString();
        QTest::newRow("capital in path") << kState << get("/Callback?state=" + s + "&code=" + code43())
                                         << QByteArray("404 Not Found") << QString() << 224 << false << K::failed
                                         << QString();
        QTest::newRow("trailing slash") << kState << get("/callback/?state=" + s + "&code=" + code43())
                                        << QByteArray("404 Not Found") << QString() << 224 << false << K::failed
                                        << QString();
        QTest::newRow("two blanks") << kState << QByteArray("GET  /callback?state=" + s + " HTTP/1.1\r\n\r\n")
                                    << QByteArray("404 Not Found") << QString() << 224 << false << K::failed
                                    << QString();
        QTest::newRow("site icon") << kState << get("/favicon.ico") << QByteArray("404 Not Found") << QString() << 224
                                   << false << K::failed << QString();
        QTest::newRow("post") << kState << QByteArray("POST /callback?state=" + s + " HTTP/1.1\r\n\r\n")
                              << QByteArray("404 Not Found") << QString() << 224 << false << K::failed << QString();
        // The line has a method and a path but no version. Such a connection is closed without a
        // single byte, which the empty status stands for.
        QTest::newRow("request line too short") << kState << QByteArray("GET /callback\r\n\r\n") << QByteArray()
                                                << QString() << 0 << false << K::failed << QString();
    }

    void requests()
    {
        QFETCH(QString, expected);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QFETCH(QString, location);
        QFETCH(int, bodyLength);
        QFETCH(bool, ends);
        QFETCH(ShLoopbackResult::Kind, kind);
        QFETCH(QString, value);

        ShSocialLoopback loop;
        QVERIFY(loop.open());
        // The wait has to be running before the request goes out. Its 10 seconds outlast the 5
        // that sendRaw() allows, so it does not time out in between.
        const Outcome outcome = capture(loop, 10000, expected);

        const RawReply reply = sendRaw(loop.boundPort(), request);
        QVERIFY(reply.connected);
        QVERIFY(reply.closed);
        QCOMPARE(reply.statusLine(), status);
        if (!status.isEmpty()) {
            QCOMPARE(QString::fromUtf8(reply.header("Location")), location);
            QCOMPARE(reply.body().size(), bodyLength);
            QCOMPARE(reply.header("Content-Length").toInt(), bodyLength);
            QCOMPARE(reply.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
            QCOMPARE(reply.header("Cache-Control"), QByteArray("no-store"));
            QCOMPARE(reply.header("Referrer-Policy"), QByteArray("no-referrer"));
        }

        if (ends) {
            QVERIFY(TestEnv::waitFor([&] { return outcome->has_value(); }, 2000));
            QCOMPARE((*outcome)->kind, kind);
            // Only the field that belongs to the kind is filled; the other one must stay empty.
            QCOMPARE((*outcome)->code, kind == ShLoopbackResult::Kind::code ? value : QString());
            QCOMPARE((*outcome)->error, kind == ShLoopbackResult::Kind::error ? value : QString());
            return;
        }
        // The wait goes on: a matching request still ends it.
        QVERIFY(!outcome->has_value());
        // With no expected state there is no request that could end this wait. It ends when the
        // listener is destroyed, and its late result goes to the storage that capture() shares.
        if (expected.isEmpty())
            return;
        // The state is encoded so that it decodes to exactly the expected text: "%zz" is sent as
        // "%25zz", and "a b" would travel as "a%20b".
        const QByteArray state = QUrl::toPercentEncoding(expected);
        const RawReply good = sendRaw(loop.boundPort(), get("/callback?state=" + state + "&code=" + code43()));
        QCOMPARE(good.statusLine(), QByteArray("302 Found"));
        QVERIFY(TestEnv::waitFor([&] { return outcome->has_value(); }, 2000));
        QCOMPARE((*outcome)->kind, ShLoopbackResult::Kind::code);
    }

    void silentClientIsDroppedAndTheWaitGoesOn()
    {
        ShSocialLoopback loop;
        QVERIFY(loop.open());
        const Outcome outcome = capture(loop, 15000, kState);

        QElapsedTimer timer;
        timer.start();
        // The times build on each other: the listener's limit for one connection must stay below
        // these 6000 ms, and the wait of 15000 ms must outlast both. Raising kConnectionMs may
        // mean raising the other two.
        const RawReply silent = sendRaw(loop.boundPort(), {}, 6000);
        QVERIFY(silent.closed);
        QVERIFY(silent.bytes.isEmpty());
        // The 200 ms are slack for a timer that fires a little early.
        QVERIFY2(timer.elapsed() >= ShSocialLoopback::kConnectionMs - 200,
                 qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!outcome->has_value());

        const RawReply good =
            sendRaw(loop.boundPort(), get("/callback?state=" + kState.toLatin1() + "&code=" + code43()));
        QCOMPARE(good.statusLine(), QByteArray("302 Found"));
        QVERIFY(TestEnv::waitFor([&] { return outcome->has_value(); }, 2000));
        QCOMPARE((*outcome)->kind, ShLoopbackResult::Kind::code);
    }

    void waitEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<ShLoopbackResult::Kind>("kind");
        QTest::newRow("time-out") << QStringLiteral("timeout") << ShLoopbackResult::Kind::timeout;
        QTest::newRow("no time at all") << QStringLiteral("zero") << ShLoopbackResult::Kind::timeout;
        QTest::newRow("cancel before the wait") << QStringLiteral("cancel-first") << ShLoopbackResult::Kind::cancelled;
        QTest::newRow("cancel during the wait") << QStringLiteral("cancel") << ShLoopbackResult::Kind::cancelled;
        QTest::newRow("never opened") << QStringLiteral("closed") << ShLoopbackResult::Kind::failed;
        QTest::newRow("released while waiting") << QStringLiteral("release") << ShLoopbackResult::Kind::cancelled;
    }

    void waitEnds()
    {
        QFETCH(QString, how);
        QFETCH(ShLoopbackResult::Kind, kind);
        // Held by pointer so that the release case can destroy the listener in the middle of a
        // wait.
        auto loop = std::make_unique<ShSocialLoopback>();
        if (how != QLatin1String("closed"))
            QVERIFY(loop->open());
        // There is no wait yet at this point; the listener has to remember the call and end the
        // next wait with it.
        if (how == QLatin1String("cancel-first"))
            loop->cancel();

        QElapsedTimer timer;
        timer.start();
        // The zero case gets 0 ms and the time-out case 200. The others get 10000, so only what is
        // done to the listener can end them early.
        const Outcome outcome =
            capture(*loop, how == QLatin1String("zero") ? 0 : (how == QLatin1String("timeout") ? 200 : 10000), kState);
        // With the listener as context, the pending call is dropped if the listener goes first, so
        // the lambda does not run after this function has left.
        if (how == QLatin1String("cancel"))
            QTimer::singleShot(50, loop.get(), [&] { loop->cancel(); });
        if (how == QLatin1String("release"))
            QTimer::singleShot(50, loop.get(), [&] { loop.reset(); });

        QVERIFY(TestEnv::waitFor([&] { return outcome->has_value(); }, 3000));
        // The bound lies far below 10000 ms, which shows that a cancelled or released wait did not
        // simply run out.
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE((*outcome)->kind, kind);
        QVERIFY((*outcome)->code.isEmpty());
        QVERIFY((*outcome)->error.isEmpty());
        // The release case has left the pointer null. The prefix matches both "cancel" and
        // "cancel-first".
        if (loop && how.startsWith(QLatin1String("cancel"))) {
            // Cancelled stays cancelled.
            QCOMPARE(QCoro::waitFor(loop->wait(10000, kState, kDone)).kind, ShLoopbackResult::Kind::cancelled);
        }
    }

    void listensOnIpv4LoopbackOnly()
    {
        ShSocialLoopback loop;
        QVERIFY(loop.open());
        QVERIFY(loop.boundPort() >= 1024);
        const Outcome outcome = capture(loop, 10000, kState);
        // The port is the same, only the address family differs. The IPv4 connection on the next
        // line shows that the listener was alive while IPv6 was refused.
        QVERIFY(!sendRaw(loop.boundPort(), {}, 500, QHostAddress(QHostAddress::LocalHostIPv6)).connected);
        QVERIFY(sendRaw(loop.boundPort(), get("/x"), 2000).connected);
        loop.cancel();
    }

    void openAgainDropsTheOldSocket()
    {
        ShSocialLoopback loop;
        QVERIFY(loop.open());
        const quint16 first = loop.boundPort();
        QVERIFY(loop.open());
        const quint16 second = loop.boundPort();
        QVERIFY(second >= 1024);
        // The system may hand out the same number twice. The old port is then the live one, and a
        // refused connection cannot be expected.
        if (first != second)
            QVERIFY(!sendRaw(first, {}, 500).connected);
        // The wait starts only after the second open(), so the 404 below has to come from the new
        // socket.
        const Outcome outcome = capture(loop, 10000, kState);
        QCOMPARE(sendRaw(second, get("/x")).statusLine(), QByteArray("404 Not Found"));
        loop.cancel();
    }

    void requestAfterTheOutcomeIsNotServed()
    {
        auto loop = std::make_unique<ShSocialLoopback>();
        QVERIFY(loop->open());
        const quint16 port = loop->boundPort();
        const Outcome outcome = capture(*loop, 10000, kState);
        // Both connections send this same valid request, so the only difference between them is
        // whether a wait is running.
        const QByteArray request = get("/callback?state=" + kState.toLatin1() + "&code=" + code43());
        QCOMPARE(sendRaw(port, request).statusLine(), QByteArray("302 Found"));
        QVERIFY(TestEnv::waitFor([&] { return outcome->has_value(); }, 2000));

        // Nobody waits: the second request is left unanswered, then refused once the listener goes.
        QTcpSocket late;
        QByteArray answer;
        bool closed = false;
        connect(&late, &QTcpSocket::readyRead, this, [&] { answer += late.readAll(); });
        connect(&late, &QTcpSocket::disconnected, this, [&] { closed = true; });
        late.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        // Connecting still works, because the listening socket stays open after the outcome; only
        // the answer is held back.
        QVERIFY(late.waitForConnected(2000));
        late.write(request);
        // Half a second with neither data nor a close is taken as unanswered. The condition stops
        // at the first sign of either, so a reply fails the test at once.
        QVERIFY(!TestEnv::waitFor([&] { return closed || !answer.isEmpty(); }, 500));
        // Destroying the listener has to close the connection that is still pending, and it must
        // do so without sending a late answer.
        loop.reset();
        QVERIFY(TestEnv::waitFor([&] { return closed; }, 2000));
        QVERIFY(answer.isEmpty());
        QVERIFY(!sendRaw(port, request, 500).connected);
    }
};

TANDRO_TEST_MAIN_CORE(TestAuthLoopback)
#include "tst_auth_loopback.moc"
