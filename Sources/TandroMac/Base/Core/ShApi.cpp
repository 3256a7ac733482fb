#include "ShApi.h"

#include "Api.h"
#include "ShSystem.h"
#include "SystemInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

QCoro::Task<ShApiResult> ShApi::send(QString method, QString path, std::optional<QJsonValue> json,
                                     std::optional<QString> token)
{
    const Api::Result r = co_await Api::call(std::move(method), std::move(path), std::move(json), std::move(token));
    if (r)
        co_return ShApiResult{200, true, *r};
    if (r.error().kind == Api::Error::Kind::Http)
        co_return ShApiResult{r.error().failure.status, false, r.error().failure.body.toUtf8()};
    co_return ShApiResult{0, false, kOffline.toUtf8()};
}

QString ShApi::errorMessage(const ShApiResult &result, const QString &fallback)
{
    const QJsonDocument doc = QJsonDocument::fromJson(result.body);
    const QJsonObject obj = doc.isObject() ? doc.object() : QJsonObject();
    const QJsonValue message = obj.value(QStringLiteral("message"));
    if (message.isString() && !message.toString().isEmpty())
        return message.toString();
    if (message.isArray()) {
        const QString joined = joinMessages(message.toArray());
        if (!joined.isEmpty())
            return joined;
    }
    if (result.status != 0)
        return fallback;
    const QString text = QString::fromUtf8(result.body);
    return text.isEmpty() ? fallback : text;
}

QString ShApi::joinMessages(const QJsonArray &messages)
{
    QStringList parts;
    for (const QJsonValue &v : messages) {
        if (v.isString())
            parts.append(v.toString());
    }
    return parts.join(QStringLiteral(", "));
}

QString ShApi::absoluteUrl(const QString &path)
{
    if (path.startsWith(QLatin1String("https://")) || path.startsWith(QLatin1String("http://")))
        return path;
    const QString base = Api::base();
    QString root = base;
    if (root.endsWith(QLatin1String("/v1")))
        root.chop(3);
    if (path.startsWith(QLatin1String("/v1/")))
        return root + path;
    if (path.startsWith(QLatin1Char('/')))
        return base + path;
    return base + QLatin1Char('/') + path;
}

QString ShApi::majorMinor(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.mid(0, 2).join(QLatin1Char('.'));
}

void ShApi::addLoginDevice(QJsonObject &body)
{
    const SystemInfo &info = SystemInfo::shared();
    QString name = info.computerName();
    if (name.isEmpty())
        name = info.platformName();
    QString os = info.osName();
    const QString version = majorMinor(info.osVersion());
    if (!version.isEmpty())
        os += QLatin1Char(' ') + version;
    body.insert(QStringLiteral("deviceName"), name);
    body.insert(QStringLiteral("os"), os);
    body.insert(QStringLiteral("client"),
                QStringLiteral("Tandro for %1 %2").arg(info.platformName(), ShSystem::versionText()));
}
