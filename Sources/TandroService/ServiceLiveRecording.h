#pragma once
// A live meeting's cloud recording as its host sees it: GET /v1/recordings/live/:id (the
// recording metadata), POST .../start and .../decline (the answer to an automatic recording that
// waits for the host), POST .../stop. Each change is announced in the room as a "recording"
// packet, and the room server marks the room recorded while it runs.

#include <QJsonObject>
#include <QString>

class TandroService;

namespace ServiceLiveRecording {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// Replaces a meeting's recording metadata (tests, seeding).
bool setMeta(TandroService &service, const QString &meetingId, const QJsonObject &meta);

} // namespace ServiceLiveRecording
