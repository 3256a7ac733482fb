#pragma once
// Resident memory from /proc/self/status; freed heap handed back with glibc's malloc_trim, and
// glibc's thresholds fixed so that it keeps little of what is freed.

#include "../ProcessMemory.h"

#include <QByteArray>

class LinuxProcessMemory : public ProcessMemory
{
public:
    std::optional<qint64> residentKb() const override;
    void giveBackFreed() override;
    void keepFreedSmall() override;
    void startInOneStep() override;
    void startDone() override;

    // The VmRSS line of a /proc/<pid>/status text, in KiB; exposed for tests.
    static std::optional<qint64> parseStatus(const QByteArray &text);
};
