#include "ServiceRecordingsShare.h"

#include "ServicePasswords.h"
#include "ServiceRecordingsCloud.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace ServiceRecordingsShare {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS recording_shares (id TEXT PRIMARY KEY, enabled INTEGER NOT NULL, "
                   "accessMode TEXT NOT NULL, emails TEXT NOT NULL DEFAULT '[]', passSalt BLOB, passHash BLOB, "
                   "expiresUtcSec INTEGER, allowDownload INTEGER NOT NULL DEFAULT 0, token TEXT NOT NULL)"),
};

constexpr int kMaxPeople = 100;

struct Share
{
    bool enabled = false;
    QString mode = QStringLiteral("link");
    QStringList emails;
    QByteArray salt, hash;
    std::optional<QDateTime> expires;
    bool download = false;
    QString token;
};

std::optional<Share> load(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT enabled, accessMode, emails, passSalt, passHash, expiresUtcSec, "
                                              "allowDownload, token FROM recording_shares WHERE id = ?"),
                               {id});
    if (!q.next())
        return std::nullopt;
    Share sh;
    sh.enabled = q.value(0).toBool();
    sh.mode = q.value(1).toString();
    for (const QJsonValue &v : QJsonDocument::fromJson(q.value(2).toByteArray()).array())
        sh.emails.append(v.toString());
    sh.salt = q.value(3).toByteArray();
    sh.hash = q.value(4).toByteArray();
    if (!q.value(5).isNull())
        sh.expires = ServiceTimes::fromStored(q.value(5).toLongLong());
    sh.download = q.value(6).toBool();
    sh.token = q.value(7).toString();
    return sh;
}

bool store(TandroService &s, const QString &id, const Share &sh)
{
    return s.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO recording_shares (id, enabled, accessMode, emails, passSalt, passHash, "
                       "expiresUtcSec, allowDownload, token) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, sh.enabled, sh.mode, QJsonDocument(QJsonArray::fromStringList(sh.emails)).toJson(QJsonDocument::Compact),
         sh.salt, sh.hash, sh.expires ? QVariant(ServiceTimes::toStored(*sh.expires)) : QVariant(), sh.download,
         sh.token});
}

QString newToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 6);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool expired(TandroService &s, const Share &sh)
{
    return sh.expires && s.now() >= *sh.expires;
}

QJsonObject describe(TandroService &s, const Share &sh, bool withLink)
{
    QJsonObject o{{QStringLiteral("enabled"), sh.enabled},
                  {QStringLiteral("accessMode"), sh.mode},
                  {QStringLiteral("allowedEmails"), QJsonArray::fromStringList(sh.emails)},
                  {QStringLiteral("hasPasscode"), !sh.hash.isEmpty()},
                  {QStringLiteral("expiresAt"), sh.expires ? ServiceTimes::iso(*sh.expires) : QString()},
                  {QStringLiteral("expired"), expired(s, sh)},
                  {QStringLiteral("allowDownload"), sh.download}};
    if (withLink && sh.enabled) {
        o.insert(QStringLiteral("token"), sh.token);
        o.insert(QStringLiteral("url"), s.webBase() + QStringLiteral("/rec#") + sh.token);
    }
    return o;
}

ServiceReply coded(int status, const QString &code, const QString &message)
{
    ServiceReply r = ServiceReply::error(status, message);
    r.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}})
                 .toJson(QJsonDocument::Compact);
    return r;
}

// The recording the caller may share, or the refusal.
std::optional<ServiceReply> refusal(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!ServiceRecordingsCloud::mayManage(s, id, req.userId))
        return ServiceReply::error(404, QStringLiteral("Recording not found"));
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM recording_media WHERE id = ?"), {id}))
        return coded(409, QStringLiteral("RECORDING_NO_MEDIA"), QStringLiteral("This recording has no video to share"));
    return std::nullopt;
}

bool plausibleEmail(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return text.size() <= 254 && form.match(text).hasMatch();
}

ServiceReply get(TandroService &s, const ServiceRequest &req)
{
    if (auto no = refusal(s, req))
        return *no;
    return ServiceReply::json(describe(s, load(s, req.params.value(QStringLiteral("id"))).value_or(Share()), false));
}

