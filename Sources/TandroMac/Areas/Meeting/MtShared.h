#pragma once
// Small helpers that several of the meeting's files use; each file names the ones it takes with
// a using-declaration.

#include "AppState.h"
#include "MeetingBridge.h"
#include "MeetingSession.h"
#include "SettingsStore.h"
#include "SteadyClock.h"

#include <QString>

#include <chrono>
#include <optional>

namespace MtShared {

// A host's own native seat.
inline bool hostSeat(const QString &identity)
{
    return identity.startsWith(QLatin1String("host-")) && identity.endsWith(QLatin1String("-native"));
}

// No sender, an empty one or a host's.
inline bool hostType(const std::optional<QString> &sender)
{
    return !sender || sender->isEmpty() || sender->startsWith(QLatin1String("host-"));
}

inline bool signedIn(const AppState &state)
{
    const auto &token = state.token();
    return token && !token->isEmpty();
}

inline QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

inline MeetingSession *sessionOf(MeetingBridge *bridge)
{
    return bridge ? qobject_cast<MeetingSession *>(bridge->bridgeObject()) : nullptr;
}

using tandro::steadyMs;

inline const QString kNoMediaToken =
    QStringLiteral("The server's join answer carried no media token — please try again.");
// The captions' speaker key for this participant.
inline const QString kSelf = QStringLiteral("__self__");

// The ink tools' values for each of their four size steps.
inline constexpr double kPx[4] = {2, 3, 5, 9};
inline constexpr double kFs[4] = {13, 16, 22, 32};
inline constexpr double kSt[4] = {22, 26, 34, 44};

} // namespace MtShared
