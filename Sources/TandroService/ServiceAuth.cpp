#include "ServiceAuth.h"

#include "ServiceAuthDesktop.h"
#include "ServicePasswords.h"
#include "ServiceSeed.h"
#include "TandroService.h"

#include <QSqlQuery>

namespace ServiceAuth {

namespace {

ServiceReply login(TandroService &s, const ServiceRequest &req)
{
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The request body must be a JSON object."));
    const QJsonValue email = body->value(QStringLiteral("email"));
    const QJsonValue password = body->value(QStringLiteral("password"));
    QStringList problems;
    if (!email.isString() || email.toString().trimmed().isEmpty())
        problems << QStringLiteral("email should not be empty");
    else if (!email.toString().contains(QLatin1Char('@')))
        problems << QStringLiteral("email must be an email");
    if (!password.isString() || password.toString().isEmpty())
        problems << QStringLiteral("password should not be empty");
    if (!problems.isEmpty())
        return ServiceReply::errors(400, problems);

    QSqlQuery q = s.db().query(QStringLiteral("SELECT id, passwordSalt, passwordHash FROM users WHERE email = ?"),
                               {email.toString().trimmed()});
    if (!q.next()
        || !ServicePasswords::verify(password.toString(), q.value(1).toByteArray(), q.value(2).toByteArray()))
        return ServiceReply::error(401, QStringLiteral("Invalid email or password."));

    const QString userId = q.value(0).toString();
    const QString token = s.createSession(userId, *body);
    return ServiceReply::json(QJsonObject{{QStringLiteral("accessToken"), token},
                                          {QStringLiteral("tokenType"), QStringLiteral("Bearer")}});
}

ServiceReply me(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT u.id, u.name, u.email, u.avatarUrl, o.id, o.name, m.role, o.brandName FROM users u "
                       "LEFT JOIN memberships m ON m.userId = u.id AND m.orgId = u.activeOrg "
                       "LEFT JOIN orgs o ON o.id = u.activeOrg WHERE u.id = ?"),
        {req.userId});
    if (!q.next())
        return ServiceReply::error(401, QStringLiteral("Unauthorized"));
    QJsonObject user{{QStringLiteral("id"), q.value(0).toString()},
                     {QStringLiteral("name"), q.value(1).toString()},
                     {QStringLiteral("email"), q.value(2).toString()},
                     {QStringLiteral("avatarUrl"), q.value(3).isNull() ? QJsonValue() : q.value(3).toString()}};
    if (!q.value(4).isNull()) {
        user.insert(QStringLiteral("activeOrg"), QJsonObject{{QStringLiteral("id"), q.value(4).toString()},
                                                             {QStringLiteral("name"), q.value(5).toString()},
                                                             {QStringLiteral("role"), q.value(6).toString()},
                                                             {QStringLiteral("brandName"), q.value(7).toString()}});
    } else {
        user.insert(QStringLiteral("activeOrg"), QJsonValue());
    }
    return ServiceReply::json(user);
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), TandroService::Access::Public,
                  [s](const ServiceRequest &r) { return login(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return me(*s, r); });
    ServiceAuthDesktop::install(service);

    // Seed sections are process-wide; every service instance shares this one.
    static const bool seeded = [] {
        ServiceSeed::addSection(&ServiceAuthDesktop::seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

bool ensureSchema(TandroService &service)
{
    // users, orgs and sessions are core tables
    return service.db().ensureSchema(ServiceAuthDesktop::schema());
}

} // namespace ServiceAuth
