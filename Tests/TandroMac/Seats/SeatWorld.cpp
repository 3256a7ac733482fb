#include "SeatWorld.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QTime>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>

namespace {

// A loopback port free now, so the service can hand out the room's address before it starts.
// It is taken below the kernel's range for outgoing connections: between this probe and the
// server's own bind, no connection another test opens can be given it.
int freePort(int other = 0)
{
    int low = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly))
        low = QString::fromLatin1(range.readAll()).simplified().section(u' ', 0, 0).toInt();
    constexpr int from = 10000;
    if (low > from + 1000) {
        for (int i = 0; i < 50; ++i) {
            const int port = from + int(QRandomGenerator::global()->bounded(low - from));
            QTcpServer probe;
            if (port != other && probe.listen(QHostAddress::LocalHost, quint16(port)))
                return port;
        }
    }
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

void endWithTest(QProcess &proc)
{
    proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void stopProcess(QProcess &proc)
{
    if (proc.state() == QProcess::NotRunning)
        return;
    proc.terminate();
    if (!proc.waitForFinished(5000))
        proc.kill();
    proc.waitForFinished(2000);
}

} // namespace

SeatWorld::SeatWorld()
{
    // TANDRO_SEATS_KEEP=1 keeps the servers' database and logs for a look afterwards.
    if (qEnvironmentVariableIntValue("TANDRO_SEATS_KEEP") == 1) {
        m_dir.setAutoRemove(false);
        qInfo("seat servers: %s", qPrintable(m_dir.path()));
    }
}

SeatWorld::~SeatWorld()
{
    stopProcess(m_room);
    stopProcess(m_service);
}

bool SeatWorld::startProcess(QProcess &proc, const QString &program, const QStringList &args,
                             const QByteArray &readyLine, QString &value, const QString &name)
{
    // Output goes to a file the test reads, never into a buffer that grows with the run.
    const QString log =
        m_dir.filePath((name.isEmpty() ? QFileInfo(program).fileName() : name) + QStringLiteral(".log"));
    endWithTest(proc);
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.setStandardOutputFile(log);
    proc.start(program, args);
    QByteArray out;
    bool ready = false;
    TestEnv::waitFor(
        [&] {
            // A server that ended says so at once.
            if (proc.state() == QProcess::NotRunning)
                return true;
            QFile file(log);
            out = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const qsizetype at = out.indexOf(readyLine);
            if (at < 0 || out.indexOf('\n', at) < 0)
                return false;
            const qsizetype from = at + readyLine.size();
            value = QString::fromUtf8(out.mid(from, out.indexOf('\n', at) - from)).trimmed();
            ready = true;
            return true;
        },
        // A slow start on a loaded machine gets its time.
        60000);
    if (!ready) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            out = file.readAll();
        m_error = QStringLiteral("%1 did not start (%2): %3")
                      .arg(QFileInfo(program).fileName(),
                           proc.state() == QProcess::NotRunning ? proc.errorString() : QStringLiteral("no ready line in 60 s"),
                           QString::fromUtf8(out));
    }
    return ready;
}

bool SeatWorld::start()
{
    // The service seeds today's class a few minutes from now, and the tests read it on today's
    // agenda: a world started just before midnight would put it on tomorrow's, or see the day
    // turn under a running test. Such a world starts just after midnight instead (the seat
    // tests' timeouts leave room for the wait).
    const QTime now = QTime::currentTime();
    if (now >= QTime(23, 56)) {
        const int waitMs = now.msecsTo(QTime(23, 59, 59, 999)) + 3000;
        qInfo("seat world: waiting %d s for midnight, so that today's class stays today", waitMs / 1000);
        QThread::msleep(waitMs);
    }
    // A port found free can be taken by another test's server before ours binds it (the room
    // server starts only once the service has written its keys): both then start again, afresh,
    // on other ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce())
            return true;
        if (!m_error.contains(QLatin1String("EADDRINUSE")) && !m_error.contains(QLatin1String("cannot listen on")))
            return false;
        stopProcess(m_room);
        stopProcess(m_service);
        for (const QString &name : {QStringLiteral("room-keys.json"), QStringLiteral("demo.sqlite"),
                                   QStringLiteral("demo.sqlite-wal"), QStringLiteral("demo.sqlite-shm")})
            QFile::remove(m_dir.filePath(name));
    }
    return false;
}

