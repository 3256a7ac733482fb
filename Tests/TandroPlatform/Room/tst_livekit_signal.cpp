// The C++ signalling client against a real tandro-room: join on /rtc/v1 and by fallback to
// /rtc, refusals with their reason, participant updates, pings, leave and the rejoin request.

#include "LkSignalClient.h"
#include "LkTestServer.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

using tandro::livekit::LkSignalClient;

namespace {

// Signs with the server's own secret unless told otherwise. A negative ttl gives a token that has
// already expired, as refused_data uses.
QString token(const QString &identity, const QByteArray &secret = LkTestServer::kSecret, qint64 ttl = 600)
{
    return LkTestServer::token(identity, secret, ttl);
}

// A client's token source that always gives the same token.
std::function<QString()> fixed(const QString &token)
{
    // The lambda holds its own copy of the string, so the client may ask for the token at any
    // time, and again, after the caller's string is gone.
    return [token] { return token; };
}

::livekit::JoinRequest joinRequest()
{
    ::livekit::JoinRequest r;
    // The one request that every test starts from. rejoinAsked() adds the resume fields to its
    // copy.
    r.mutable_client_info()->set_sdk(::livekit::ClientInfo::CPP);
    r.mutable_client_info()->set_protocol(16);
    r.mutable_client_info()->set_version("2.0.0");
    r.mutable_connection_settings()->set_auto_subscribe(true);
    return r;
}

} // namespace

// QtTest runs init() before each test and each data row. The warning rule set there lasts for one
// test only, which is why it is not set once for the whole class.
class TstLiveKitSignal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The client connects to its socket's signals by name: a name the socket lacks is only a
    // warning from Qt, and would leave the client deaf to that signal.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect"))); }
    void join_data();
    void join();
    void refused_data();
    void refused();
    void updatesPingsAndLeave();
    void rejoinAsked();
    void untrustedCertificate();
};

void TstLiveKitSignal::join_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("v1");
    QTest::newRow("v1") << QStringList{} << true;
    // With v1 off the client is given the same address and has to find the older path by itself.
    QTest::newRow("v1 off falls back to /rtc") << QStringList{"--no-v1"} << false;
}

void TstLiveKitSignal::join()
{
    QFETCH(QStringList, args);
    QFETCH(bool, v1);
    LkTestServer server(args);
    QVERIFY(server.url().isValid());
    LkSignalClient client(fixed(token("alice")));
    // Both spies are in place before the client connects, so an outcome that comes early is still
    // recorded.
    QSignalSpy joined(&client, &LkSignalClient::joined);
    QSignalSpy failed(&client, &LkSignalClient::failed);
    QElapsedTimer clock;
    clock.start();
    client.connectTo(server.url(), joinRequest());
    QVERIFY(joined.wait(10000));
    qInfo("signalling join took %lld ms", static_cast<long long>(clock.elapsed()));
    // On the fallback row the first path is turned down. That must stay inside the client and not
    // reach the caller as a failure.
    QCOMPARE(failed.count(), 0);
    const auto response = joined.first().first().value<::livekit::JoinResponse>();
    QCOMPARE(QString::fromStdString(response.participant().identity()), QStringLiteral("alice"));
    QCOMPARE(QString::fromStdString(response.room().name()), QStringLiteral("lesson"));
    // The two paths differ in the answer: subscriber_primary is false on v1 and true on /rtc.
    // Together with usesV1() this shows which path was really taken, from the server's side and
    // from the client's.
    QCOMPARE(response.subscriber_primary(), !v1);
    QCOMPARE(client.usesV1(), v1);
}

void TstLiveKitSignal::refused_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("reason");
    // The reason is compared as exact text, so the client has to pass on the server's explanation
    // unchanged.
    QTest::newRow("bad signature") << token("alice", "not-the-secret-at-all-0123456") << "invalid token signature";
    QTest::newRow("expired") << token("alice", LkTestServer::kSecret, -100) << "token has expired";
}

void TstLiveKitSignal::refused()
{
    // This local hides the helper function of the same name, so fixed(token) below receives the
    // fetched string.
    QFETCH(QString, token);
    QFETCH(QString, reason);
    LkTestServer server;
    LkSignalClient client(fixed(token));
    QSignalSpy failed(&client, &LkSignalClient::failed);
    client.connectTo(server.url(), joinRequest());
    QVERIFY(failed.wait(10000));
    // Both rows must give Unauthorized and not a network error: a caller can then tell a bad token
    // from a server it cannot reach.
    QCOMPARE(failed.first().at(0).value<LkSignalClient::Error>(), LkSignalClient::Error::Unauthorized);
    QCOMPARE(failed.first().at(1).toString(), reason);
}

