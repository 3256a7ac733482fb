/*
 * Stores schedule settings for users and academies as one row per setting and serves each set as a
 * JSON object. A value passes through encode on its way into a table and through decode on its way
 * out, so the setters and the two GET handlers agree on one stored form. The tables come from
 * ensureSchema, which has to run before a setter or a route is used.
 */
#include "ServiceScheduleSettings.h"

#include "TandroService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace ServiceScheduleSettings {

namespace {

// The primary keys allow one row per setting and owner, which the INSERT OR REPLACE statements
// below rely on to overwrite.
const QStringList kSchema = {
    // Values are stored as JSON texts, so a setting keeps its JSON type.
    QStringLiteral("CREATE TABLE IF NOT EXISTS schedule_user_settings (userId TEXT NOT NULL, key TEXT NOT NULL, "
                   "value TEXT NOT NULL, PRIMARY KEY (userId, key))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS schedule_org_settings (orgId TEXT NOT NULL, key TEXT NOT NULL, "
                   "value TEXT NOT NULL, locked INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (orgId, key))"),
};

// A JSON document holds a list or an object at its top, so the value is wrapped in a list of one:
// true is stored as [true].
QByteArray encode(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

// Unwraps the list made by encode. Text that is no list, or an empty one, gives JSON null, so its
// key still appears in the reply.
QJsonValue decode(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() && !doc.array().isEmpty() ? doc.array().first() : QJsonValue();
}

ServiceReply mine(TandroService &s, const ServiceRequest &req)
{
    QJsonObject settings;
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT key, value FROM schedule_user_settings WHERE userId = ?"), {req.userId});
    while (q.next())
        settings.insert(q.value(0).toString(), decode(q.value(1).toString()));
    return ServiceReply::json(QJsonObject{{QStringLiteral("settings"), settings}});
}

// Membership is tested before any setting is read, and by the academy in the path, not by the
// user's active one.
ServiceReply org(TandroService &s, const ServiceRequest &req)
{
    const QString orgId = req.params.value(QStringLiteral("orgId"));
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM memberships WHERE userId = ? AND orgId = ?"), {req.userId, orgId}))
        return ServiceReply::error(403, QStringLiteral("You are not a member of this academy"));
    QJsonObject settings;
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT key, value, locked FROM schedule_org_settings WHERE orgId = ?"), {orgId});
    while (q.next()) {
        settings.insert(q.value(0).toString(),
                        QJsonObject{{QStringLiteral("v"), decode(q.value(1).toString())},
                                    {QStringLiteral("locked"), q.value(2).toInt() != 0}});
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("settings"), settings}});
}

} // namespace

bool setUserValue(TandroService &service, const QString &userId, const QString &key, const QJsonValue &value)
{
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO schedule_user_settings (userId, key, value) VALUES (?, ?, ?)"),
        {userId, key, QString::fromUtf8(encode(value))});
}

// The whole row is replaced, so locked must be passed each time; a lock set earlier is not kept.
bool setOrgValue(TandroService &service, const QString &orgId, const QString &key, const QJsonValue &value,
                 bool locked)
{
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO schedule_org_settings (orgId, key, value, locked) VALUES (?, ?, ?, ?)"),
        {orgId, key, QString::fromUtf8(encode(value)), locked ? 1 : 0});
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

void install(TandroService &service)
{
    // The lambdas outlive this call and hold only this pointer, so the service must live as long
    // as its routes.
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/users/me/web-settings"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return mine(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/orgs/:orgId/web-settings"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return org(*s, r); });
}

} // namespace ServiceScheduleSettings
