#pragma once
// Share settings of one cloud recording (GET, PUT and DELETE /v1/recordings/:id/share): whether
// its link is on, who may open it (named people, the owner's academy, anyone with the link), an
// optional passcode (kept only as a salted hash), an optional expiry and downloads.

#include <QString>

class TandroService;

namespace ServiceRecordingsShare {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// The link is on, not expired, and names this signed-in user or their academy.
bool sharedWith(TandroService &service, const QString &id, const QString &userId);
bool allowsDownload(TandroService &service, const QString &id);
void forget(TandroService &service, const QString &id);

} // namespace ServiceRecordingsShare
