/*
 * Keeps at most one profile picture per user in the avatars table and a link to it in
 * users.avatarUrl. An upload is cut out of its multipart body, checked for size and leading bytes,
 * then stored before the link is set; removal clears both places. The public route reads the
 * stored type and bytes back. ensureSchema() has to create the table before a handler runs.
 */
#include "ServiceAvatar.h"

#include "TandroService.h"

#include <QJsonObject>
#include <QSqlQuery>

namespace ServiceAvatar {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS avatars (userId TEXT PRIMARY KEY, seq INTEGER NOT NULL, "
                   "type TEXT NOT NULL, bytes BLOB NOT NULL)"),
};

constexpr qsizetype kMaxBytes = 512 * 1024;

// The body of the form part named `name`; absent when the body has no such part.
std::optional<QByteArray> formPart(const ServiceRequest &req, const QByteArray &name)
{
    const QByteArray type = req.header("Content-Type");
    // The parameter's value starts 9 characters on, the length of "boundary=". It may be quoted or
    // followed by further parameters, so boundary="abc"; charset=x comes down to abc.
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return std::nullopt;
    QByteArray boundary = type.mid(at + 9);
    if (const qsizetype semi = boundary.indexOf(';'); semi >= 0)
        boundary.truncate(semi);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    // An empty boundary would leave "--" as the delimiter, which could match inside the picture's
    // own bytes.
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = req.body.indexOf(delimiter);
    while (pos >= 0) {
        // The 2 skips the line break after the delimiter. The search for the next delimiter
        // includes the line break before it, which therefore stays out of the part's body.
        const qsizetype headStart = pos + delimiter.size() + 2;
        const qsizetype headEnd = req.body.indexOf("\r\n\r\n", headStart);
        const qsizetype next = req.body.indexOf("\r\n" + delimiter, headStart);
        // A blank line found only after the next delimiter belongs to a later part, so this part
        // has no proper head and the search ends.
        if (headEnd < 0 || next < 0 || headEnd > next)
            return std::nullopt;
        const QByteArray head = req.body.mid(headStart, headEnd - headStart);
        if (head.contains("name=\"" + name + "\""))
            return req.body.mid(headEnd + 4, next - headEnd - 4);
        // Stepping over the line break puts pos on the dashes of the next delimiter, where the
        // first search left it too.
        pos = next + 2;
    }
    return std::nullopt;
}

// Goes by the leading bytes and ignores the type the sender declares. The result is stored and
// later served as the Content-Type.
QByteArray pictureType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    return {};
}

ServiceReply upload(TandroService &s, const ServiceRequest &req)
{
    const std::optional<QByteArray> file = formPart(req, "file");
    if (!file || file->isEmpty())
        return ServiceReply::error(400, QStringLiteral("Send the picture in the form field \"file\"."));
    if (file->size() > kMaxBytes)
        return ServiceReply::error(413, QStringLiteral("The picture is too large."));
    const QByteArray type = pictureType(*file);
    if (type.isEmpty())
        return ServiceReply::error(415, QStringLiteral("The picture must be a JPG or PNG file."));
    // Read before the row is replaced: a stored seq of 3 gives 4, and no row gives 1. The number
    // ends up in the link, so a new picture gets a new address and a copy cached under the old one
    // is not reused.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT seq FROM avatars WHERE userId = ?"), {req.userId});
    const qint64 seq = q.next() ? q.value(0).toLongLong() + 1 : 1;
    const QString url =
        s.baseUrl() + QStringLiteral("/avatars/") + req.userId + QStringLiteral("?v=") + QString::number(seq);
    if (!s.db().exec(QStringLiteral("INSERT OR REPLACE INTO avatars (userId, seq, type, bytes) VALUES (?, ?, ?, ?)"),
                     {req.userId, seq, QString::fromLatin1(type), *file}) ||
        !s.db().exec(QStringLiteral("UPDATE users SET avatarUrl = ? WHERE id = ?"), {url, req.userId}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("avatarUrl"), url}});
}

ServiceReply remove(TandroService &s, const ServiceRequest &req)
{
    if (!s.db().exec(QStringLiteral("DELETE FROM avatars WHERE userId = ?"), {req.userId}) ||
        !s.db().exec(QStringLiteral("UPDATE users SET avatarUrl = NULL WHERE id = ?"), {req.userId}))
        return s.storageFailure();
    return ServiceReply::noContent();
}

ServiceReply picture(TandroService &s, const ServiceRequest &req)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT type, bytes FROM avatars WHERE userId = ?"),
                               {req.params.value(QStringLiteral("userId"))});
    // The v number in the link is not looked at; the current picture is served whatever it says.
    if (!q.next())
        return ServiceReply::error(404, QStringLiteral("There is no such picture"));
    ServiceReply reply;
    reply.contentType = q.value(0).toString().toLatin1();
    reply.body = q.value(1).toByteArray();
    return reply;
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/auth/me/avatar"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return upload(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/auth/me/avatar"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return remove(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/avatars/:userId"), TandroService::Access::Public,
                  [s](const ServiceRequest &r) { return picture(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

} // namespace ServiceAvatar
