#pragma once
// Speech model downloads: GET /downloads/models/<file> serves a model file from a folder the
// host sets, whole or from a "Range: bytes=<n>-" resume point. Tests may have the next answer
// cut off partway, the way a dropped connection ends a long download.

#include <QString>

class TandroService;

namespace ServiceCaptionModels {

void install(TandroService &service);
// The folder the files come from; empty serves none.
void setFolder(TandroService &service, const QString &folder);
// The next answer sends only this many bytes of its body, then the connection closes.
void cutNextAfter(TandroService &service, qint64 bytes);

} // namespace ServiceCaptionModels
