#pragma once
// The idle auto-away's tests: a hand-set idle clock in place of the desktop's, and a user signed
// in at home, available, with the auto-away settings at their defaults and no idle time yet.

#include "IdleClock.h"
#include "SettingsStore.h"
#include "SignedInUser.h"
#include "TestEnv.h"
#include "ShHomeModel.h"
#include "fake/FakeIdleClock.h"

#include <memory>

namespace IdleSignIn {

// The process's idle clock from now on; the clock stays the process's.
inline FakeIdleClock *installClock()
{
    FakeIdleClock *kept = TestEnv::installFake<FakeIdleClock>();
    return kept;
}

inline void signInAvailable(FakeIdleClock &clock)
{
    clock.seconds = 0;
    SettingsStore::shared().set(QStringLiteral("general.awayWhenIdle"), std::nullopt);
    SettingsStore::shared().set(QStringLiteral("general.awayMinutes"), std::nullopt);
    annSignedInAtHome();
    ShHomeModel::shared().setPresence(0);
}

} // namespace IdleSignIn
