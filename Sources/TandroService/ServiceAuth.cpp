/*
 * Serves the account side of /v1/auth: password login, the signed-in user's profile, and listing
 * and revoking sessions. A login passes through a chain of callbacks: the fields are validated, a
 * device key may vouch for the account, the throttle admits the attempt, and then the password
 * check leads to a new session, whose answer goes out through respond. The other handlers return
 * their reply directly, from queries bound to the caller's user id. install registers these routes
 * along with the browser sign-in ones, and ensureSchema prepares the tables that browser sign-in
 * and device keys need.
 */
#include "ServiceAuth.h"

#include "ServiceDeviceKeys.h"

#include "ServiceAuthDesktop.h"
#include "ServiceFields.h"
#include "ServiceSeed.h"
#include "ServiceSignIn.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QSqlQuery>

#include <memory>

namespace ServiceAuth {

namespace {

// These limits are attached to the login route in install; login itself does not test lengths.
constexpr qsizetype kEmailMax = 254;
constexpr qsizetype kPasswordMax = 1024;
constexpr qsizetype kDeviceFieldMax = 200;

// The same number of seconds goes into the sentence and the Retry-After header, so a person and a
// client are told the same delay.
ServiceReply tooMany(qint64 waitSec)
{
    ServiceReply reply = ServiceReply::error(429, ServiceThrottle::waitSentence(waitSec));
    reply.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(waitSec)));
    return reply;
}

// The account is read on a worker, the password checked on the hash pool and the session
// stored on a worker: the event loop only passes the steps on.
void checkPassword(TandroService &s, const QString &account, const QString &password, const QHostAddress &peer,
                   const QJsonObject &body, const QString &deviceKey, const ServiceRespond &respond)
{
    // The callbacks can run after this function has returned, so they hold a pointer to the
    // service and copies of the strings instead of the reference parameters.
    TandroService *service = &s;
    // The first callback writes the id and the last one reads it. Captures are by value, so a
    // plain QString would leave each callback with its own copy.
    auto userId = std::make_shared<QString>();
    ServiceSignIn::checkPassword(
        s, account, peer, password, deviceKey,
        [service, account, userId](ServiceSignIn::Secret &secret) {
            QSqlQuery q = service->db().query(
                QStringLiteral("SELECT id, passwordSalt, passwordHash FROM users WHERE email = ?"), {account});
            // A failed query must be told apart from an empty result: the first is a storage
            // failure, the second an unknown address that still has to go through the password
            // work.
            if (!q.isActive())
                return service->storageFailure();
            if (q.next()) {
                *userId = q.value(0).toString();
                // Without a matching row the secret stays as it was passed in.
                secret = ServiceSignIn::Secret{true, q.value(1).toByteArray(), q.value(2).toByteArray()};
            }
            // Reached for a found row and for a missing one alike, so this step does not reveal
            // which it was.
            return ServiceReply();
        },
        [] { return ServiceReply::error(401, QStringLiteral("Invalid email or password.")); },
        [service, userId, body, account, deviceKey] {
            const QString token = service->createSession(*userId, body);
            // An empty token is how createSession reports that nothing was stored.
            if (token.isEmpty())
                return service->storageFailure();
            // The device keeps its key; one that brought none gets one for its next sign-ins.
            const QString key = deviceKey.isEmpty() ? ServiceDeviceKeys::issue(*service, account) : deviceKey;
            QJsonObject answer{{QStringLiteral("accessToken"), token}, {QStringLiteral("tokenType"), QStringLiteral("Bearer")}};
            // If no key could be issued the sign-in still succeeds; the answer just leaves
            // deviceKey out.
            if (!key.isEmpty())
                answer.insert(QStringLiteral("deviceKey"), key);
            return ServiceReply::json(answer);
        },
        respond);
}

