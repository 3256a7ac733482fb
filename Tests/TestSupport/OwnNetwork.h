#pragma once
// A test in a network namespace of its own (netns-run.sh), where it may drop UDP on loopback
// without touching anything outside it.

#include "TestEnv.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTest>

#include <unistd.h>

#include <vector>

namespace OwnNetwork {

// Runs this test again inside its namespace (the script comes back with TANDRO_IN_NETNS=1);
// returns only there.
inline void enter(const char *netnsRun, int argc, char *argv[])
{
    if (qgetenv("TANDRO_IN_NETNS") == "1")
        return;
    std::vector<char *> args{const_cast<char *>(netnsRun), argv[0]};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    ::execv(netnsRun, args.data());
    qFatal("could not run %s", netnsRun);
}

// Runs an nft script in the test's own network namespace; true when nft took all of it.
inline bool nftScript(const QByteArray &script)
{
    QProcess p;
    p.start(QStringLiteral("nft"), {QStringLiteral("-f"), QStringLiteral("-")});
    if (!p.waitForStarted(3000))
        return false;
    p.write(script);
    p.closeWriteChannel();
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Drops UDP packets in the namespace while it lives: signalling (TCP) passes, media cannot. Or,
// `dataOnly`, only DTLS application data (records of content type 23): ICE, the DTLS handshake
// and SRTP pass, so media comes up, while the SCTP of the data channels never gets through.
class UdpBlocked
{
public:
    UdpBlocked() = default;
    UdpBlocked(const UdpBlocked &) = delete;
    UdpBlocked &operator=(const UdpBlocked &) = delete;
    bool start(bool dataOnly = false)
    {
        m_on = nft(QByteArray("add table ip tdx_no_media\n"
                              "add chain ip tdx_no_media out { type filter hook output priority 0; }\n"
                              "add rule ip tdx_no_media out meta l4proto udp ") +
                   (dataOnly ? "@th,64,8 0x17 drop\n" : "drop\n"));
        return m_on;
    }
    ~UdpBlocked()
    {
        if (m_on)
            nft("delete table ip tdx_no_media\n");
    }

private:
    static bool nft(const QByteArray &script) { return nftScript(script); }
    bool m_on = false;
};

} // namespace OwnNetwork

// TANDRO_TEST_MAIN_CORE's main, run inside the namespace that the script `netnsRun` makes.
#define TANDRO_TEST_MAIN_OWN_NETWORK(TestObject, netnsRun)                                                             \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        OwnNetwork::enter(netnsRun, argc, argv);                                                                       \
        TestEnv::isolateHome();                                                                                        \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
