#pragma once
// The share of the machine's processor time that was busy between two readings.

#include "HostStats.h"

class MtCpuLoad
{
public:
    explicit MtCpuLoad(HostStats &stats)
        : m_stats(stats)
    {
    }

    // 0 to 1 since the previous call; empty on the first call or when nothing can be read.
    std::optional<double> sample();
    void reset() { m_last.reset(); }

private:
    HostStats &m_stats;
    std::optional<CpuTimes> m_last;
};