// The password is checked off the event loop; an unknown address costs the same work as a
// known one, and failures are throttled per account and per client address.
void login(TandroService &s, const ServiceRequest &req, const ServiceRespond &respond)
{
    const auto body = req.jsonObject();
    if (!body) {
        respond(ServiceReply::error(400, QStringLiteral("The request body must be a JSON object.")));
        return;
    }
    // Problems are collected rather than answered one at a time, so a single refusal can name
    // several fields.
    ServiceFields fields(*body);
    const auto email = fields.text(QStringLiteral("email"), ServiceFields::Need::Required);
    // A missing email skips this test and is reported by the required check alone.
    if (email && !email->contains(QLatin1Char('@')))
        fields.add(QStringLiteral("email must be an email"));
    const auto password = fields.text(QStringLiteral("password"), ServiceFields::Need::Required);
    // The results are dropped on purpose: the calls check the fields, and the values travel on
    // inside body to createSession.
    for (const QString &name : {QStringLiteral("deviceName"), QStringLiteral("os"), QStringLiteral("client")})
        fields.text(name, ServiceFields::Need::Optional);
    const auto device = fields.text(QStringLiteral("deviceKey"), ServiceFields::Need::Optional);
    // email and password are dereferenced below without another test, so this return has to come
    // first.
    if (!fields.ok()) {
        respond(fields.refusal());
        return;
    }

    // The trimmed form is what the device key, the throttle and the user query all see, so
    // surrounding spaces do not make a second account of the same address.
    const QString account = email->trimmed();
    // A key this account gave the device before: the account's own bounds do not hold it back.
    const QString deviceKey = ServiceDeviceKeys::vouches(s, account, *device) ? *device : QString();
    TandroService *service = &s;
    // The throttle answers through the callback with a wait in seconds; zero or less means go on.
    // Password, peer and body are captured as copies because the request may be gone by then. The
    // last argument says whether a device key vouched for the account.
    s.signInThrottle().admit(
        account, req.peer,
        [service, account, password = *password, peer = req.peer, body = *body, deviceKey, respond](qint64 wait) {
            if (wait > 0)
                respond(tooMany(wait));
            else
                checkPassword(*service, account, password, peer, body, deviceKey, respond);
        },
        !deviceKey.isEmpty());
}

ServiceReply me(TandroService &s, const ServiceRequest &req)
{
    // The left joins keep the user's row when there is no active organisation; the organisation
    // columns are null then.
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT u.id, u.name, u.email, u.avatarUrl, o.id, o.name, m.role, o.brandName FROM users u "
                       "LEFT JOIN memberships m ON m.userId = u.id AND m.orgId = u.activeOrg "
                       "LEFT JOIN orgs o ON o.id = u.activeOrg WHERE u.id = ?"),
        {req.userId});
    // A session whose user row is gone is answered as not signed in.
    if (!q.next())
        return ServiceReply::error(401, QStringLiteral("Unauthorized"));
    QJsonObject user{{QStringLiteral("id"), q.value(0).toString()},
                     {QStringLiteral("name"), q.value(1).toString()},
                     {QStringLiteral("email"), q.value(2).toString()},
                     {QStringLiteral("avatarUrl"), q.value(3).isNull() ? QJsonValue() : q.value(3).toString()}};
    // Column 4 is o.id, which is null when activeOrg is unset or names no existing organisation.
    if (!q.value(4).isNull()) {
        user.insert(QStringLiteral("activeOrg"), QJsonObject{{QStringLiteral("id"), q.value(4).toString()},
                                                             {QStringLiteral("name"), q.value(5).toString()},
                                                             {QStringLiteral("role"), q.value(6).toString()},
                                                             {QStringLiteral("brandName"), q.value(7).toString()}});
    } else {
        // An explicit null keeps the key in the answer, so clients find activeOrg in both cases.
        user.insert(QStringLiteral("activeOrg"), QJsonValue());
    }
    return ServiceReply::json(user);
}

ServiceReply sessions(TandroService &s, const ServiceRequest &req)
{
    // The caller's token and the stored hashes are both reduced to a session id, and the two ids
    // are compared to mark the current session.
    const QString current = TandroService::sessionId(req.token);
    // rowid settles the order of sessions created at the same stored time, newest first.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT tokenHash, createdAt, deviceName, os, client FROM sessions "
                                              "WHERE userId = ? ORDER BY createdAt DESC, rowid DESC"),
                               {req.userId});
    QJsonArray items;
    while (q.next()) {
        const QString id = TandroService::sessionIdOfHash(q.value(0).toByteArray());
        const QString created = ServiceTimes::iso(ServiceTimes::fromStored(q.value(1).toLongLong()));
        items.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("current"), id == current},
                                 {QStringLiteral("canRevoke"), true},
                                 {QStringLiteral("legacy"), false},
                                 {QStringLiteral("deviceName"), q.value(2).toString()},
                                 {QStringLiteral("os"), q.value(3).toString()},
                                 {QStringLiteral("client"), q.value(4).toString()},
                                 {QStringLiteral("lastSeenAt"), created},
                                 {QStringLiteral("createdAt"), created}});
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// Signs one of the caller's own sessions out.
ServiceReply revokeSession(TandroService &s, const ServiceRequest &req)
{
    // The route carries a session id, not the stored hash, so the ids of the caller's sessions are
    // worked out one by one until one matches. The userId condition makes another user's session
    // look like one that does not exist.
    const QString id = req.params.value(QStringLiteral("id"));
    QSqlQuery q = s.db().query(QStringLiteral("SELECT tokenHash FROM sessions WHERE userId = ?"), {req.userId});
    while (q.next()) {
        const QByteArray hash = q.value(0).toByteArray();
        if (TandroService::sessionIdOfHash(hash) != id)
            continue;
        return s.db().exec(QStringLiteral("DELETE FROM sessions WHERE tokenHash = ?"), {hash})
                   ? ServiceReply::noContent()
                   : s.storageFailure();
    }
    return ServiceReply::error(404, QStringLiteral("There is no such session"));
}

