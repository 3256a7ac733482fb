#include "ServiceTypes.h"

namespace {

QByteArray findHeader(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

} // namespace

QByteArray ServiceRequest::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

std::optional<QJsonObject> ServiceRequest::jsonObject() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

ServiceReply ServiceReply::json(const QJsonObject &object, int status)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", {}};
}

ServiceReply ServiceReply::json(const QJsonArray &array, int status)
{
    return {status, QJsonDocument(array).toJson(QJsonDocument::Compact), "application/json", {}};
}

ServiceReply ServiceReply::error(int status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("message"), message}, {QStringLiteral("statusCode"), status}}, status);
}

ServiceReply ServiceReply::errors(int status, const QStringList &messages)
{
    return json(QJsonObject{{QStringLiteral("message"), QJsonArray::fromStringList(messages)},
                            {QStringLiteral("statusCode"), status}},
                status);
}

ServiceReply ServiceReply::noContent()
{
    return {204, {}, {}, {}};
}

ServiceReply ServiceReply::html(const QString &page, int status)
{
    return {status, page.toUtf8(), "text/html; charset=utf-8", {}};
}

ServiceReply ServiceReply::redirect(const QString &location)
{
    return {302, {}, "text/plain", {{"Location", location.toUtf8()}}};
}

QByteArray LoggedRequest::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

bool LoggedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