ServiceReply put(TandroService &s, const ServiceRequest &req)
{
    if (auto no = refusal(s, req))
        return *no;
    const QString id = req.params.value(QStringLiteral("id"));
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return coded(400, QStringLiteral("SHARE_BAD_BODY"), QStringLiteral("The share settings are not valid JSON"));
    Share sh = load(s, id).value_or(Share());
    if (sh.token.isEmpty() || body->value(QStringLiteral("regenerate")).toBool())
        sh.token = newToken();
    sh.enabled = true;
    if (body->contains(QStringLiteral("accessMode"))) {
        const QString mode = body->value(QStringLiteral("accessMode")).toString();
        if (mode != u"people" && mode != u"account" && mode != u"link")
            return coded(400, QStringLiteral("SHARE_BAD_MODE"), QStringLiteral("Unknown access mode"));
        sh.mode = mode;
    }
    if (body->contains(QStringLiteral("allowedEmails"))) {
        const QJsonArray list = body->value(QStringLiteral("allowedEmails")).toArray();
        if (list.size() > kMaxPeople)
            return coded(400, QStringLiteral("SHARE_TOO_MANY"),
                         QStringLiteral("A recording can be shared with up to 100 people"));
        QStringList emails;
        for (const QJsonValue &v : list) {
            const QString e = v.toString().trimmed();
            if (!plausibleEmail(e))
                return coded(400, QStringLiteral("SHARE_BAD_EMAIL"),
                             QStringLiteral("\"%1\" is not an e-mail address.").arg(e.left(80)));
            if (!emails.contains(e, Qt::CaseInsensitive))
                emails.append(e);
        }
        sh.emails = emails;
    }
    const QJsonValue pass = body->value(QStringLiteral("passcode"));
    if (pass.isNull()) {
        sh.salt.clear();
        sh.hash.clear();
    } else if (pass.isString()) {
        const QString p = pass.toString();
        if (p.size() < 6 || p.size() > 64)
            return coded(400, QStringLiteral("SHARE_BAD_PASSCODE"),
                         QStringLiteral("The passcode needs 6 to 64 characters"));
        sh.salt = ServicePasswords::newSalt();
        sh.hash = ServicePasswords::hash(p, sh.salt);
    }
    const QJsonValue exp = body->value(QStringLiteral("expiresAt"));
    if (exp.isNull()) {
        sh.expires.reset();
    } else if (exp.isString()) {
        const QDateTime when = QDateTime::fromString(exp.toString(), Qt::ISODateWithMs);
        if (!when.isValid())
            return coded(400, QStringLiteral("SHARE_BAD_EXPIRY"), QStringLiteral("The expiry date is not valid"));
        sh.expires = when.toUTC();
    }
    if (body->contains(QStringLiteral("allowDownload")))
        sh.download = body->value(QStringLiteral("allowDownload")).toBool();
    if (!store(s, id, sh))
        return s.storageFailure();
    return ServiceReply::json(describe(s, sh, true));
}

ServiceReply off(TandroService &s, const ServiceRequest &req)
{
    if (auto no = refusal(s, req))
        return *no;
    const QString id = req.params.value(QStringLiteral("id"));
    std::optional<Share> sh = load(s, id);
    if (sh) {
        sh->enabled = false;
        if (!store(s, id, *sh))
            return s.storageFailure();
    }
    return ServiceReply::json(describe(s, sh.value_or(Share()), false));
}

} // namespace

void install(TandroService &service)
{
    using A = TandroService::Access;
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/recordings/:id/share"), A::Session,
                  [s](const ServiceRequest &r) { return get(*s, r); });
    service.route(QStringLiteral("PUT"), QStringLiteral("/v1/recordings/:id/share"), A::Session,
                  [s](const ServiceRequest &r) { return put(*s, r); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/recordings/:id/share"), A::Session,
                  [s](const ServiceRequest &r) { return off(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

bool sharedWith(TandroService &s, const QString &id, const QString &userId)
{
    const std::optional<Share> sh = load(s, id);
    if (!sh || !sh->enabled || expired(s, *sh))
        return false;
    if (sh->mode == u"people") {
        const QString email = s.db()
                                  .scalar(QStringLiteral("SELECT email FROM users WHERE id = ?"), {userId})
                                  .value_or(QVariant())
                                  .toString();
        return !email.isEmpty() && sh->emails.contains(email, Qt::CaseInsensitive);
    }
    if (sh->mode == u"account") {
        return s.db()
            .scalar(
                QStringLiteral("SELECT 1 FROM users v JOIN recordings r ON r.id = ? JOIN users o ON o.id = r.ownerId "
                               "WHERE v.id = ? AND v.activeOrg IS NOT NULL AND v.activeOrg = o.activeOrg"),
                {id, userId})
            .has_value();
    }
    // A plain link reaches viewers through the web portal, not the signed-in app.
    return false;
}

bool allowsDownload(TandroService &s, const QString &id)
{
    const std::optional<Share> sh = load(s, id);
    return sh && sh->enabled && sh->download && !expired(s, *sh);
}

void forget(TandroService &s, const QString &id)
{
    s.db().exec(QStringLiteral("DELETE FROM recording_shares WHERE id = ?"), {id});
}

} // namespace ServiceRecordingsShare
