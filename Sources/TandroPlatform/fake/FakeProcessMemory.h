#pragma once
// Resident memory a test sets, and how often freed memory was handed back.

#include "../ProcessMemory.h"

class FakeProcessMemory : public ProcessMemory
{
public:
    std::optional<qint64> residentKb() const override { return resident; }
    void giveBackFreed() override { ++givenBack; }
    void keepFreedSmall() override {}
    void startInOneStep() override {}
    void startDone() override {}

    std::optional<qint64> resident;
    int givenBack = 0;
};
