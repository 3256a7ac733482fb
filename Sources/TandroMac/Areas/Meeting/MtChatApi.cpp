/*
 * Posts a JSON body to a meeting's chat address as a coroutine and folds each outcome into one
 * result. Without an HTTP status only `transportText` is set; with one, `status`, `ok` and the raw
 * body are filled, for a refusal too.
 */
#include "MtChatApi.h"

#include "Api.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace MtApi {

// Taken by value: the coroutine outlives the caller's expression while it waits, and references
// could dangle by then.
QCoro::Task<MtApiResult> postChat(QString meetingId, QJsonObject body, QString bearer, QString chatToken)
{
    MtApiResult out;
    // Percent-encoding keeps the id inside one path segment: "a/b" becomes "a%2Fb".
    const QUrl url(Api::base() + QStringLiteral("/meetings/") +
                       QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) + QStringLiteral("/chat"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        out.transportText = QStringLiteral("The server could not be reached.");
        co_return out;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(Api::kTimeoutMs);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The bearer wins; the chat token goes out only without one.
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    else if (!chatToken.isEmpty())
        request.setRawHeader("X-Chat-Token", chatToken.toUtf8());
    std::unique_ptr<QNetworkReply> reply(
        Api::network().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await qCoro(reply.get()).waitForFinished();
    // The status decides, not `error()`, because Qt reports an error for a 4xx answer as well.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        out.transportText =
            reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError
                ? QStringLiteral("The server did not answer in time.")
                : QStringLiteral("The server could not be reached.");
        co_return out;
    }
    out.status = status.toInt();
    out.ok = out.status >= 200 && out.status < 300;
    out.body = reply->readAll();
    co_return out;
}

} // namespace MtApi
