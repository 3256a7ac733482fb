#pragma once
// The meeting rules the web portal keeps, read by the schedule window: the user's own values
// (GET /v1/users/me/web-settings: {"settings": {key: value}}) and the academy's, each with a lock
// (GET /v1/orgs/:orgId/web-settings: {"settings": {key: {"v": value, "locked": bool}}}, members
// of that academy only). The portal edits them; here tests and the seed set them.

#include <QJsonValue>
#include <QString>

class TandroService;

namespace ServiceScheduleSettings {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

bool setUserValue(TandroService &service, const QString &userId, const QString &key, const QJsonValue &value);
bool setOrgValue(TandroService &service, const QString &orgId, const QString &key, const QJsonValue &value,
                 bool locked);

} // namespace ServiceScheduleSettings
