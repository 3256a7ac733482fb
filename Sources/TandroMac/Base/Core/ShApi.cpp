/*
 * Sends API requests as coroutines and turns each outcome into one ApiReply, with helpers for the
 * error text, the URLs and the device fields of a login.
 */
#include "ShApi.h"

#include "Api.h"
#include "ShSystem.h"
#include "SystemInfo.h"

#include <QJsonArray>
#include <QStringList>

// Parameters are taken by value because the caller's references could be gone once the coroutine
// suspends.
QCoro::Task<ApiReply> ShApi::send(QString method, QString path, std::optional<QJsonValue> json,
                                     std::optional<QString> token)
{
    const Api::Result r = co_await Api::call(std::move(method), std::move(path), std::move(json), std::move(token));
    ApiReply out = ApiReply::from(r);
    // Failures other than Http get the offline text as body, which errorMessage() shows when the
    // status is 0.
    if (!r && r.error().kind != Api::Error::Kind::Http)
        out.body = kOffline.toUtf8();
    co_return out;
}

QString ShApi::errorMessage(const ApiReply &result, const QString &fallback)
{
    const QString message = result.serverMessage();
    if (!message.isEmpty())
        return message;
    // With a status but no server message, the raw body isn't shown.
    if (result.status != 0)
        return fallback;
    const QString text = QString::fromUtf8(result.body);
    return text.isEmpty() ? fallback : text;
}

QString ShApi::absoluteUrl(const QString &path)
{
    if (path.startsWith(QLatin1String("https://")) || path.startsWith(QLatin1String("http://")))
        return path;
    const QString base = Api::base();
    QString root = base;
    // Drops the version part, so that "/v1/x" doesn't get it twice; "/x" and "x" both go under the
    // full base.
    if (root.endsWith(QLatin1String("/v1")))
        root.chop(3);
    if (path.startsWith(QLatin1String("/v1/")))
        return root + path;
    if (path.startsWith(QLatin1Char('/')))
        return base + path;
    return base + QLatin1Char('/') + path;
}

// "14.5.1" gives "14.5", "14" stays "14" and empty stays empty.
QString ShApi::majorMinor(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.mid(0, 2).join(QLatin1Char('.'));
}

void ShApi::addLoginDevice(QJsonObject &body, const SystemInfo &info)
{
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
