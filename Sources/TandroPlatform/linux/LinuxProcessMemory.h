#pragma once
// Resident memory from /proc/self/status; freed heap handed back with glibc's malloc_trim, and
// glibc's thresholds fixed so that it keeps little of what is freed.

#include "../ProcessMemory.h"

#include <QByteArray>

#include <cstdint>
#include <thread>
#include <utility>

class LinuxProcessMemory : public ProcessMemory
{
public:
    ~LinuxProcessMemory() override;
    std::optional<qint64> residentKb() const override;
    void giveBackFreed() override;
    void keepFreedSmall() override;
    void startInLargePages() override;
    void startDone() override;

    // The VmRSS line of a /proc/<pid>/status text, in KiB; exposed for tests.
    static std::optional<qint64> parseStatus(const QByteArray &text);

private:
    // The heap's range advised for large pages during the start.
    std::pair<uintptr_t, uintptr_t> m_largePages;
    // Makes the first of them present while the start goes on.
    std::thread m_filler;
};
