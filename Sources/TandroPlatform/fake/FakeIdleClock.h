#pragma once
// An idle time that the test sets and advances.

#include "../IdleClock.h"

class FakeIdleClock : public IdleClock
{
public:
    double secondsSinceLastInput() override
    {
        ++reads;
        return seconds;
    }

    double seconds = 0;
    int reads = 0;
};
