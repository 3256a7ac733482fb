#include "ApiReply.h"

#include "TdxJson.h"

#include <QStringDecoder>

ApiReply ApiReply::from(const Api::Result &result)
{
    if (result)
        return {200, true, *result, false};
    const Api::Error &error = result.error();
    if (error.kind == Api::Error::Kind::Http)
        return {error.failure.status, false, error.failure.body.toUtf8(), false};
    return {0, false, {}, error.kind == Api::Error::Kind::Transport && error.timedOut};
}

QString ApiReply::text() const
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(body);
    return decoder.hasError() ? QString() : out;
}

QJsonValue ApiReply::json() const
{
    return TdxJson::parse(body);
}

QJsonObject ApiReply::object() const
{
    const QJsonValue v = json();
    return v.isObject() ? v.toObject() : QJsonObject();
}

bool ApiReply::isObject() const
{
    return json().isObject();
}

QJsonArray ApiReply::array() const
{
    const QJsonValue v = json();
    return v.isArray() ? v.toArray() : QJsonArray();
}

QList<QJsonObject> ApiReply::items() const
{
    const QJsonArray top = array();
    if (top.isEmpty())
        return TdxJson::arr(object(), QStringLiteral("items"));
    QList<QJsonObject> out;
    for (const QJsonValue &v : top) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

QString ApiReply::serverMessage(const QString &separator) const
{
    return TdxJson::message(object(), separator);
}
