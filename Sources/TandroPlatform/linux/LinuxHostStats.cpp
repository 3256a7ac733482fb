/*
 * Turns two proc files into tick counts, the machine's and this process's. The parsers work on
 * plain bytes, and cpuTimes() gives a result only when both succeed. The counters are running
 * totals, so a load figure needs the difference between two samples.
 */
#include "LinuxHostStats.h"

#include <QFile>
#include <QList>

namespace {

QByteArray readAll(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

std::optional<CpuTimes> LinuxHostStats::cpuTimes() const
{
    const auto machine = parseProcStat(readAll("/proc/stat"));
    const auto process = parseSelfStat(readAll("/proc/self/stat"));
    if (!machine || !process)
        return std::nullopt;
    return CpuTimes{machine->first, machine->second, *process};
}

std::optional<std::pair<quint64, quint64>> LinuxHostStats::parseProcStat(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Whole-field comparison skips the per-core lines such as "cpu0".
        if (f.value(0) != "cpu")
            continue;
        // user nice system idle iowait irq softirq steal; guest time is already in user.
        if (f.size() < 5)
            return std::nullopt;
        // For "cpu 100 0 50 800 50 0 0 0" the total is 1000 and idle plus iowait is 850, so busy
        // is 150.
        quint64 total = 0;
        quint64 idle = 0;
        for (qsizetype i = 1; i < std::min<qsizetype>(f.size(), 9); ++i) {
            bool ok = false;
            const quint64 v = f[i].toULongLong(&ok);
            if (!ok)
                return std::nullopt;
            total += v;
            if (i == 4 || i == 5)
                idle += v;
        }
        return std::pair{total - idle, total};
    }
    return std::nullopt;
}

std::optional<quint64> LinuxHostStats::parseSelfStat(const QByteArray &text)
{
    // The command name may hold spaces and brackets: fields start after the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // The first field here is the state, field 3 of the whole line, so utime (field 14) is f[11]
    // and stime (field 15) is f[12].
    const QList<QByteArray> f = text.mid(close + 1).simplified().split(' ');
    if (f.size() < 13)
        return std::nullopt;
    bool okUser = false;
    bool okSystem = false;
    const quint64 user = f[11].toULongLong(&okUser);
    const quint64 system = f[12].toULongLong(&okSystem);
    if (!okUser || !okSystem)
        return std::nullopt;
    return user + system;
}
