/*
 * Divides busy by total growth between two readings: 50 busy of 200 gives 0.25.
 */
#include "MtCpuLoad.h"

#include <algorithm>

std::optional<double> MtCpuLoad::sample()
{
    const std::optional<CpuTimes> now = m_stats.cpuTimes();
    const std::optional<CpuTimes> last = m_last;
    // Kept even when empty, so after a failed reading the next call has no base either.
    m_last = now;
    if (!now || !last || now->total <= last->total || now->busy < last->busy)
        return std::nullopt;
    return std::clamp(double(now->busy - last->busy) / double(now->total - last->total), 0.0, 1.0);
}
