/*
 * Runs a Python script against the accessibility bus of a seat's display and turns its output
 * lines into nodes, action names and heard notifications. tree() and actions() each run the script
 * once to its end through readerLines(). start() instead leaves one running, whose output
 * readHeard() gathers into m_heard for heard() and waitHears(), so start() has to succeed before
 * those two are of use.
 */
#include "SeatScreenReader.h"

#include "Seat.h"
#include "TestEnv.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

SeatScreenReader::~SeatScreenReader()
{
    if (m_listener.state() == QProcess::NotRunning)
        return;
    // The script is asked to end first and killed only after 5 seconds; the waits keep the
    // QProcess from being destroyed while its program still runs.
    m_listener.terminate();
    if (!m_listener.waitForFinished(5000)) {
        m_listener.kill();
        m_listener.waitForFinished(5000);
    }
}

namespace {

// Only the seat's display leads to its bus: nothing of the desktop the tests run in.
QProcessEnvironment readerEnvironment(const Seat &seat)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *gone : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER"})
        env.remove(QString::fromLatin1(gone));
    env.insert(QStringLiteral("DISPLAY"), seat.display());
    return env;
}

// The reader script's lines for one run of it, ended by its "end" line; empty, with why, when it
// did not end or broke off.
QStringList readerLines(const Seat &seat, const QStringList &args, const QString &what, QString *why)
{
    QProcess walker;
    walker.setProcessEnvironment(readerEnvironment(seat));
    // Errors of the script go straight to the test's own output, so standard output holds nothing
    // but the lines parsed here.
    walker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before the script starts: the kernel then sends it SIGTERM when its parent
    // dies, so a crashed test leaves no reader behind.
    walker.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    walker.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(TANDRO_SCREEN_READER_SCRIPT)} + args);
    if (!walker.waitForFinished(60000)) {
        walker.kill();
        walker.waitForFinished(5000);
        *why = what + QStringLiteral(" did not end");
        return {};
    }
    const QStringList lines = QString::fromUtf8(walker.readAllStandardOutput()).split(u'\n');
    // Without this check, a script that died halfway would pass for a shorter but complete answer.
    if (!lines.contains(QStringLiteral("end"))) {
        *why = what + QStringLiteral(" broke off");
        return {};
    }
    return lines;
}

} // namespace

QList<SeatScreenReader::Node> SeatScreenReader::tree(const Seat &seat, QString *why)
{
    const QStringList lines =
        readerLines(seat, {QStringLiteral("tree")}, QStringLiteral("the walk through the tree"), why);
    QList<Node> nodes;
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        // The closing "end" line has a single field and drops out here.
        if (f.size() < 5)
            continue;
        Node n;
        n.depth = f[0].toInt();
        n.role = f[1];
        n.name = f[2];
        n.states = f[3].split(u',', Qt::SkipEmptyParts);
        const QStringList v = f[4].split(u' ', Qt::SkipEmptyParts);
        // "0 40 100" gives minimum 0, value 40 and maximum 100; any other count of parts leaves
        // hasValue false.
        if (v.size() == 3) {
            n.hasValue = true;
            n.minimum = v[0].toDouble();
            n.value = v[1].toDouble();
            n.maximum = v[2].toDouble();
        }
        // value(5) gives an empty string when the line has only five fields, where f[5] would be
        // out of range.
        n.text = f.value(5);
        nodes.append(n);
    }
    return nodes;
}

QStringList SeatScreenReader::actions(const Seat &seat, const QString &name, const QString &action, bool *done,
                                      QString *why)
{
    *done = false;
    const QStringList lines =
        readerLines(seat, {QStringLiteral("act"), name, action}, QStringLiteral("the search for the object"), why);
    // Returning here keeps the reason readerLines() gave, which the message below would overwrite.
    if (lines.isEmpty())
        return {};
    QStringList names;
    for (const QString &line : lines) {
        // The prefix is 8 characters, seven letters and the tab, so mid(8) starts at the first
        // action's name.
        if (line.startsWith(QLatin1String("actions\t")))
            names = line.mid(8).split(u'\t', Qt::SkipEmptyParts);
        else if (line == QLatin1String("done"))
            *done = true;
    }
    if (names.isEmpty())
        *why = QStringLiteral("no shown object named ") + name + QStringLiteral(" offers an action");
    return names;
}

bool SeatScreenReader::start(const Seat &seat, bool checks, bool keys)
{
    m_listener.setProcessEnvironment(readerEnvironment(seat));
    m_listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_listener.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QStringList args{QStringLiteral(TANDRO_SCREEN_READER_SCRIPT)};
    // `checks` wins when both are asked for; `keys` then has no effect.
    if (checks)
        args.append(QStringLiteral("checks"));
    else if (keys)
        args.append(QStringLiteral("keys"));
    m_listener.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_listener.waitForStarted()) {
        m_error = QStringLiteral("the listener does not start: ") + m_listener.errorString();
        return false;
    }
    // "listening" says the registry knows what it listens to.
    if (!TestEnv::waitFor(
            [this] {
                // The wait also stops once the listener is no longer running, so a script that
                // fails early does not cost the full 20 seconds. The second test for "listening"
                // tells the two endings apart.
                readHeard();
                return m_heard.contains(QStringLiteral("listening")) || m_listener.state() != QProcess::Running;
            },
            20000) ||
        !m_heard.contains(QStringLiteral("listening"))) {
        m_error = QStringLiteral("the listener does not listen");
        return false;
    }
    // Drops the "listening" line, so that waitHears() cannot take it for an announcement.
    m_heard.clear();
    return true;
}

void SeatScreenReader::readHeard()
{
    // Output can arrive cut anywhere, even inside a UTF-8 character, so bytes are decoded only
    // once their newline is there. From "ab\ncd", "ab" is added and "cd" waits for the next read.
    m_partial += m_listener.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_heard.append(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

QStringList SeatScreenReader::heard()
{
    readHeard();
    return m_heard;
}

bool SeatScreenReader::waitHears(const QString &part, int timeoutMs)
{
    auto holds = [&] {
        readHeard();
        // The whole list since the start is searched, so an announcement made before this call
        // counts, and one already matched matches again.
        return std::any_of(m_heard.cbegin(), m_heard.cend(), [&](const QString &h) { return h.contains(part); });
    };
    if (TestEnv::waitFor(holds, timeoutMs))
        return true;
    m_error = QStringLiteral("nothing heard holds \"%1\"; heard: %2").arg(part, m_heard.join(QStringLiteral(" | ")));
    if (m_listener.state() != QProcess::Running)
        m_error += QStringLiteral("; the listener ended");
    return false;
}
