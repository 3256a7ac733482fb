#pragma once
// The web portal's meeting settings: each user's own (key to a plain value) and each
// organisation's (key to {"v": value, "locked": Bool}). GET /v1/users/me/web-settings and
// GET /v1/orgs/:orgId/web-settings answer {"settings": {...}}; an organisation's only to its
// members. Stored as one JSON object per user and per organisation.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class TandroService;

namespace ServiceWebSettings {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// The seed's "webSettings": user id to that user's own settings.
bool seed(TandroService &service, const QJsonObject &seed, QString *error);

// A boolean setting as a user of an organisation has it: the organisation's locked value, else
// the user's own, else the organisation's; nothing when none of them holds a boolean.
std::optional<bool> resolvedBool(TandroService &service, const QString &userId, const QString &orgId,
                                 const QString &key);

// Replace the stored settings (tests, seeding).
bool setUserSettings(TandroService &service, const QString &userId, const QJsonObject &settings);
bool setOrgSettings(TandroService &service, const QString &orgId, const QJsonObject &settings);
// Set one entry, keeping the others.
bool setUserValue(TandroService &service, const QString &userId, const QString &key, const QJsonValue &value);
bool setOrgValue(TandroService &service, const QString &orgId, const QString &key, const QJsonValue &value,
                 bool locked);

} // namespace ServiceWebSettings