bool SeatWorld::startOnce()
{
    const QString bin = QStringLiteral(TANDRO_BIN_DIR);
    const QString keys = m_dir.filePath(QStringLiteral("room-keys.json"));
    const int servicePort = freePort();
    const int roomPort = freePort(servicePort);
    m_servicePort = servicePort;
    m_roomPort = roomPort;
    m_roomStarts = 0;
    if (!servicePort || !roomPort) {
        m_error = QStringLiteral("no free loopback port");
        return false;
    }
    // The stand-in's join links go to itself, as the app's web links do.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TANDRO_WEB_BASE"), QStringLiteral("http://127.0.0.1:%1").arg(servicePort));
    m_service.setProcessEnvironment(env);
    QString program = bin + QStringLiteral("/tandro-service");
    const QString disk = m_dir.filePath(QStringLiteral("disk"));
    QStringList args{QStringLiteral("--port"),
                     QString::number(servicePort),
                     QStringLiteral("--db"),
                     (m_serviceDisk > 0 ? disk : m_dir.path()) + QStringLiteral("/demo.sqlite"),
                     QStringLiteral("--seed"),
                     QStringLiteral("demo"),
                     QStringLiteral("--room-keys-file"),
                     keys,
                     QStringLiteral("--room-url"),
                     QStringLiteral("ws://127.0.0.1:%1").arg(roomPort)};
    if (m_serviceDisk > 0) {
        QDir().mkpath(disk);
        args = QStringList{QStringLiteral("--mount"),
                           QStringLiteral("sh"),
                           QStringLiteral("-c"),
                           QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$0\" && exec \"$@\"").arg(m_serviceDisk),
                           disk,
                           program} +
               args;
        program = QStringLiteral("unshare");
    }
    if (!startProcess(m_service, program, args, "tandro-service: listening on ", m_apiBase,
                      QStringLiteral("tandro-service")))
        return false;
    m_webBase = m_apiBase.endsWith(QLatin1String("/v1")) ? m_apiBase.chopped(3) : m_apiBase;
    // The room server signs with the keys the service wrote.
    if (!TestEnv::waitFor([&] { return QFileInfo(keys).size() > 0; }, 10000)) {
        m_error = QStringLiteral("the service wrote no room keys");
        return false;
    }
    m_roomKeys = keys;
    m_roomPort = roomPort;
    return startProcess(m_room, bin + QStringLiteral("/tandro-room"),
                        {QStringLiteral("--keys-file"), keys, QStringLiteral("--port"), QString::number(roomPort),
                         QStringLiteral("--service-url"), QStringLiteral("http://127.0.0.1:%1").arg(servicePort)},
                        "tandro-room: listening on ", m_roomUrl);
}

bool SeatWorld::stopRoom()
{
    if (!m_roomPort || m_room.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("tandro-room is not running");
        return false;
    }
    m_room.terminate();
    if (!m_room.waitForFinished(15000)) {
        m_error = QStringLiteral("tandro-room did not end on SIGTERM in 15 s");
        m_room.kill();
        m_room.waitForFinished(2000);
        return false;
    }
    return true;
}

bool SeatWorld::startRoomAgain()
{
    if (!m_roomPort || m_room.state() != QProcess::NotRunning) {
        m_error = QStringLiteral("tandro-room was not stopped");
        return false;
    }
    // Each copy writes a log of its own; logs() shows the last, roomLog() all of them.
    const QString name = QStringLiteral("tandro-room-%1").arg(++m_roomStarts);
    QString url;
    // As it was started: the same keys, port and service.
    const bool up = startProcess(m_room, m_room.program(), m_room.arguments(), "tandro-room: listening on ", url, name);
    if (up && url != m_roomUrl) {
        m_error = QStringLiteral("tandro-room came back on %1, not %2").arg(url, m_roomUrl);
        return false;
    }
    return up;
}

bool SeatWorld::restartRoom(int downMs)
{
    if (!stopRoom())
        return false;
    QThread::msleep(quint64(std::max(0, downMs)));
    return startRoomAgain();
}

QByteArray SeatWorld::roomLog() const
{
    QByteArray out;
    for (int n = 0; n <= m_roomStarts; ++n) {
        QFile file(m_dir.filePath(n ? QStringLiteral("tandro-room-%1.log").arg(n) : QStringLiteral("tandro-room.log")));
        if (file.open(QIODevice::ReadOnly))
            out += file.readAll();
    }
    return out;
}

QString SeatWorld::logs() const
{
    QString out;
    const QString room =
        m_roomStarts ? QStringLiteral("tandro-room-%1.log").arg(m_roomStarts) : QStringLiteral("tandro-room.log");
    for (const QString &name : {QStringLiteral("tandro-service.log"), room}) {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out += QStringLiteral("--- %1\n").arg(name) + QString::fromUtf8(file.readAll().right(4000));
    }
    return out;
}

QStringList SeatWorld::chatFiles() const
{
    const QDir dir((m_serviceDisk > 0 ? m_dir.filePath(QStringLiteral("disk")) : m_dir.path()) +
                   QStringLiteral("/chat-files"));
    QStringList out;
    for (const QString &name : dir.entryList(QDir::Files))
        out.append(dir.filePath(name));
    return out;
}
