#pragma once
// Revocations on their way to the room server: a participant thrown out, a room's grants voided
// (the meeting ended or deleted). Each is stored with the change that makes it, sent once that
// change is stored, and sent again every few seconds until the room server acknowledges it, so a
// room server that is down or restarting never lets an old grant back in. Kept in the
// service's database, so they outlive the service too.

#include "ServiceTypes.h"

#include <QString>

class TandroService;

namespace ServiceRoomOutbox {

bool ensureSchema(TandroService &service);

// Keeps the revocation of `identity` in `room` (empty: every grant of the room so far) until the
// room server acknowledges it. Called inside a request's transaction; false when it could not
// be stored.
bool revoke(TandroService &service, const QString &room, const QString &identity);
// The same for a revocation the disk has no room for: kept in memory and sent until the room
// server acknowledges it. Called once the request's changes are given up (ifNotStored).
void revokeUnsaved(TandroService &service, const QString &room, const QString &identity);
// The host starts the meeting again: a room revocation still pending would void the new grants
// too, so it turns into one for each participant seat the meeting had.
bool roomReopened(TandroService &service, const QString &room);
// GET /v1/room/revocations: what waits, for a room server that has just started and admits
// nobody before it has it. Its proof: "Authorization: TandroRoom <unix seconds>.<HMAC-SHA256 of
// "tandro-room revocations <seconds>" under the room keys' secret, base64url>", a minute at most
// from now. Answers {"revocations": [[room, identity or null, queued at in ms], …]}.
ServiceReply pendingForRoom(TandroService &service, const QByteArray &authorization);
// Sends what waits now; it runs by itself after each change and every few seconds while
// revocations wait. Main thread.
void flush(TandroService &service);

} // namespace ServiceRoomOutbox
