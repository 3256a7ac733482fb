/*
 * Sends page requests through the REST client and turns each result into one reply record. A reply
 * without an HTTP answer gets a readable sentence as its body, which errorMessage later passes
 * through unchanged. The other helpers read the signed-in user out of a reply and complete server
 * paths.
 */
#include "PgApi.h"

#include "PgJ.h"
#include "PgShot.h"

#include <QUrl>

QCoro::Task<PgEnv> PgApi::send(QString method, QString path, std::optional<QJsonValue> json)
{
    if (PgShot::on())
        co_return PgEnv{0, false, kNoReach.toUtf8()};
    const Api::Result result = co_await Api::call(std::move(method), std::move(path), std::move(json));
    co_return envFrom(result);
}

PgApi::Me PgApi::meOf(const QJsonObject &me)
{
    const QJsonObject org = PgJ::obj(me, QStringLiteral("activeOrg"));
    return {PgJ::str(me, QStringLiteral("id")), PgJ::str(me, QStringLiteral("name")), PgJ::str(org, QStringLiteral("id")),
            PgJ::str(org, QStringLiteral("role"))};
}

bool PgApi::takeMe(const PgEnv &reply, QString &userId, QString &orgId, QString &role)
{
    if (!reply.ok)
        return false;
    const Me who = meOf(reply.object());
    userId = who.id;
    orgId = who.orgId;
    role = who.role;
    return true;
}

PgEnv PgApi::envFrom(const Api::Result &result)
{
    PgEnv env = ApiReply::from(result);
    // An error the server did answer keeps its own body, so that errorMessage can still find the
    // server's message in it.
    if (env.unreached())
        env.body = (env.timedOut ? kTimedOut : kNoReach).toUtf8();
    return env;
}

QString PgApi::errorMessage(const QString &body, const QString &fallback)
{
    const QJsonValue parsed = PgJ::parse(body.toUtf8());
    if (parsed.isObject()) {
        const QString message = PgJ::message(parsed.toObject());
        if (!message.isEmpty())
            return message;
    }
    if (body.isEmpty() || body.startsWith(u'{') || body.startsWith(u'<'))
        return fallback;
    return body;
}

QString PgApi::hostRoot()
{
    const QUrl base(Api::base());
    return base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

QString PgApi::absoluteUrl(const QString &url)
{
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    // Has to be tested before the plain slash, which would match these paths too and put them
    // under the base's own path.
    if (url.startsWith(QLatin1String("/v1/")))
        return hostRoot() + url;
    if (url.startsWith(u'/'))
        return Api::base() + url;
    return url;
}
