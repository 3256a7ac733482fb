// A first join that cannot come up ends within 15 s with a reason the user can act on, and
// never tries again: a room address whose TCP connect nobody answers, a server that takes the
// connection and never answers the WebSocket upgrade, and a room whose media (UDP) cannot pass.
// A join whose media came up but whose data channels never open is not one without a path: it
// is given a peer's time more before it fails with its own reason.
// Runs in a network namespace of its own (netns-run.sh), where it may block UDP on loopback.

#include "OwnNetwork.h"
#include "RoomHarness.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace tandro::room;

namespace {

constexpr qint64 kFailWithinMs = 15000;
// The user's deadline of 14 s, then a peer's 15 s for data channels on media that is up.
constexpr qint64 kChannelsFailWithinMs = 30000;

enum class Fault { BlackHole, SilentServer, NoMediaPath, NoDataChannel };

// A loopback port whose accept queue is full and never read: the kernel drops every further SYN,
// so a connect to it hangs as one to a black-holed address does.
class BlackHole
{
public:
    BlackHole()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // With a backlog of 0 one finished handshake fills the queue.
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        if (!m_filler.waitForConnected(3000))
            m_port = 0;
    }
    ~BlackHole()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

// Takes every connection and never writes a byte.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                ++accepted;
                s->setParent(this);
            }
        });
    }
    int accepted = 0;
};

} // namespace

class TstLiveKitFirstJoin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The user's own deadline is what is measured here, never a loaded test run's longer one.
    void initTestCase() { qunsetenv("TANDRO_FIRST_JOIN_MS"); }
    void failsWithItsReason_data();
    void failsWithItsReason();
};

void TstLiveKitFirstJoin::failsWithItsReason_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("withinMs");
    const QString noAnswer = QStringLiteral("The meeting server did not answer.");
    const QString noPath = QStringLiteral("No network path to the meeting.");
    const QString noChannels = QStringLiteral("The meeting's data connection did not open.");
    QTest::newRow("black hole") << Fault::BlackHole << true << int(RoomErrorKind::TimedOut) << noAnswer
                                << kFailWithinMs;
    QTest::newRow("silent WebSocket server") << Fault::SilentServer << true << int(RoomErrorKind::TimedOut)
                                             << noAnswer << kFailWithinMs;
    QTest::newRow("no media path, /rtc/v1") << Fault::NoMediaPath << true << int(RoomErrorKind::Network) << noPath
                                            << kFailWithinMs;
    QTest::newRow("no media path, /rtc") << Fault::NoMediaPath << false << int(RoomErrorKind::Network) << noPath
                                         << kFailWithinMs;
    QTest::newRow("media up, no data channel, /rtc/v1")
        << Fault::NoDataChannel << true << int(RoomErrorKind::TimedOut) << noChannels << kChannelsFailWithinMs;
    QTest::newRow("media up, no data channel, /rtc")
        << Fault::NoDataChannel << false << int(RoomErrorKind::TimedOut) << noChannels << kChannelsFailWithinMs;
}

void TstLiveKitFirstJoin::failsWithItsReason()
{
    QFETCH(Fault, fault);
    QFETCH(bool, single);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(qint64, withinMs);

    RoomHarness h;
    std::unique_ptr<BlackHole> hole;
    std::unique_ptr<SilentServer> silent;
    OwnNetwork::UdpBlocked blocked;
    // Someone already in the room sees each seat the failing client takes.
    RoomMember host;
    QString url;
    switch (fault) {
    case Fault::BlackHole:
        hole = std::make_unique<BlackHole>();
        QVERIFY(hole->port());
        url = QStringLiteral("ws://127.0.0.1:%1").arg(hole->port());
        break;
    case Fault::SilentServer:
        silent = std::make_unique<SilentServer>();
        QVERIFY(silent->isListening());
        url = QStringLiteral("ws://127.0.0.1:%1").arg(silent->serverPort());
        break;
    case Fault::NoMediaPath:
    case Fault::NoDataChannel:
        QVERIFY(host.join(h, QStringLiteral("host"), single));
        QVERIFY2(blocked.start(fault == Fault::NoDataChannel), "nft could not block UDP");
        url = h.server().url().toString();
        break;
    }

    RoomMember alice;
    RoomOptions options;
    options.singlePeerConnection = single;
    QElapsedTimer clock;
    clock.start();
    const auto result = QCoro::waitFor(alice.room->connect(url, h.token(QStringLiteral("alice")), options));
    const qint64 took = clock.elapsed();
    QVERIFY(!result);
    qInfo("failed after %lld ms: %s", static_cast<long long>(took), qUtf8Printable(result.error().message));
    QCOMPARE(int(result.error().kind), kind);
    QCOMPARE(result.error().message, reason);
    QVERIFY2(took <= withinMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    QCOMPARE(alice.room->connectionState(), ConnectionState::Disconnected);
    // The one in the room sees the seat go at once, not at the server's timeouts: the ping's
    // comes 10 s at the earliest after the last ping (sent every 5 s), the departure's 20 s after
    // the socket goes. 8 s tells them apart on a busy machine too.
    if (fault == Fault::NoMediaPath || fault == Fault::NoDataChannel) {
        QVERIFY2(!host.log.only(QStringLiteral("joined:alice")).isEmpty(), qPrintable(host.log.lines.join(u' ')));
        QVERIFY2(TestEnv::waitFor([&] { return !host.log.only(QStringLiteral("left:alice")).isEmpty(); }, 8000),
                 qPrintable(host.log.lines.join(u' ')));
    }

    // It gave up for good: no reconnecting, no second seat, no further connection.
    const int acceptedThen = silent ? silent->accepted : 0;
    QTest::qWait(3000);
    QCOMPARE(alice.log.only(QStringLiteral("reconnect")), QStringList());
    if (silent) {
        QCOMPARE(silent->accepted, acceptedThen);
        // The upgrade, and at most the validate request after it.
        QVERIFY2(acceptedThen >= 1 && acceptedThen <= 2, qPrintable(QString::number(acceptedThen)));
    }
    if (fault == Fault::NoMediaPath || fault == Fault::NoDataChannel) {
        QVERIFY2(host.log.only(QStringLiteral("joined:alice")).size() <= 1, qPrintable(host.log.lines.join(u' ')));
        // It gave its seat back itself, rather than leaving the server to find it gone.
        QVERIFY2(h.server().log().contains(QStringLiteral("alice left (CLIENT_INITIATED)")),
                 qPrintable(h.server().log()));
    }
}

TANDRO_TEST_MAIN_OWN_NETWORK(TstLiveKitFirstJoin, TANDRO_NETNS_RUN)
#include "tst_livekit_first_join.moc"
