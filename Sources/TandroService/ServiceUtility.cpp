#include "ServiceUtility.h"

#include "TandroService.h"

#include <QJsonObject>
#include <QSqlQuery>

namespace ServiceUtility {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS app_releases (platform TEXT PRIMARY KEY, version TEXT NOT NULL, "
                   "url TEXT NOT NULL)"),
};

ServiceReply feed(TandroService &s, const ServiceRequest &req)
{
    // Only a plain host name or address and port goes into a link.
    QString host = QString::fromLatin1(req.header("Host"));
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'[' || c == u']')) {
            host.clear();
            break;
        }
    }
    QJsonObject out;
    QSqlQuery q = s.db().query(QStringLiteral("SELECT platform, version, url FROM app_releases ORDER BY platform"));
    while (q.next()) {
        QString url = q.value(2).toString();
        if (url.startsWith(u'/') && !host.isEmpty())
            url = QStringLiteral("http://") + host + url;
        out.insert(q.value(0).toString(),
                   QJsonObject{{QStringLiteral("version"), q.value(1).toString()}, {QStringLiteral("url"), url}});
    }
    return ServiceReply::json(out);
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/downloads/latest.json"), TandroService::Access::Public,
                  [s](const ServiceRequest &r) { return feed(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

bool setRelease(TandroService &service, const QString &platform, const QString &version, const QString &url)
{
    if (version.isEmpty())
        return service.db().exec(QStringLiteral("DELETE FROM app_releases WHERE platform = ?"), {platform});
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO app_releases (platform, version, url) VALUES (?, ?, ?)"),
                             {platform, version, url});
}

} // namespace ServiceUtility
