#pragma once
// Short-lived media links of cloud recordings (POST /v1/recordings/:id/media-link) and the media
// they point at (GET /v1/recordings/:id/media), with HTTP range requests. A link is signed by the
// service and names its viewer and expiry; an expired or altered link answers 403.

#include <QString>

class TandroService;

namespace ServiceRecordingsMedia {

void install(TandroService &service);
void setLinkLifetime(TandroService &service, int seconds);

} // namespace ServiceRecordingsMedia
