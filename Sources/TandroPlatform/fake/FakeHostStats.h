#pragma once
// CPU times a test sets.

#include "../HostStats.h"

class FakeHostStats : public HostStats
{
public:
    std::optional<CpuTimes> cpuTimes() const override { return times; }

    std::optional<CpuTimes> times;
};
