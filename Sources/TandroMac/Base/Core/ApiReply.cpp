/*
 * Flattens an Api::Result into status, flag and body, then reads that body as text, JSON or a
 * server message. The views build on one another: items uses array and object, which both go
 * through json. Nothing parsed is kept, so a caller needing several values should hold on to one
 * parsed copy.
 */
#include "ApiReply.h"

#include "TdxJson.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

ApiReply ApiReply::from(const Api::Result &result)
{
    // The result carries only bytes on success, so the exact code is lost: a 201 also reads as
    // 200.
    if (result)
        return {200, true, *result, false};
    const Api::Error &error = result.error();
    if (error.kind == Api::Error::Kind::Http)
        return {error.failure.status, false, error.failure.body.toUtf8(), false};
    // The error's detail and code are dropped; only a transport time-out stays distinguishable.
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
    // Non-objects are skipped: [1, {"id": 2}] gives one object. An array of numbers alone gives an
    // empty list without trying "items", because the array itself is not empty.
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

namespace {

// The names HTTP gives its refusals, as servers put them in a body when they have nothing to say.
bool statusName(const QString &text)
{
    static const QLatin1StringView names[] = {
        QLatin1StringView("Bad Request"),         QLatin1StringView("Unauthorized"),
        QLatin1StringView("Forbidden"),           QLatin1StringView("Not Found"),
        QLatin1StringView("Method Not Allowed"),  QLatin1StringView("Request Timeout"),
        QLatin1StringView("Conflict"),            QLatin1StringView("Gone"),
        QLatin1StringView("Payload Too Large"),   QLatin1StringView("Unsupported Media Type"),
        QLatin1StringView("Unprocessable Entity"), QLatin1StringView("Too Many Requests"),
        QLatin1StringView("Internal Server Error"), QLatin1StringView("Not Implemented"),
        QLatin1StringView("Bad Gateway"),         QLatin1StringView("Service Unavailable"),
        QLatin1StringView("Gateway Timeout"),
    };
    // The whole trimmed text must match: " not found " counts as a bare status name, "Room not
    // found" does not.
    const QString t = text.trimmed();
    return std::any_of(std::begin(names), std::end(names),
                       [&](QLatin1StringView n) { return t.compare(n, Qt::CaseInsensitive) == 0; });
}

} // namespace

QString ApiReply::serverMessage(const QString &separator) const
{
    const QString message = TdxJson::message(object(), separator);
    return statusName(message) ? QString() : message;
}
