#pragma once
// CPU times from /proc/stat and /proc/self/stat.

#include "../HostStats.h"

#include <QByteArray>

#include <utility>

class LinuxHostStats : public HostStats
{
public:
    std::optional<CpuTimes> cpuTimes() const override;

    // The first "cpu" line as (busy, total) ticks; exposed for tests.
    static std::optional<std::pair<quint64, quint64>> parseProcStat(const QByteArray &text);
    // utime + stime of a /proc/<pid>/stat line.
    static std::optional<quint64> parseSelfStat(const QByteArray &text);
};
