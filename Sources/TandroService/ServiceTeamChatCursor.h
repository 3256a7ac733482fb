#pragma once
// The opaque cursor of an older page of team-chat messages: the position it continues from,
// bound to its conversation and signed with the service's own key, so a client can neither
// forge one nor carry one to another conversation. A cursor older than a day is stale.

#include <QString>

#include <optional>

class TandroService;

namespace ServiceTeamChatCursor {

inline constexpr qint64 kLifetimeSec = 24 * 3600;

// The cursor for messages before `beforeSeq`; empty when the key could not be stored.
QString make(TandroService &service, const QString &convId, qint64 beforeSeq);
// The position a cursor continues from, or nothing when it is forged, stale or another
// conversation's.
std::optional<qint64> read(TandroService &service, const QString &convId, const QString &cursor);

} // namespace ServiceTeamChatCursor
