/*
 * Runs the built app as child processes and judges them from outside, by the local socket they
 * answer on and the log text they add. Each test first counts the start lines already in the log,
 * then waits until the socket answers and the count has grown by the expected number. The shared
 * check then launches one more process with a link and reads just the log text added since. The
 * socket and log paths are worked out in the test process, so both sides must arrive at the same
 * ones.
 */
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString kLink = QStringLiteral("tandro:join?id=123-456-7890&name=Ann");

// The name ends in the effective user id, for example ".1000" for uid 1000, and has to match the
// path the app listens on.
QString socketPath()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/com.tandro.mac.secondStart.") +
           QString::number(geteuid());
}

// Connecting is the real test for a living owner, since a socket file can outlast its process. The
// probe waits at most 200 ms.
bool socketAnswers()
{
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

QString logText()
{
    QFile file(TdxPaths::logFile());
    // A log that can't be opened reads as empty, so the start count is then 0 and not an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

qsizetype startLines()
{
    return logText().count(QStringLiteral("start: Tandro for"));
}

// A copy holds the channel and has run its launch.
bool launched(qsizetype starts)
{
    return socketAnswers() && startLines() == starts;
}

} // namespace

// Two real processes of the app: a second start hands its link to the first and ends with
// status 0; a socket left behind by a killed copy does not stop the next start.
class TestHandOff : public QObject
{
    Q_OBJECT

    QProcessEnvironment m_env;

    std::unique_ptr<QProcess> start(const QStringList &args)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(TANDRO_APP), args);
        return process;
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        // A polite request first, with 5 s to honour it; only then a kill, so that no copy keeps
        // the socket when the next test starts.
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    // A second start with the link: it ends with 0 and the running copy routes the link.
    void secondStartHandsTo(QProcess &running)
    {
        // Counted in characters of the decoded text, not in bytes, which is what mid(before) needs
        // below.
        const qsizetype before = logText().size();
        std::unique_ptr<QProcess> second = start({kLink});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(running.state() == QProcess::Running);
        const QString handed = QStringLiteral("start: Tandro is already running (pid %1) - the link was handed to it; "
                                              "this copy ends")
                                   .arg(running.processId());
        // The end of the second process doesn't prove that the first has handled the link, so the
        // log is polled. The id 123-456-7890 is logged without its dashes.
        QVERIFY(TestEnv::waitFor([&] { return logText().mid(before).contains(u"meeting 1234567890"); }, 10000));
        const QString added = logText().mid(before);
        QVERIFY2(added.contains(handed), qPrintable(added));
        QVERIFY2(added.contains(QStringLiteral("deeplink: ")), qPrintable(added));
        // The second copy never got as far as its own start line.
        QVERIFY2(!added.contains(QStringLiteral("start: Tandro for")), qPrintable(added));
    }

private slots:
    void initTestCase()
    {
        m_env = QProcessEnvironment::systemEnvironment();
        // The children start from a copy of this process's environment, so variables set for the
        // test run would otherwise reach them.
        m_env.remove(QStringLiteral("TDX_MULTI"));
        m_env.remove(QStringLiteral("TDX_SMOKE"));
        m_env.remove(QStringLiteral("TDX_SHOT"));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("TANDRO_API_BASE"), QStringLiteral("http://127.0.0.1:9/v1"));
        QVERIFY(QFile::exists(QStringLiteral(TANDRO_APP)));
    }

    void secondStartHandsOver()
    {
        const qsizetype starts = startLines();
        std::unique_ptr<QProcess> first = start({});
        QVERIFY(first->waitForStarted(5000));
        QVERIFY(TestEnv::waitFor([&] { return launched(starts + 1); }, 15000));
        // A failed check inside returns from that helper alone, so stop still runs.
        secondStartHandsTo(*first);
        stop(*first);
    }

    void staleSocketDoesNotBlock()
    {
        const qsizetype starts = startLines();
        std::unique_ptr<QProcess> first = start({});
        QVERIFY(first->waitForStarted(5000));
        QVERIFY(TestEnv::waitFor([&] { return launched(starts + 1); }, 15000));
        ::kill(pid_t(first->processId()), SIGKILL);
        // SIGKILL can't be caught, so the process had no chance to remove its socket.
        QVERIFY(first->waitForFinished(5000));
        QVERIFY(QFile::exists(socketPath())); // left behind
        QVERIFY(!socketAnswers());

        std::unique_ptr<QProcess> next = start({});
        QVERIFY(next->waitForStarted(5000));
        // The killed copy wrote one start line and this one writes another, hence starts + 2.
        QVERIFY(TestEnv::waitFor([&] { return launched(starts + 2); }, 15000));
        QVERIFY(next->state() == QProcess::Running);
        secondStartHandsTo(*next);
        stop(*next);
    }
};

TANDRO_TEST_MAIN_CORE(TestHandOff)
#include "tst_hand_off.moc"
