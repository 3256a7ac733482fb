#include "ServiceWebSettings.h"

#include "ServiceSeed.h"

#include "TandroService.h"

#include <QJsonDocument>

namespace ServiceWebSettings {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS web_settings_user (userId TEXT PRIMARY KEY, json TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS web_settings_org (orgId TEXT PRIMARY KEY, json TEXT NOT NULL)"),
};

QJsonObject stored(TandroService &s, const QString &table, const QString &keyColumn, const QString &key)
{
    const auto v = s.db().scalar(QStringLiteral("SELECT json FROM ") + table + QStringLiteral(" WHERE ") + keyColumn +
                                     QStringLiteral(" = ?"),
                                 {key});
    return v ? QJsonDocument::fromJson(v->toString().toUtf8()).object() : QJsonObject();
}

ServiceReply mine(TandroService &s, const ServiceRequest &req)
{
    return ServiceReply::json(QJsonObject{{QStringLiteral("settings"), stored(s, QStringLiteral("web_settings_user"),
                                                                              QStringLiteral("userId"), req.userId)}});
}

ServiceReply org(TandroService &s, const ServiceRequest &req)
{
    const QString orgId = req.params.value(QStringLiteral("orgId"));
    // Whether an organisation exists is not told to those outside it.
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM memberships WHERE userId = ? AND orgId = ?"), {req.userId, orgId}))
        return ServiceReply::error(403, QStringLiteral("You are not a member of this organisation"));
    return ServiceReply::json(QJsonObject{
        {QStringLiteral("settings"), stored(s, QStringLiteral("web_settings_org"), QStringLiteral("orgId"), orgId)}});
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/users/me/web-settings"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return mine(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/orgs/:orgId/web-settings"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return org(*s, r); });
    // Seed sections are process-wide; every service instance shares this one.
    static const bool seeded = [] {
        ServiceSeed::addSection(&ServiceWebSettings::seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

bool seed(TandroService &service, const QJsonObject &seed, QString *error)
{
    const QJsonObject users = seed.value(QStringLiteral("webSettings")).toObject();
    for (auto it = users.begin(); it != users.end(); ++it)
        if (!it.value().isObject() || !setUserSettings(service, it.key(), it.value().toObject())) {
            if (error)
                *error = QStringLiteral("bad web settings in the seed");
            return false;
        }
    return true;
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

std::optional<bool> resolvedBool(TandroService &service, const QString &userId, const QString &orgId,
                                 const QString &key)
{
    const QJsonValue orgEntry =
        stored(service, QStringLiteral("web_settings_org"), QStringLiteral("orgId"), orgId).value(key);
    const QJsonValue orgValue = orgEntry.toObject().value(QStringLiteral("v"));
    const bool locked = orgEntry.toObject().value(QStringLiteral("locked")).toBool(false);
    if (locked && orgValue.isBool())
        return orgValue.toBool();
    const QJsonValue own = stored(service, QStringLiteral("web_settings_user"), QStringLiteral("userId"), userId).value(key);
    if (own.isBool())
        return own.toBool();
    if (orgValue.isBool())
        return orgValue.toBool();
    return std::nullopt;
}

bool setUserSettings(TandroService &service, const QString &userId, const QJsonObject &settings)
{
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO web_settings_user (userId, json) VALUES (?, ?)"),
                             {userId, QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))});
}

bool setOrgSettings(TandroService &service, const QString &orgId, const QJsonObject &settings)
{
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO web_settings_org (orgId, json) VALUES (?, ?)"),
                             {orgId, QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))});
}

bool setUserValue(TandroService &service, const QString &userId, const QString &key, const QJsonValue &value)
{
    QJsonObject settings = stored(service, QStringLiteral("web_settings_user"), QStringLiteral("userId"), userId);
    settings.insert(key, value);
    return setUserSettings(service, userId, settings);
}

bool setOrgValue(TandroService &service, const QString &orgId, const QString &key, const QJsonValue &value,
                 bool locked)
{
    QJsonObject settings = stored(service, QStringLiteral("web_settings_org"), QStringLiteral("orgId"), orgId);
    settings.insert(key, QJsonObject{{QStringLiteral("v"), value}, {QStringLiteral("locked"), locked}});
    return setOrgSettings(service, orgId, settings);
}

} // namespace ServiceWebSettings
