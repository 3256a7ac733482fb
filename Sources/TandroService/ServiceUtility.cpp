#include "ServiceUtility.h"

#include "ServiceSeed.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QUrl>

namespace ServiceUtility {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS app_releases (platform TEXT PRIMARY KEY, version TEXT NOT NULL, "
                   "url TEXT NOT NULL)"),
};

ServiceReply feed(TandroService &s)
{
    // A path is answered under the service's own address, never one a request names.
    const QUrl base(s.baseUrl());
    const QString origin = base.scheme() + QStringLiteral("://") + base.authority();
    QJsonObject out;
    QSqlQuery q = s.db().query(QStringLiteral("SELECT platform, version, url FROM app_releases ORDER BY platform"));
    while (q.next()) {
        QString url = q.value(2).toString();
        if (url.startsWith(u'/'))
            url = origin + url;
        out.insert(q.value(0).toString(),
                   QJsonObject{{QStringLiteral("version"), q.value(1).toString()}, {QStringLiteral("url"), url}});
    }
    return ServiceReply::json(out);
}

// The seed's "releases": what the feed lists from the start.
bool seed(TandroService &s, const QJsonObject &file, QString *error)
{
    for (const QJsonValue &v : file.value(QStringLiteral("releases")).toArray()) {
        const QJsonObject r = v.toObject();
        if (!setRelease(s, r.value(QStringLiteral("platform")).toString(), r.value(QStringLiteral("version")).toString(),
                        r.value(QStringLiteral("url")).toString())) {
            if (error)
                *error = QStringLiteral("cannot seed the releases");
            return false;
        }
    }
    return true;
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/downloads/latest.json"), TandroService::Access::Public,
                  [s](const ServiceRequest &) { return feed(*s); });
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

bool setRelease(TandroService &service, const QString &platform, const QString &version, const QString &url)
{
    if (version.isEmpty())
        return service.db().exec(QStringLiteral("DELETE FROM app_releases WHERE platform = ?"), {platform});
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO app_releases (platform, version, url) VALUES (?, ?, ?)"),
        {platform, version, url});
}

} // namespace ServiceUtility
