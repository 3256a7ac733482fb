#pragma once
// How long the user has left the computer alone: the seconds since the last keyboard or pointer
// input anywhere in the login session, in any application.

#include <memory>

class IdleClock
{
public:
    virtual ~IdleClock() = default;
    // 0 when the session cannot tell.
    virtual double secondsSinceLastInput() = 0;

    static IdleClock &shared();
    static void install(std::unique_ptr<IdleClock> backend);
};
