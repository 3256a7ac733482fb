#include "ServiceBoardsShares.h"

#include "TandroService.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace ServiceBoardsShares {

namespace {

// "owner", "editor", "viewer", or empty for no access (or no such board).
QString roleOf(TandroService &s, const QString &boardId, const QString &userId)
{
    const auto owner = s.db().scalar(QStringLiteral("SELECT ownerId FROM whiteboards WHERE id = ?"), {boardId});
    if (!owner)
        return {};
    if (owner->toString() == userId)
        return QStringLiteral("owner");
    const auto role = s.db().scalar(
        QStringLiteral("SELECT role FROM whiteboard_shares WHERE boardId = ? AND userId = ?"), {boardId, userId});
    return role ? role->toString() : QString();
}

ServiceReply notFound()
{
    return ServiceReply::error(404, QStringLiteral("Whiteboard not found."));
}

ServiceReply list(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (roleOf(s, id, req.userId).isEmpty())
        return notFound();
    QSqlQuery q = s.db().query(QStringLiteral("SELECT sh.userId, u.name, u.email, sh.role FROM whiteboard_shares sh "
                                              "JOIN users u ON u.id = sh.userId WHERE sh.boardId = ? "
                                              "ORDER BY u.name COLLATE NOCASE, sh.userId"),
                               {id});
    QJsonArray out;
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("userId"), q.value(0).toString()},
                               {QStringLiteral("name"), q.value(1).toString()},
                               {QStringLiteral("email"), q.value(2).toString()},
                               {QStringLiteral("role"), q.value(3).toString()}});
    return ServiceReply::json(out);
}

ServiceReply add(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    const QString mine = roleOf(s, id, req.userId);
    if (mine.isEmpty())
        return notFound();
    if (mine == QLatin1String("viewer"))
        return ServiceReply::error(403, QStringLiteral("You can view this whiteboard but not share it."));
    const auto body = req.jsonObject();
    const QString email = body ? body->value(QStringLiteral("email")).toString().trimmed() : QString();
    const QString role = body ? body->value(QStringLiteral("role")).toString() : QString();
    if (email.isEmpty() || (role != QLatin1String("editor") && role != QLatin1String("viewer")))
        return ServiceReply::error(400, QStringLiteral("An email address and a role (editor or viewer) are needed."));
    // Only someone who shares an academy with the caller.
    const auto user = s.db().scalar(
        QStringLiteral("SELECT u.id FROM users u JOIN memberships m ON m.userId = u.id WHERE u.email = ? AND "
                       "m.orgId IN (SELECT orgId FROM memberships WHERE userId = ?) LIMIT 1"),
        {email, req.userId});
    if (!user)
        return ServiceReply::error(404, QStringLiteral("No one in your academy uses that email."));
    const QString userId = user->toString();
    if (roleOf(s, id, userId) == QLatin1String("owner"))
        return ServiceReply::error(400, QStringLiteral("The owner already has access."));
    if (!s.db().exec(
            QStringLiteral("INSERT OR REPLACE INTO whiteboard_shares (boardId, userId, role) VALUES (?, ?, ?)"),
            {id, userId, role}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("userId"), userId}, {QStringLiteral("role"), role}}, 201);
}

ServiceReply remove(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    const QString mine = roleOf(s, id, req.userId);
    if (mine.isEmpty())
        return notFound();
    if (mine == QLatin1String("viewer"))
        return ServiceReply::error(403, QStringLiteral("You can view this whiteboard but not change who has access."));
    if (!s.db().exec(QStringLiteral("DELETE FROM whiteboard_shares WHERE boardId = ? AND userId = ?"),
                     {id, req.params.value(QStringLiteral("userId"))}))
        return s.storageFailure();
    return ServiceReply::noContent();
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    const auto session = TandroService::Access::Session;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/whiteboards/:id/shares"), session,
                  [s](const ServiceRequest &r) { return list(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/whiteboards/:id/shares"), session,
                  [s](const ServiceRequest &r) { return add(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/whiteboards/:id/shares/:userId"), session,
                  [s](const ServiceRequest &r) { return remove(*s, r); });
}

} // namespace ServiceBoardsShares
