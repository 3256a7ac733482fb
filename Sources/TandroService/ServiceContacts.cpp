#include "ServiceContacts.h"

#include "ServiceSeed.h"
#include "TandroService.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace ServiceContacts {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS contact_departments (id TEXT PRIMARY KEY, orgId TEXT NOT NULL, "
                   "name TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS contact_department_members (userId TEXT NOT NULL, orgId TEXT NOT NULL, "
                   "deptId TEXT NOT NULL, PRIMARY KEY (userId, orgId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS contact_stars (ownerId TEXT NOT NULL, orgId TEXT NOT NULL, "
                   "userId TEXT NOT NULL, PRIMARY KEY (ownerId, orgId, userId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS contact_invites (id TEXT PRIMARY KEY, orgId TEXT NOT NULL, "
                   "email TEXT NOT NULL, role TEXT NOT NULL, tokenHash BLOB NOT NULL, createdBy TEXT NOT NULL, "
                   "createdAt INTEGER NOT NULL)"),
};

constexpr qsizetype kEmailMax = 120;

QString roleIn(TandroService &s, const QString &userId, const QString &orgId)
{
    return s.db()
        .scalar(QStringLiteral("SELECT role FROM memberships WHERE userId = ? AND orgId = ?"), {userId, orgId})
        .value_or(QVariant())
        .toString();
}

bool staff(const QString &role)
{
    return role == QLatin1String("OWNER") || role == QLatin1String("ADMIN") || role == QLatin1String("TEACHER");
}

QString labelOf(const QString &role)
{
    if (role == QLatin1String("OWNER"))
        return QStringLiteral("Owner");
    if (role == QLatin1String("ADMIN"))
        return QStringLiteral("Admin");
    if (role == QLatin1String("TEACHER"))
        return QStringLiteral("Teacher");
    return QStringLiteral("Student");
}

ServiceReply directory(TandroService &s, const ServiceRequest &req)
{
    const QString org = req.params.value(QStringLiteral("orgId"));
    const QString mine = roleIn(s, req.userId, org);
    if (mine.isEmpty())
        return ServiceReply::error(403, QStringLiteral("You are not a member of this academy."));
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT u.id, u.name, u.email, m.role, d.name, "
                       "EXISTS (SELECT 1 FROM contact_stars st WHERE st.ownerId = ? AND st.orgId = m.orgId AND "
                       "st.userId = u.id) FROM memberships m JOIN users u ON u.id = m.userId "
                       "LEFT JOIN contact_department_members dm ON dm.userId = u.id AND dm.orgId = m.orgId "
                       "LEFT JOIN contact_departments d ON d.id = dm.deptId WHERE m.orgId = ? ORDER BY u.name, u.id"),
        {req.userId, org});
    QJsonArray items;
    while (q.next()) {
        const QString id = q.value(0).toString();
        const QString role = q.value(3).toString();
        QJsonObject c{{QStringLiteral("userId"), id},
                      {QStringLiteral("name"), q.value(1).toString()},
                      {QStringLiteral("role"), role},
                      {QStringLiteral("roleLabel"), labelOf(role)},
                      {QStringLiteral("department"), q.value(4).toString()},
                      {QStringLiteral("starred"), q.value(5).toInt() != 0}};
        // A student reaches the staff by e-mail, never another student.
        if (staff(mine) || staff(role) || id == req.userId)
            c.insert(QStringLiteral("email"), q.value(2).toString());
        items.append(c);
    }
    const qsizetype n = items.size();
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items},
                                          {QStringLiteral("counts"),
                                           QJsonObject{{QStringLiteral("all"), n}, {QStringLiteral("company"), n}}}});
}

