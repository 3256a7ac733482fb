/*
 * Reads load, memory, processor and temperature figures from kernel text files and formats some of
 * them for display. Each probe opens its file anew through readFile and keeps nothing, so turning
 * the processor counters into a percentage is left to a caller that holds two readings. A file
 * that can't be read comes back as empty text, which the parsers turn into no value, zero or a
 * fallback. The root goes in front of each path, so a folder with the same layout can stand in for
 * the running system.
 */
#include "StStats.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace {

// Paths must be relative: QDir::filePath returns an absolute path unchanged, which would bypass
// root.
QByteArray readFile(const QString &root, const QString &path)
{
    QFile file(QDir(root).filePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Kernel files report no size; read until the end.
    return file.readAll();
}

// The value in kB of one "Name:   123 kB" line, in bytes.
std::optional<quint64> kiloLine(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        // The colon keeps a name from matching a longer one that starts the same way.
        if (!line.startsWith(name + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const quint64 kb = parts.value(0).toULongLong(&ok);
        if (ok)
            return kb * 1024;
    }
    return std::nullopt;
}

// The fields after the command name, which may itself hold blanks and brackets.
QList<QByteArray> statFields(const QString &root)
{
    const QByteArray text = readFile(root, QStringLiteral("proc/self/stat"));
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    return text.mid(close + 1).simplified().split(' ');
}

} // namespace

namespace StStats {

std::optional<Ticks> hostCpuTicks(const QString &root)
{
    const QByteArray text = readFile(root, QStringLiteral("proc/stat"));
    const QByteArray first = text.left(text.indexOf('\n'));
    const QList<QByteArray> f = first.simplified().split(' ');
    if (f.size() < 5 || f.at(0) != "cpu")
        return std::nullopt;
    auto at = [&](int i) {
        return i < f.size() ? f.at(i).toULongLong() : 0ULL;
    };
    Ticks t;
    // Guest time is already part of user time in this line, so fields 9 and 10 are not added
    // again.
    t.busy = at(1) + at(2) + at(3) + at(6) + at(7) + at(8);
    t.total = t.busy + at(4) + at(5);
    return t;
}

double processCpuSeconds(const QString &root)
{
    const QList<QByteArray> f = statFields(root);
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (f.size() < 13)
        return 0;
    // With 100 ticks a second, 250 ticks give 2.5 seconds.
    const long hz = sysconf(_SC_CLK_TCK);
    const double ticks = double(f.at(11).toULongLong() + f.at(12).toULongLong());
    return ticks / double(hz > 0 ? hz : 100);
}

int activeProcessors(const QString &root)
{
    const QByteArray text = readFile(root, QStringLiteral("proc/stat"));
    int n = 0;
    for (const QByteArray &line : text.split('\n')) {
        // The digit leaves out the summary line, which starts with "cpu" and a blank.
        if (line.size() > 3 && line.startsWith("cpu") && line.at(3) >= '0' && line.at(3) <= '9')
            ++n;
    }
    return n > 0 ? n : 1;
}

quint64 physicalMemory(const QString &root)
{
    return kiloLine(readFile(root, QStringLiteral("proc/meminfo")), "MemTotal").value_or(0);
}

std::optional<quint64> usedMemory(const QString &root)
{
    const QByteArray text = readFile(root, QStringLiteral("proc/meminfo"));
    const auto total = kiloLine(text, "MemTotal");
    const auto avail = kiloLine(text, "MemAvailable");
    // The values are unsigned, so a larger MemAvailable would wrap round to a huge number.
    if (!total || !avail || *avail > *total)
        return std::nullopt;
    return *total - *avail;
}

std::optional<quint64> residentMemory(const QString &root)
{
    return kiloLine(readFile(root, QStringLiteral("proc/self/status")), "VmRSS");
}

QString cpuFooter(const QString &root)
{
    // Physical cores: distinct pairs of package and core; without them, the processors listed.
    QSet<QByteArray> cores;
    int processors = 0;
    // Carried from line to line: a core id is paired with the physical id read before it. Two
    // packages with cores 0 to 3 each give 8 pairs, while two threads of one core give the same
    // pair and count once.
    QByteArray package;
    for (const QByteArray &raw : readFile(root, QStringLiteral("proc/cpuinfo")).split('\n')) {
        const qsizetype colon = raw.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = raw.left(colon).trimmed();
        const QByteArray value = raw.mid(colon + 1).trimmed();
        if (key == "processor")
            ++processors;
        else if (key == "physical id")
            package = value;
        else if (key == "core id")
            cores.insert(package + '/' + value);
    }
    int count = !cores.isEmpty() ? int(cores.size()) : processors;
    if (count < 1)
        count = activeProcessors(root);

    QString freq;
    const QByteArray khz =
        readFile(root, QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")).trimmed();
    bool ok = false;
    // The file holds kHz: 3200000 becomes 3.2e9 Hz and prints as 3.2GHz.
    const double hz = khz.toDouble(&ok) * 1000.0;
    if (ok && hz >= 1)
        freq = QString::asprintf("%.1fGHz ", hz / 1e9);
    return freq + QStringLiteral("Cores: ") + QString::number(count);
}

QString heatText(const QString &root)
{
    const QDir dir(QDir(root).filePath(QStringLiteral("sys/class/thermal")));
    std::optional<double> hottest;
    for (const QString &zone : dir.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const double milli = readFile(dir.path(), zone + QStringLiteral("/temp")).trimmed().toDouble(&ok);
        // Some zones report nonsense (0 or negative) when their sensor is off.
        if (ok && milli > 0 && (!hottest || milli > *hottest))
            hottest = milli;
    }
    if (!hottest)
        return {};
    // Zones report thousandths of a degree, so 54000 shows as 54.
    return QString::asprintf("%.0f \u00B0C", *hottest / 1000.0);
}

QString rate(double bps)
{
    if (bps >= 1000000)
        return QString::asprintf("%.2f Mbps", bps / 1e6);
    return QString::asprintf("%.0f kbps", bps / 1e3);
}

QString memText(quint64 used, quint64 phys)
{
    const double pct = phys ? double(used) / double(phys) * 100.0 : 0;
    // 8 GB of 16 GB is 50 percent and already Medium; an unknown total of 0 gives Low.
    const char *word = pct >= 90 ? " (High)" : pct >= 50 ? " (Medium)" : " (Low)";
    return QString::asprintf("%.2f GB", double(used) / 1073741824.0) + QString::fromLatin1(word);
}

} // namespace StStats
