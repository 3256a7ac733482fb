#pragma once
// A busy machine beside a benchmark: the program's own cores are split, stress-ng keeps the
// second half busy and the program runs on the first.

#include <QProcess>
#include <QStringList>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tandro::bench {

// The cores this program may use, split: the first half runs the benchmark, stress-ng gets the rest.
struct Cores
{
    std::vector<int> mine, busy;
};

inline Cores splitCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    Cores out;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return out;
    std::vector<int> all;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            all.push_back(c);
    const size_t keep = std::max<size_t>(1, (all.size() + 1) / 2);
    out.mine.assign(all.begin(), all.begin() + long(std::min(keep, all.size())));
    out.busy.assign(all.begin() + long(out.mine.size()), all.end());
    return out;
}

inline void pinTo(const std::vector<int> &cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores)
        CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Three stress-ng workers a core on `cores.busy` for at most `seconds`, and this thread (and
// the threads it starts later) on `cores.mine`. Ends stress-ng when it goes.
class BusyMachine
{
public:
    BusyMachine(const Cores &cores, int seconds)
        : m_workers(3 * int(cores.busy.size()))
    {
        if (cores.busy.empty())
            return;
        QStringList list;
        for (int c : cores.busy)
            list << QString::number(c);
        // A machine far past its cores, as a loaded class computer is.
        m_stress.start(QStringLiteral("stress-ng"),
                       {QStringLiteral("--cpu"), QString::number(m_workers), QStringLiteral("--taskset"),
                        list.join(QLatin1Char(',')), QStringLiteral("--timeout"), QStringLiteral("%1s").arg(seconds),
                        QStringLiteral("--quiet")});
        if (!m_stress.waitForStarted(5000))
            std::printf("  stress-ng did not start: the figures are of an idle machine\n");
        pinTo(cores.mine);
    }
    ~BusyMachine() { stop(); }
    void stop()
    {
        if (m_stress.state() == QProcess::NotRunning)
            return;
        m_stress.terminate();
        m_stress.waitForFinished(5000);
    }
    int workers() const { return m_workers; }

private:
    QProcess m_stress;
    int m_workers = 0;
};

} // namespace tandro::bench