ServiceReply departments(TandroService &s, const ServiceRequest &req)
{
    const QString org = req.params.value(QStringLiteral("orgId"));
    if (roleIn(s, req.userId, org).isEmpty())
        return ServiceReply::error(403, QStringLiteral("You are not a member of this academy."));
    QSqlQuery q = s.db().query(QStringLiteral("SELECT d.id, d.name, (SELECT COUNT(*) FROM contact_department_members dm "
                                              "WHERE dm.deptId = d.id) FROM contact_departments d WHERE d.orgId = ? "
                                              "ORDER BY d.name, d.id"),
                               {org});
    QJsonArray items;
    while (q.next())
        items.append(QJsonObject{{QStringLiteral("id"), q.value(0).toString()},
                                 {QStringLiteral("name"), q.value(1).toString()},
                                 {QStringLiteral("memberCount"), q.value(2).toInt()}});
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

ServiceReply star(TandroService &s, const ServiceRequest &req, bool on)
{
    const QString org = req.params.value(QStringLiteral("orgId"));
    const QString who = req.params.value(QStringLiteral("userId"));
    if (roleIn(s, req.userId, org).isEmpty())
        return ServiceReply::error(403, QStringLiteral("You are not a member of this academy."));
    if (roleIn(s, who, org).isEmpty())
        return ServiceReply::error(404, QStringLiteral("This person is not in your academy."));
    const bool ok = on ? s.db().exec(QStringLiteral("INSERT OR IGNORE INTO contact_stars (ownerId, orgId, userId) "
                                                    "VALUES (?, ?, ?)"),
                                     {req.userId, org, who})
                       : s.db().exec(QStringLiteral("DELETE FROM contact_stars WHERE ownerId = ? AND orgId = ? AND "
                                                    "userId = ?"),
                                     {req.userId, org, who});
    return ok ? ServiceReply::noContent() : s.storageFailure();
}

ServiceReply invite(TandroService &s, const ServiceRequest &req)
{
    const QString org = req.params.value(QStringLiteral("orgId"));
    const QString mine = roleIn(s, req.userId, org);
    if (mine.isEmpty())
        return ServiceReply::error(403, QStringLiteral("You are not a member of this academy."));
    if (mine != QLatin1String("OWNER") && mine != QLatin1String("ADMIN"))
        return ServiceReply::error(403, QStringLiteral("Only the academy's owner and admins can invite teachers."));
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    const QString email = body->value(QStringLiteral("email")).toString().trimmed();
    const QString role = body->value(QStringLiteral("role")).toString();
    static const QRegularExpression address(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    if (!address.match(email).hasMatch())
        return ServiceReply::error(400, QStringLiteral("Enter a valid email address."));
    if (role != QLatin1String("TEACHER") && role != QLatin1String("ADMIN"))
        return ServiceReply::error(400, QStringLiteral("role must be TEACHER or ADMIN"));
    if (role == QLatin1String("ADMIN") && mine != QLatin1String("OWNER"))
        return ServiceReply::error(403, QStringLiteral("Only the academy's owner can invite admins."));
    const auto existing = s.db().scalar(QStringLiteral("SELECT id FROM users WHERE email = ?"), {email});
    if (existing) {
        if (!roleIn(s, existing->toString(), org).isEmpty())
            return ServiceReply::error(409, email + QStringLiteral(" is already a member of this academy."));
        return ServiceReply::error(409, email + QStringLiteral(" already belongs to another academy's account."));
    }
    QByteArray token(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(token.begin(), token.end());
    const QString tokenText = QString::fromLatin1(token.toBase64(QByteArray::Base64UrlEncoding |
                                                                 QByteArray::OmitTrailingEquals));
    QByteArray idBytes(9, Qt::Uninitialized);
    QRandomGenerator::system()->generate(idBytes.begin(), idBytes.end());
    const QString id = QStringLiteral("inv-") + QString::fromLatin1(idBytes.toHex());
    if (!s.db().exec(QStringLiteral("INSERT INTO contact_invites (id, orgId, email, role, tokenHash, createdBy, createdAt) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {id, org, email, role, QCryptographicHash::hash(tokenText.toUtf8(), QCryptographicHash::Sha256),
                      req.userId, s.now().toMSecsSinceEpoch()}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), id},
                                          {QStringLiteral("email"), email},
                                          {QStringLiteral("role"), role},
                                          {QStringLiteral("inviteUrl"), s.webBase() + QStringLiteral("/invite/") + tokenText}},
                              201);
}

// Two departments of the demo academy, and a second academy whose teacher an invite must not take.
bool seed(TandroService &s, const QJsonObject &, QString *error)
{
    const auto org = s.db().scalar(QStringLiteral("SELECT id FROM orgs ORDER BY id LIMIT 1"));
    if (!org)
        return true;
    const QString o = org->toString();
    bool ok = s.db().exec(QStringLiteral("INSERT INTO contact_departments (id, orgId, name) VALUES "
                                         "('dept-maths', ?, 'Mathematics'), ('dept-science', ?, 'Sciences')"),
                          {o, o});
    ok = ok && s.db().exec(QStringLiteral("INSERT INTO contact_department_members (userId, orgId, deptId) "
                                          "SELECT id, ?, 'dept-maths' FROM users WHERE email = 'teacher@northfield.test'"),
                           {o});
    ok = ok && s.db().exec(QStringLiteral("INSERT INTO contact_department_members (userId, orgId, deptId) "
                                          "SELECT id, ?, 'dept-science' FROM users WHERE email = 'mei.lin@northfield.test'"),
                           {o});
    ok = ok && s.db().exec(QStringLiteral("INSERT OR IGNORE INTO orgs (id, name, brandName) VALUES "
                                          "('org-riverside', 'Riverside School', 'Riverside')"));
    ok = ok && s.db().exec(QStringLiteral("INSERT OR IGNORE INTO users (id, email, name, activeOrg) VALUES "
                                          "('u-riverside1', 'jo.baker@riverside.test', 'Jo Baker', 'org-riverside')"));
    ok = ok && s.db().exec(QStringLiteral("INSERT OR IGNORE INTO memberships (userId, orgId, role) VALUES "
                                          "('u-riverside1', 'org-riverside', 'TEACHER')"));
    if (!ok && error)
        *error = QStringLiteral("cannot seed the directory");
    return ok;
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    const auto session = TandroService::Access::Session;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/orgs/:orgId/directory"), session,
                  [s](const ServiceRequest &r) { return directory(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/orgs/:orgId/departments"), session,
                  [s](const ServiceRequest &r) { return departments(*s, r); });
    service.route(QStringLiteral("PUT"), QStringLiteral("/v1/orgs/:orgId/contacts/starred/:userId"), session,
                  [s](const ServiceRequest &r) { return star(*s, r, true); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/orgs/:orgId/contacts/starred/:userId"), session,
                  [s](const ServiceRequest &r) { return star(*s, r, false); });
    service.route(
        QStringLiteral("POST"), QStringLiteral("/v1/orgs/:orgId/invites"), session,
        [s](const ServiceRequest &r) { return invite(*s, r); },
        ServiceRouteRules{{{QStringLiteral("email"), kEmailMax}, {QStringLiteral("role"), 20}}});
    static const bool seeded = [] {
        ServiceSeed::addSection(&seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

} // namespace ServiceContacts
