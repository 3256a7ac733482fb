#include "PgApi.h"

#include "PgJ.h"
#include "PgShot.h"
#include "ShApi.h"

#include <QJsonArray>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace {

QString utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace

QCoro::Task<PgEnv> PgApi::send(QString method, QString path, std::optional<QJsonValue> json)
{
    if (PgShot::on())
        co_return PgEnv{0, false, kNoReach};
    const Api::Result result = co_await Api::call(std::move(method), std::move(path), std::move(json));
    co_return envFrom(result);
}

PgEnv PgApi::envFrom(const Api::Result &result)
{
    if (result)
        return {200, true, utf8Text(*result)};
    const Api::Error &error = result.error();
    if (error.kind == Api::Error::Kind::Http && error.failure.status != 0)
        return {error.failure.status, false, error.failure.body};
    if (error.kind == Api::Error::Kind::Transport && error.timedOut)
        return {0, false, kTimedOut};
    return {0, false, kNoReach};
}

QString PgApi::errorMessage(const QString &body, const QString &fallback)
{
    const QJsonValue parsed = PgJ::parse(body.toUtf8());
    if (parsed.isObject()) {
        const QJsonValue message = parsed.toObject().value(QStringLiteral("message"));
        if (message.isString())
            return message.toString();
        if (message.isArray()) {
            const QString joined = ShApi::joinMessages(message.toArray());
            if (!joined.isEmpty())
                return joined;
        }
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
    if (url.startsWith(QLatin1String("/v1/")))
        return hostRoot() + url;
    if (url.startsWith(u'/'))
        return Api::base() + url;
    return url;
}
