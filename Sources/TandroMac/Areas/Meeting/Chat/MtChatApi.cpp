#include "MtChatApi.h"

#include "Api.h"
#include "MtApi.h"

#include <QUrl>

namespace MtApi {

QCoro::Task<MtApiResult> postChat(QString meetingId, QJsonObject body, QString bearer, QString chatToken)
{
    const QString path = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) +
                         QStringLiteral("/chat");
    Api::Extra extra;
    // A refused bearer falls back to the chat token; it does not sign the user out.
    extra.announcesUnauthorized = false;
    if (!chatToken.isEmpty())
        extra.headers.append({QByteArrayLiteral("X-Chat-Token"), chatToken.toUtf8()});
    co_return resultFrom(co_await Api::call(QStringLiteral("POST"), path, QJsonValue(body), bearer, std::move(extra)));
}

} // namespace MtApi
