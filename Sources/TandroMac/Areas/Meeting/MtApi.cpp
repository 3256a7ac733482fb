#include "MtApi.h"

#include "Api.h"

namespace MtApi {

QCoro::Task<MtApiResult> call(QString method, QString path, std::optional<QJsonObject> body,
                              std::optional<QString> token)
{
    std::optional<QJsonValue> json;
    if (body)
        json = QJsonValue(*body);
    const Api::Result r = co_await Api::call(method, path, json, token);
    MtApiResult out;
    if (r) {
        out.status = 200;
        out.ok = true;
        out.body = *r;
        co_return out;
    }
    const Api::Error &e = r.error();
    if (e.kind == Api::Error::Kind::Http) {
        out.status = e.failure.status;
        out.ok = out.status >= 200 && out.status < 300;
        out.body = e.failure.body.toUtf8();
    } else {
        out.transportText = e.timedOut ? QStringLiteral("The server did not answer in time.")
                                       : QStringLiteral("The server could not be reached.");
    }
    co_return out;
}

} // namespace MtApi
