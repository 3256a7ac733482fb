#pragma once
// Probes of how busy and how full this computer is, read from the kernel's /proc and /sys
// files under a root folder ("/" on a running system, a recorded snapshot in tests), and the
// bit-rate text the statistics page shares. Stateless.

#include <QString>

#include <optional>

namespace StStats {

struct Ticks
{
    quint64 busy = 0;
    quint64 total = 0;
};

// All processors since boot: busy = user, nice, system, irq, softirq and steal; total adds idle
// and iowait. Nothing when /proc/stat cannot be read.
std::optional<Ticks> hostCpuTicks(const QString &root = QStringLiteral("/"));
// User and system time of this process in seconds; 0 when unreadable.
double processCpuSeconds(const QString &root = QStringLiteral("/"));
// Online processors as the kernel counts them (the cpuN lines); at least 1.
int activeProcessors(const QString &root = QStringLiteral("/"));
// MemTotal in bytes; 0 when unreadable.
quint64 physicalMemory(const QString &root = QStringLiteral("/"));
// MemTotal minus MemAvailable: what cannot be handed out without swapping.
std::optional<quint64> usedMemory(const QString &root = QStringLiteral("/"));
// This process's resident set in bytes.
std::optional<quint64> residentMemory(const QString &root = QStringLiteral("/"));
// "3.2GHz Cores: 8", or "Cores: 8" without a published frequency.
QString cpuFooter(const QString &root = QStringLiteral("/"));
// The hottest thermal zone as "54 °C"; empty where the kernel has none.
QString heatText(const QString &root = QStringLiteral("/"));

// "1.20 Mbps" from a million bits per second up, else "850 kbps".
QString rate(double bitsPerSecond);
// "8.00 GB (Medium)": the load word from the share of physical memory in use.
QString memText(quint64 used, quint64 phys);

} // namespace StStats
