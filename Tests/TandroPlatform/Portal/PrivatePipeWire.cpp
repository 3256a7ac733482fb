/*
 * Runs pipewire and wireplumber as child processes in a temporary runtime folder and plays a
 * GStreamer test picture into that daemon. start() comes first: it waits until the daemon's socket
 * takes a connection and only then starts the session manager. offerSource() then builds the
 * pipeline on a connection of its own, and sourceNode() finds the node by kSourceName in what
 * pw-dump prints. stop() ends the source, the manager and the daemon in that order.
 */
#include "PrivatePipeWire.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gst/gst.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

const QString PrivatePipeWire::kSourceName = QStringLiteral("tandro-test-picture");

PrivatePipeWire::~PrivatePipeWire()
{
    stop();
}

// Shared by both daemons and pw-dump, so that all of them meet at the same socket.
QProcessEnvironment PrivatePipeWire::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.path() + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    // A value inherited from the user's session could name another daemon.
    env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    // The test's own bus, never the user's.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
    return env;
}

bool PrivatePipeWire::startOne(QProcess &process, const QString &program, QString *why)
{
    process.setProcessEnvironment(environment());
    // The program's errors appear among the test's own output; its standard output is dropped.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // The kernel ends the child when the thread that started it ends, even if stop() never runs.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, {});
    if (!process.waitForStarted()) {
        *why = program + QStringLiteral(" does not start");
        return false;
    }
    return true;
}

bool PrivatePipeWire::start(const QString &bus, QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no runtime folder");
        return false;
    }
    // Set before the first startOne(), because environment() reads it.
    m_bus = bus;
    if (!startOne(m_pipewire, QStringLiteral("pipewire"), why))
        return false;
    // Ready once its socket takes a connection: the file exists a moment before the daemon listens.
    const QDeadlineTimer deadline(20000);
    int probe = -1;
    // Gives up at the deadline or as soon as the daemon has exited. waitForFinished() is the pause
    // between tries and also what keeps state() up to date.
    while ((probe = connect()) < 0 && !deadline.hasExpired() && m_pipewire.state() == QProcess::Running)
        m_pipewire.waitForFinished(50);
    if (probe < 0) {
        *why = QStringLiteral("pipewire does not answer on its socket");
        return false;
    }
    ::close(probe);
    // The session manager links the capture's stream to the picture's node.
    return startOne(m_manager, QStringLiteral("wireplumber"), why);
}

// The caller owns the descriptor and has to close it.
int PrivatePipeWire::connect() const
{
    const QByteArray path = (m_dir.path() + QStringLiteral("/pipewire-0")).toLocal8Bit();
    // Close-on-exec keeps the connection from leaking into child processes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // `>=` keeps one byte for the terminating zero, which the zeroed struct supplies.
    if (size_t(path.size()) >= sizeof(addr.sun_path)) {
        ::close(fd);
        return -1;
    }
    memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PrivatePipeWire::offerSource(QSize size, QString *why)
{
    // Later calls do nothing, so each offer may make it.
    gst_init(nullptr, nullptr);
    const int fd = connect();
    if (fd < 0) {
        *why = QStringLiteral("no connection to pipewire");
        return false;
    }
    const QByteArray description =
        QStringLiteral("videotestsrc is-live=true pattern=ball ! video/x-raw,format=BGRx,width=%1,height=%2,"
                       "framerate=15/1 ! pipewiresink name=out mode=provide fd=%3 "
                       "stream-properties=\"props,node.name=%4,media.class=Video/Source\"")
            .arg(size.width())
            .arg(size.height())
            .arg(fd)
            .arg(kSourceName)
            .toUtf8();
    // Kept before anything can fail, so stopSource() closes it on the error paths too.
    m_sourceFd = fd;
    GError *error = nullptr;
    m_source = gst_parse_launch(description.constData(), &error);
    // gst_parse_launch() can return an element and an error together; either sign of trouble
    // counts, and an element that was made stays in m_source for stopSource().
    if (!m_source || error) {
        *why = QString::fromUtf8(error ? error->message : "no pipeline");
        if (error)
            g_error_free(error);
        return false;
    }
    if (gst_element_set_state(m_source, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *why = QStringLiteral("the test picture does not play");
        return false;
    }
    return true;
}

// Asks anew on each call by running pw-dump, so a caller can poll until the node appears.
uint PrivatePipeWire::sourceNode() const
{
    QProcess dump;
    dump.setProcessEnvironment(environment());
    dump.start(QStringLiteral("pw-dump"), {});
    if (!dump.waitForFinished(10000))
        return 0;
    const QJsonArray objects = QJsonDocument::fromJson(dump.readAllStandardOutput()).array();
    for (const QJsonValue &v : objects) {
        const QJsonObject o = v.toObject();
        const QJsonObject props = o.value(QStringLiteral("info")).toObject().value(QStringLiteral("props")).toObject();
        // The type is checked as well as the name, so an object of another kind that carries the
        // same name is not taken.
        if (o.value(QStringLiteral("type")).toString() == QLatin1String("PipeWire:Interface:Node") &&
            props.value(QStringLiteral("node.name")).toString() == kSourceName)
            return uint(o.value(QStringLiteral("id")).toInt());
    }
    return 0;
}

void PrivatePipeWire::stopSource()
{
    if (m_source) {
        // An element has to be back in the NULL state before its last reference goes.
        gst_element_set_state(m_source, GST_STATE_NULL);
        gst_object_unref(m_source);
        m_source = nullptr;
    }
    if (m_sourceFd >= 0)
        ::close(m_sourceFd);
    // With the null pointer above, this makes a second call do nothing.
    m_sourceFd = -1;
}

void PrivatePipeWire::stop()
{
    stopSource();
    // The manager goes first, as it is a client of the daemon.
    for (QProcess *p : {&m_manager, &m_pipewire}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        // Asks politely, then kills after three seconds; the last wait collects the exit.
        p->terminate();
        if (!p->waitForFinished(3000))
            p->kill();
        p->waitForFinished(1000);
    }
}