ServiceReply revokeAll(TandroService &s, const ServiceRequest &req)
{
    // A missing or non-object body counts as keepCurrent false, and so does a value that is not a
    // JSON boolean, such as the string "true"; the caller's own session is then revoked too.
    const bool keepCurrent = req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("keepCurrent")).toBool();
    QSqlQuery q = s.db().query(QStringLiteral("SELECT tokenHash FROM sessions WHERE userId = ?"), {req.userId});
    const QString current = TandroService::sessionId(req.token);
    // The hashes are gathered first so that the table is not changed while the select is still
    // being stepped through.
    QList<QByteArray> gone;
    while (q.next()) {
        if (!keepCurrent || TandroService::sessionIdOfHash(q.value(0).toByteArray()) != current)
            gone.append(q.value(0).toByteArray());
    }
    // The first failure ends the loop; a repeated call starts from the sessions still stored.
    for (const QByteArray &hash : gone) {
        if (!s.db().exec(QStringLiteral("DELETE FROM sessions WHERE tokenHash = ?"), {hash}))
            return s.storageFailure();
    }
    return ServiceReply::noContent();
}

} // namespace

void install(TandroService &service)
{
    // The route handlers keep this pointer, so the service must live as long as its routes can be
    // called.
    TandroService *s = &service;
    const ServiceRouteRules loginRules{{{QStringLiteral("email"), kEmailMax},
                                        {QStringLiteral("password"), kPasswordMax},
                                        {QStringLiteral("deviceName"), kDeviceFieldMax},
                                        {QStringLiteral("os"), kDeviceFieldMax},
                                        {QStringLiteral("client"), kDeviceFieldMax}}};
    // Login is registered as asynchronous because its answer comes later through respond; the
    // handlers below return theirs.
    service.routeAsync(
        QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), TandroService::Access::Public,
        [s](const ServiceRequest &r, const ServiceRespond &respond) { login(*s, r, respond); }, loginRules);
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/me"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return me(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/sessions"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return sessions(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/auth/sessions/:id"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return revokeSession(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/auth/sessions/revoke-all"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return revokeAll(*s, r); });
    ServiceAuthDesktop::install(service);

    // Seed sections are process-wide; every service instance shares this one.
    static const bool seeded = [] {
        // A function-local static is initialised once per process, so installing a second service
        // does not add the section twice.
        ServiceSeed::addSection(&ServiceAuthDesktop::seed);
        return true;
    }();
    // The variable exists for the side effect of its initialiser.
    Q_UNUSED(seeded);
}

bool ensureSchema(TandroService &service)
{
    // users, orgs and sessions are core tables; older databases learn where a sign-in started.
    ServiceDb &db = service.db();
    // The order matters: the tables must exist before the column is looked for. A new database
    // gets peer from CREATE TABLE and skips the ALTER; an existing table is left alone by IF NOT
    // EXISTS and gains the column here, with the default filling its old rows.
    return db.ensureSchema(ServiceAuthDesktop::schema()) && ServiceDeviceKeys::ensureSecret(service) &&
           (db.hasColumn(QStringLiteral("auth_desktop_flows"), QStringLiteral("peer")) ||
            db.exec(QStringLiteral("ALTER TABLE auth_desktop_flows ADD COLUMN peer TEXT NOT NULL DEFAULT ''")));
}

} // namespace ServiceAuth
