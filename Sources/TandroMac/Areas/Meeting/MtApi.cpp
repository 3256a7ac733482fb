#include "MtApi.h"

#include "Api.h"

QString MtApiResult::message(const QString &fallback) const
{
    QString text = serverMessage(QStringLiteral(" "));
    if (text.isEmpty())
        text = transportText.isEmpty() ? fallback : transportText;
    return text;
}

namespace MtApi {

MtApiResult resultFrom(const Api::Result &r)
{
    MtApiResult out(ApiReply::from(r));
    if (!r && r.error().kind != Api::Error::Kind::Http)
        out.transportText = out.timedOut ? QStringLiteral("The server did not answer in time.")
                                         : QStringLiteral("The server could not be reached.");
    return out;
}

QCoro::Task<MtApiResult> call(QString method, QString path, std::optional<QJsonObject> body,
                              std::optional<QString> token)
{
    std::optional<QJsonValue> json;
    if (body)
        json = QJsonValue(*body);
    co_return resultFrom(co_await Api::call(method, path, json, token));
}

} // namespace MtApi