void TstLiveKitSignal::updatesPingsAndLeave()
{
    // Short ping settings, so that the answers arrive well within the 5 seconds that seen() waits.
    LkTestServer server({"--ping-interval", "1", "--ping-timeout", "3"});
    LkSignalClient alice(fixed(token("alice"))), bob(fixed(token("bob")));
    QSignalSpy aliceJoined(&alice, &LkSignalClient::joined);
    QSignalSpy aliceMessages(&alice, &LkSignalClient::message);
    alice.connectTo(server.url(), joinRequest());
    QVERIFY(aliceJoined.wait(10000));
    QSignalSpy bobJoined(&bob, &LkSignalClient::joined);
    bob.connectTo(server.url(), joinRequest());
    QVERIFY(bobJoined.wait(10000));
    // Alice is already in the room, so bob's own join answer has to list her.
    QCOMPARE(bobJoined.first().first().value<::livekit::JoinResponse>().other_participants_size(), 1);

    // Searches all messages alice has received since she connected, not just new ones, and waits
    // up to 5 seconds for a match. An answer that came before the call counts too, so the order of
    // the checks need not follow the order of arrival.
    auto seen = [&](auto pred) {
        return TestEnv::waitFor(
            [&] {
                for (const auto &args : aliceMessages)
                    if (pred(args.first().template value<::livekit::SignalResponse>()))
                        return true;
                return false;
            },
            5000);
    };
    QVERIFY(seen([](const ::livekit::SignalResponse &r) {
        return r.has_update() && r.update().participants(0).identity() == "bob";
    }));
    // Both kinds of ping are answered.
    QVERIFY(seen([](const ::livekit::SignalResponse &r) { return r.has_pong(); }));
    QVERIFY(seen([](const ::livekit::SignalResponse &r) {
        // Zero is what protobuf gives for a field that was not set, so a value above it shows that
        // the answer carries the time of a ping.
        return r.has_pong_resp() && r.pong_resp().last_ping_timestamp() > 0;
    }));

    bob.sendLeave();
    QVERIFY(seen([](const ::livekit::SignalResponse &r) {
        // The state has to be part of the test: the update that announced bob is still in the list
        // and would match on his identity alone.
        return r.has_update() && r.update().participants(0).identity() == "bob" &&
               r.update().participants(0).state() == ::livekit::ParticipantInfo::DISCONNECTED;
    }));
}

void TstLiveKitSignal::rejoinAsked()
{
    // A resume the server cannot honour comes back as leave{RECONNECT}: the caller rejoins in full.
    LkTestServer server;
    LkSignalClient client(fixed(token("alice")));
    QSignalSpy messages(&client, &LkSignalClient::message);
    auto request = joinRequest();
    request.set_reconnect(true);
    // The server has just started with an empty room, so no participant with this sid can exist
    // and there is nothing to resume.
    request.set_participant_sid("PA_gone");
    client.connectTo(server.url(), request);
    QVERIFY(TestEnv::waitFor(
        [&] {
            // Other messages may come before the leave, so every one is looked at and not just the
            // first.
            for (const auto &args : messages) {
                const auto r = args.first().value<::livekit::SignalResponse>();
                if (r.has_leave() && r.leave().action() == ::livekit::LeaveRequest::RECONNECT)
                    return true;
            }
            return false;
        },
        10000));
}

TANDRO_TEST_MAIN_CORE(TstLiveKitSignal)
// wss:// keeps the system's certificate checks: a self-signed server is refused, saying why.
void TstLiveKitSignal::untrustedCertificate()
{
    // A Qt build without TLS cannot run this test, and that is no fault of the client, so it is
    // skipped.
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess openssl;
    // Makes a key and a certificate signed by that same key, valid for one day. The -nodes option
    // leaves the key unencrypted, so it loads below without a passphrase. The files go when the
    // temporary directory does.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), dir.filePath(QStringLiteral("cert.pem"))});
    // Unlike missing TLS support, a missing or failing openssl command fails the test.
    QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
    QFile certFile(dir.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    // A bare TLS listener is enough, with no room server behind it: the client must give up during
    // the handshake, before any signalling. It lives on this thread, so the event loop that runs
    // in failed.wait() serves both ends.
    QSslServer server;
    server.setSslConfiguration(tls);
    QVERIFY(server.listen(QHostAddress::LocalHost));

    LkSignalClient client(fixed(token("alice")));
    QSignalSpy failed(&client, &LkSignalClient::failed);
    // listen() was given no port, so the system picked a free one and the address is built from
    // it.
    client.connectTo(QUrl(QStringLiteral("wss://127.0.0.1:%1").arg(server.serverPort())), joinRequest());
    QVERIFY(failed.wait(15000));
    // A refused certificate counts as a network error and not as Unauthorized, since the token was
    // never judged.
    QCOMPARE(failed.first().at(0).value<LkSignalClient::Error>(), LkSignalClient::Error::Network);
    const QString text = failed.first().at(1).toString();
    QVERIFY2(text.startsWith(QLatin1String("The room server's certificate is not trusted: ")), qPrintable(text));
    // TLS libraries write this both with and without the hyphen, so either spelling is accepted.
    QVERIFY2(text.contains(QLatin1String("self signed"), Qt::CaseInsensitive) ||
                 text.contains(QLatin1String("self-signed"), Qt::CaseInsensitive),
             qPrintable(text));
}

#include "tst_livekit_signal.moc"
