#pragma once
// The public website's update feed, GET /downloads/latest.json: for each platform with a
// release, {"version", "url"}; a link kept as a path is answered under the service's own address. Releases are set by
// the seed or a test.

#include <QString>

class TandroService;

namespace ServiceUtility {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// platform: the feed's key ("linux"); an empty version removes the release.
bool setRelease(TandroService &service, const QString &platform, const QString &version, const QString &url);

} // namespace ServiceUtility
