#pragma once
// How busy this computer's processors are: cumulative CPU time of the machine and of this process.

#include <QtGlobal>

#include <memory>
#include <optional>

struct CpuTimes
{
    quint64 busy = 0;    // all processors, clock ticks not idle since boot
    quint64 total = 0;   // all processors, clock ticks since boot
    quint64 process = 0; // this process, user and system ticks
};

class HostStats
{
public:
    virtual ~HostStats() = default;
    // Empty when the system does not tell.
    virtual std::optional<CpuTimes> cpuTimes() const = 0;

    static HostStats &shared();
    static void install(std::unique_ptr<HostStats> backend);
};
